// Times the figure tool and finished figures on a 1920x1080 board with 200 strokes: one move
// step of a figure dragged out to about 1000x600 with the repaint of the changed area (mean and
// worst), beside a plain QGraphicsPathItem reshaped alike; a full frame repaint with 200 finished
// figures beside the strokes alone; and rendering the annotations for a photo with 200 figures
// beside 200 more strokes.
#include "BenchBoard.h"
#include "BenchDrag.h"

#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"
#include "board/figures/ICubeFigureElement.h"
#include "board/figures/IFigureMode.h"
#include "board/figures/ILineFigureElement.h"
#include "board/figures/IRectangleFigureElement.h"
#include "board/figures/IStarFigureElement.h"
#include "board/figures/IWaveLineFigureElement.h"

#include <QElapsedTimer>
#include <QGraphicsPathItem>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int strokeCount = 200;
constexpr int figureCount = 200;

// By figure type: rectangle 15, star 23, cube 24, wave line 32, end arrow line 5.
void BM_FigureMoveStep(benchmark::State& state)
{
    BenchBoard b(strokeCount);
    b.board->boardState()->setFigureThickness(4);
    b.board->setModeType(29);
    static_cast<IFigureMode*>(b.board->modeManager()->modes().figure)->setFigureType(int(state.range(0)));
    const QPointF start(250, 180);
    sendDevice(b, QEvent::MouseButtonPress, start);
    sendDevice(b, QEvent::MouseMove, dragEnd(0));
    repaintChanged(b);
    std::vector<double> steps;
    int step = 1;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        sendDevice(b, QEvent::MouseMove, dragEnd(step++));
        repaintChanged(b);
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }
    sendDevice(b, QEvent::MouseButtonRelease, dragEnd(step));
    reportSteps(state, steps, "figure type " + std::to_string(state.range(0)) + ", 200 strokes");
}
BENCHMARK(BM_FigureMoveStep)->Arg(15)->Arg(23)->Arg(24)->Arg(32)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a plain path item reshaped alike, with the rectangle's outline (0), or like for
// like with the star's outline and fill (1) or the wave line's path (2), as the figures draw them.
void BM_PlainPathItemMoveStep(benchmark::State& state)
{
    BenchBoard b(strokeCount);
    auto* item = new QGraphicsPathItem();
    const int outline = int(state.range(0));
    // The figures' look on a board: the default square-capped pen, the board's blue fill.
    item->setPen(QPen(outline == 0 ? QColor(Qt::blue) : QColor(Qt::black), 4));
    if (outline == 1)
        item->setBrush(QColor(Qt::blue));
    item->setZValue(1e6);
    b.slide->addItem(item);
    const QPointF start(250, 180);
    IWaveLineFigureElement wave;
    wave.setPenWidth(4);
    const auto reshape = [&](const QPointF& end) {
        QPainterPath path;
        if (outline == 1) {
            const QPointF size = end - start;
            path = IStarFigureElement::starPath(int(size.x()), int(size.y())).translated(start);
        } else if (outline == 2) {
            wave.setLine(start, end);
            path = wave.path();
        } else {
            path.addRect(QRectF(start, end));
        }
        item->setPath(path);
    };
    reshape(dragEnd(0));
    repaintChanged(b);
    std::vector<double> steps;
    int step = 1;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        reshape(dragEnd(step++));
        repaintChanged(b);
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }
    const char* const names[] = { "rectangle", "star outline and fill", "wave path" };
    reportSteps(state, steps, std::string("plain QGraphicsPathItem, ") + names[outline] + ", 200 strokes");
}
BENCHMARK(BM_PlainPathItemMoveStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 figures of the common kinds, 40 to 160 px, over the board.
void addFigures(BenchBoard& b, int count)
{
    QRandomGenerator random(20240101);
    for (int i = 0; i < count; ++i) {
        const QPointF at(random.bounded(1700.0), random.bounded(900.0));
        const QSizeF size(40 + random.bounded(120.0), 40 + random.bounded(120.0));
        IFigureElement* figure = nullptr;
        switch (i % 4) {
        case 0: {
            auto* rectangle = new IRectangleFigureElement();
            rectangle->setGeometry(QRectF(at, size));
            figure = rectangle;
            break;
        }
        case 1: {
            auto* star = new IStarFigureElement();
            star->setGeometry(QRectF(at, size));
            figure = star;
            break;
        }
        case 2: {
            auto* cube = new ICubeFigureElement();
            cube->setGeometry(QRectF(at, size));
            figure = cube;
            break;
        }
        default: {
            auto* line = new ILineFigureElement();
            line->setLine(at, at + QPointF(size.width(), size.height()));
            line->setEndDecoration(ILineFigureElement::ArrowDecoration);
            figure = line;
            break;
        }
        }
        figure->setPenColor(QColor(20, 40, 200));
        figure->setPenWidth(3);
        figure->setFillColor(QColor(250, 220, 60, 160));
        b.slide->addElement(figure, false);
    }
    b.board->viewport()->repaint();
}

void BM_FrameRepaintWithFigures(benchmark::State& state)
{
    BenchBoard b(strokeCount);
    const int figures = int(state.range(0));
    addFigures(b, figures);
    size_t frame = 0;
    for (auto _ : state) {
        b.board->setPictureImage(b.frames[++frame % b.frames.size()]);
        b.board->viewport()->repaint();
    }
    state.SetLabel("200 strokes and " + std::to_string(figures) + " figures, 1920x1080");
}
BENCHMARK(BM_FrameRepaintWithFigures)->Arg(0)->Arg(figureCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderAnnotationsWithFigures(benchmark::State& state)
{
    const bool figures = state.range(0) != 0;
    BenchBoard b(figures ? 0 : strokeCount);
    if (figures)
        addFigures(b, figureCount);
    for (auto _ : state) {
        const QImage image = b.board->renderAnnotations(1, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(figures ? "1080p, 200 figures" : "1080p, 200 strokes");
}
BENCHMARK(BM_RenderAnnotationsWithFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBoardBenchmarks(argc, argv);
}
