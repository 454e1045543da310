// Times the board while 200 strokes sit in the element frame (they leave the annotation layer and
// are drawn by the view): the camera-frame repaint, and each drag step of a move, a corner scale
// and a rotation of them (the step and the repaint it causes). Run beside BM_FrameRepaint, e.g.
// --benchmark_filter='BM_FrameRepaint/200|Framed'.
#include "BenchBoard.h"

#include "board/ICommonElementFrame.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

struct FramedBench
{
    explicit FramedBench(int strokes)
        : b(strokes)
    {
        frame = new ICommonElementFrame(b.board);
        frame->setFrameVisible(false);
        b.board->setElementFrame(frame);
        QList<QGraphicsItem*> items;
        for (IElement* element : b.slide->elements())
            items.append(dynamic_cast<QGraphicsItem*>(element));
        b.board->selectItems(items, true);
        b.board->viewport()->repaint();
    }

    BenchBoard b;
    ICommonElementFrame* frame = nullptr;
};

void BM_FramedRepaint(benchmark::State& state)
{
    FramedBench f(int(state.range(0)));
    size_t frame = 0;
    const int paintsBefore = f.b.counter.paints;
    double worst = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        f.b.board->setPictureImage(f.b.frames[++frame % f.b.frames.size()]);
        f.b.board->viewport()->repaint();
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    if (f.b.counter.paints - paintsBefore < int(state.iterations()))
        state.SkipWithError("the view did not repaint on every frame");
    state.SetLabel(std::to_string(state.range(0)) + " strokes framed");
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_FramedRepaint)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

enum Drag { Move = 0, Scale = 1, Rotate = 2 };

void BM_FramedDragStep(benchmark::State& state)
{
    FramedBench f(200);
    const auto kind = Drag(state.range(0));
    IElementFrame* frame = f.frame;
    QPointF press;
    if (kind == Move)
        press = QRectF(frame->rect()).center();
    else if (kind == Scale)
        press = frame->bottomRightHandleRect().center();
    else
        press = frame->rotateHandleRect().center();
    const QPointF c((frame->width() - 1) / 2, (frame->height() - 1) / 2);
    frame->pressAt(press, Qt::NoModifier);
    // Back and forth, so that the selection stays in view.
    const QPointF there = kind == Rotate
        ? QTransform().translate(c.x(), c.y()).rotate(5).translate(-c.x(), -c.y()).map(press)
        : press + QPointF(4, 4);
    const QPointF back = kind == Rotate ? press : (kind == Move ? press - QPointF(4, 4) : press);
    bool forth = true;
    double worst = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        frame->moveAt(forth ? there : back, Qt::NoModifier);
        f.b.board->viewport()->repaint();
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
        forth = !forth;
    }
    frame->releaseAt(back, Qt::NoModifier);
    static const char* names[] = { "move", "corner scale", "rotation" };
    state.SetLabel(std::string(names[kind]) + " step of 200 framed strokes");
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_FramedDragStep)->Arg(Move)->Arg(Scale)->Arg(Rotate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
