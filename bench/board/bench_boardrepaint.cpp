// Times what every camera frame costs the board: a full repaint of a 1920x1080 view with the
// live picture under 0, 200 and 1000 strokes, and rendering the annotations for a photo at
// 1080p and 4K. Strokes are path elements stroked with a 5 px round pen, as the pen draws them.
#include "board/IAbstractPathElement.h"
#include "board/IBoard.h"
#include "board/IElement.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"

#include <QApplication>
#include <QEvent>
#include <QPainterPath>
#include <QPen>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class Stroke : public IAbstractPathElement
{
public:
    int type() const override { return IElement::PathItem; }
    IElement* clone() override { return nullptr; }
};

// A freehand-like polyline of 40 points wandering over the picture.
Stroke* makeStroke(QRandomGenerator& random, const QSizeF& area)
{
    QPointF point(random.bounded(area.width()), random.bounded(area.height()));
    QPainterPath path(point);
    for (int i = 0; i < 40; ++i) {
        point += QPointF(random.bounded(30.0) - 15, random.bounded(30.0) - 15);
        path.lineTo(point);
    }
    auto* stroke = new Stroke;
    stroke->setPath(path);
    QPen pen(QColor(220, 30, 30), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stroke->setPen(pen);
    return stroke;
}

// Counts the paint events that reach the view, to be sure each repaint really painted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Board
{
    explicit Board(int strokes)
    {
        const QSize size(1920, 1080);
        window.resize(size);
        board = new IBoard(0, &window);
        board->setFixedSize(size);
        board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
        slide = new ISlide(nullptr);
        board->appendSlide(slide, true);
        auto* picture = new IPixmapItem(size);
        picture->setZValue(-9999999);
        board->setBackgroundItem(picture);
        for (const QColor& color : { QColor(40, 90, 160), QColor(160, 120, 40) }) {
            QImage frame(size, QImage::Format_RGB32);
            frame.fill(color);
            frames.push_back(frame);
        }
        board->setPictureImage(frames.front());
        QRandomGenerator random(20230623);
        for (int i = 0; i < strokes; ++i)
            slide->addElement(makeStroke(random, QSizeF(size)), false);
        board->viewport()->installEventFilter(&counter);
        window.show();
        QApplication::processEvents();
    }

    ~Board()
    {
        delete board;
        delete slide;
    }

    QWidget window;
    IBoard* board = nullptr;
    ISlide* slide = nullptr;
    std::vector<QImage> frames;
    PaintCounter counter;
};

void BM_FrameRepaint(benchmark::State& state)
{
    Board b(int(state.range(0)));
    size_t frame = 0;
    const int paintsBefore = b.counter.paints;
    for (auto _ : state) {
        b.board->setPictureImage(b.frames[++frame % b.frames.size()]);
        b.board->viewport()->repaint();
    }
    const int paints = b.counter.paints - paintsBefore;
    if (paints < int(state.iterations()))
        state.SkipWithError("the view did not repaint on every frame");
    state.SetLabel(std::to_string(state.range(0)) + " strokes, 1920x1080 view and picture");
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameRepaint)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderAnnotations(benchmark::State& state)
{
    Board b(int(state.range(1)));
    const double scale = double(state.range(0));
    QSize size;
    for (auto _ : state) {
        const QImage image = b.board->renderAnnotations(scale, scale);
        size = image.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", "
        + std::to_string(state.range(1)) + " strokes");
}
BENCHMARK(BM_RenderAnnotations)
    ->Args({ 1, 0 })
    ->Args({ 1, 200 })
    ->Args({ 2, 200 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
