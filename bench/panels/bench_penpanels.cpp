// Press-to-tool time of a left-button press on the board: the press first hides the pop-ups, and
// the transparency and eraser pop-ups then store their values (board and settings file), before
// the pencil handles the press. Three ways, in one run:
//   StoresSkipped  the pop-ups hide without storing (the reference);
//   Unchanged      both store the values the file already holds, as on nearly every press;
//   Changed        both store a new value on every press, so each press rewrites the file.
// The settings file holds every key the program writes.
#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardService.h"
#include "board/IModeManager.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"
#include "capture/ICaptureModeFrame.h"
#include "panels/ICameraFrame.h"
#include "panels/IColorFrame.h"
#include "panels/IEraseFrame.h"
#include "panels/IFigureFrame.h"
#include "panels/IFocusFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "panels/IThicknessFrame.h"
#include "panels/ITransparentFrame.h"
#include "ui/MainFrame.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class BenchApplication : public IApplication
{
public:
    using IApplication::IApplication;
    MainFrame* mainFrame() override { return frame; }
    MainFrame* frame = nullptr;
};

enum class Stores { Skipped, Unchanged, Changed };

struct PressBench
{
    explicit PressBench(Stores stores)
    {
        auto* app = static_cast<BenchApplication*>(qApp);
        uiScale = uiScaleX = uiScaleY = 1.0;
        frame = new MainFrame(app, nullptr);
        app->frame = frame;
        board = frame->board;
        slide = new ISlide(nullptr);
        board->appendSlide(slide, true);
        board->setBackgroundItem(new IPixmapItem(QSize(1920, 1080)));
        IBoardService::instance()->setApplication(app);
        IConfigureService::instance()->save();
        // As after the camera start: the pop-ups hold the stored values.
        frame->transparentFrame->setTransparency(IConfigureService::instance()->pencilTransparent());
        frame->eraseFrame->setEraserSize(IConfigureService::instance()->eraseSize());
        if (stores == Stores::Skipped) {
            // The main window's hiding of every pop-up, the two stores left out.
            QObject::disconnect(board, &IBoard::sgClickOnBoard, frame, &MainFrame::slHideSecondWidget);
            QObject::connect(board, &IBoard::sgClickOnBoard, frame, [this] {
                frame->focusFrame->showFrame(false);
                frame->eraseFrame->setVisible(false);
                frame->colorFrame->showFrame(false);
                frame->cameraFrame->showFrame(false);
                frame->figureFrame->showFrame(false);
                frame->pixRateFrame->showFrame(false);
                frame->thicknessFrame->showFrame(false);
                frame->parameterFrame->showFrame(false);
                frame->transparentFrame->setVisible(false);
                frame->captureModeFrame->showFrame(false);
            });
        }
        IBoardService::instance()->pencilMode(Qt::red, 5, 200, 0);
        board->centerPicture();
    }

    ~PressBench()
    {
        auto* app = static_cast<BenchApplication*>(qApp);
        delete frame;
        app->frame = nullptr;
        delete slide;
    }

    void send(QEvent::Type type, const QPoint& at)
    {
        QWidget* viewport = board->viewport();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    MainFrame* frame = nullptr;
    IBoard* board = nullptr;
    ISlide* slide = nullptr;
};

void BM_PressToTool(benchmark::State& state)
{
    const auto stores = static_cast<Stores>(state.range(0));
    PressBench bench(stores);
    const QPoint at = bench.board->mapFromScene(QPointF(960, 540));
    const qint64 fileBytes = QFileInfo(IConfigureService::settingsFilePath()).size();
    int press = 0;
    int strokes = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        if (stores == Stores::Changed) {
            bench.frame->transparentFrame->setTransparency(100 + press % 2);
            bench.frame->eraseFrame->setEraserSize(50 + press % 2);
        }
        ++press;
        timer.start();
        bench.send(QEvent::MouseButtonPress, at);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        bench.send(QEvent::MouseMove, at + QPoint(30, 10));
        bench.send(QEvent::MouseButtonRelease, at + QPoint(30, 10));
        if (press % 256 == 0) {
            strokes += bench.slide->elements().size();
            IBoardService::instance()->clearInk();
        }
    }
    strokes += bench.slide->elements().size();
    // Every press must have begun a stroke, or the time measured is not the pencil's.
    if (strokes != press)
        state.SkipWithError("a press drew no stroke");
    state.counters["settings_bytes"] = double(fileBytes);
}
BENCHMARK(BM_PressToTool)
    ->ArgName("stores")
    ->Arg(int(Stores::Skipped))
    ->Arg(int(Stores::Unchanged))
    ->Arg(int(Stores::Changed))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data(QStringLiteral(LUMIDRA_BINARY_DIR "/bench-penpanels-XXXXXX"));
    if (!data.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    BenchApplication app(QStringLiteral("bench_penpanels"), argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
