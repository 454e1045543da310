// Times the ink tools where the user feels them on a 1920x1080 board with the live picture: the
// ink pencil's preview of each new segment along a 3000-segment stroke, the hit shape of long
// strokes, one point-eraser step over 200 or 500 ink strokes, and the repaint of a camera frame
// under 50 to 1000 ink strokes, beside path strokes and the rectangle union it replaces.
#include "BenchBoard.h"
#include "BenchTrack.h"

#include "board/DrawingUtilities.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IInkElement.h"
#include "board/IModeManager.h"
#include "board/IPencilMode.h"
#include "board/IPointEraseMode.h"
#include "board/IPolygonInkElement.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

using benchtrack::curve;
using benchtrack::deviceEvent;
using benchtrack::runStroke;
using benchtrack::Shown;

// A tool number with no tool: the switch re-activates the tool it was given.
constexpr int toolless = 6;

// A wandering ink stroke of `segments` pieces, 5 px wide, as the pencil leaves it.
IInkElement* makeInkStroke(QRandomGenerator& random, const QSizeF& area, int segments)
{
    // The stroke is a group: each segment is its own 5 px IPolygonInkElement, added as a child and
    // given the stroke as owner, so childItems() returns one item per segment. The caller owns the
    // returned element.
    auto* element = new IInkElement(nullptr);
    element->setThickness(5);
    QPointF point(random.bounded(area.width()), random.bounded(area.height()));
    // Each step moves up to 15 px either way on both axes. Nothing clamps the points, so a stroke
    // can run past the area.
    for (int i = 0; i < segments; ++i) {
        const QPointF next = point + QPointF(random.bounded(30.0) - 15, random.bounded(30.0) - 15);
        auto* segment = new IPolygonInkElement(QLineF(point, next), 5);
        segment->setColor(QColor(220, 30, 30));
        segment->setZValue(5000);
        element->addToGroup(segment);
        segment->setOwner(element);
        point = next;
    }
    return element;
}

void addInkStrokes(BenchBoard& b, int strokes)
{
    // This is the seed BenchBoard uses, and both stroke makers draw random numbers the same way.
    // The ink strokes therefore follow the same points as the path strokes, which keeps the
    // reference in BM_InkFrameRepaint like for like.
    QRandomGenerator random(20230623);
    for (int i = 0; i < strokes; ++i)
        b.slide->addElement(makeInkStroke(random, QSizeF(1920, 1080), 40), false);
    // Paints the new strokes once, so the timed loops start from a view that has already shown
    // them.
    b.board->viewport()->repaint();
}

void useTool(BenchBoard& b, IModeBase* tool)
{
    b.board->modeManager()->setMode(tool);
    // setMode must come first: switching to the number with no tool re-activates whichever tool is
    // set at that moment.
    b.board->modeManager()->setModeType(toolless);
}

void BM_InkPencilPreviewSegment(benchmark::State& state)
{
    // Any nonzero range(0) gives the ink alpha 128. The 200 path strokes from BenchBoard lie under
    // it.
    const bool translucent = state.range(0) != 0;
    BenchBoard b(200);
    b.board->boardState()->setInkThickness(6);
    b.board->boardState()->setInkColor(translucent ? QColor(220, 30, 30, 128) : QColor(220, 30, 30));
    useTool(b, b.board->modeManager()->modes().pencil);
    // curve(3000, 2) has 3001 points. With Iterations(3000), each timed move covers one segment
    // exactly once, and the release lands on the first point again.
    runStroke(state, b, curve(3000, 2), Shown::SegmentArea);
    state.SetLabel(std::string(translucent ? "translucent" : "opaque")
        + " ink, per segment of a 3000-segment stroke over 200 path strokes, with the repaint of its area");
}
BENCHMARK(BM_InkPencilPreviewSegment)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_InkShape(benchmark::State& state)
{
    // The fixed seed makes BM_InkShape and BM_UnitedRectangles build the same stroke for a given
    // segment count.
    QRandomGenerator random(7);
    IInkElement* stroke = makeInkStroke(random, QSizeF(1920, 1080), int(state.range(0)));
    for (auto _ : state) {
        const QPainterPath shape = stroke->shape();
        benchmark::DoNotOptimize(shape.elementCount());
    }
    // The stroke was never added to a slide, so nothing else deletes it.
    delete stroke;
    state.SetLabel(std::to_string(state.range(0)) + " segments");
}
BENCHMARK(BM_InkShape)->Arg(200)->Arg(3000)->Unit(benchmark::kMillisecond);

// The reference: the union of the segments' rectangles built one united() at a time.
void BM_UnitedRectangles(benchmark::State& state)
{
    QRandomGenerator random(7);
    IInkElement* stroke = makeInkStroke(random, QSizeF(1920, 1080), int(state.range(0)));
    for (auto _ : state) {
        // The path is rebuilt in every iteration, with one united() call per child, each against
        // the union so far.
        QPainterPath shape;
        for (const QGraphicsItem* child : stroke->childItems())
            shape = shape.united(child->shape());
        benchmark::DoNotOptimize(shape.elementCount());
    }
    delete stroke;
    state.SetLabel(std::to_string(state.range(0)) + " segments, QPainterPath::united per segment (reference)");
}
BENCHMARK(BM_UnitedRectangles)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_InkEraserStep(benchmark::State& state)
{
    const int strokes = int(state.range(0));
    BenchBoard b(0);
    addInkStrokes(b, strokes);
    b.board->boardState()->setPointEraserSize(100, 100);
    useTool(b, b.board->modeManager()->modes().pointErase);
    // 601 points. Together with Iterations(600), this makes one pass of 600 steps.
    const QVector<QPointF> track = curve(600, 1);
    IModeManager* tools = b.board->modeManager();
    IDeviceEvent press = deviceEvent(track.first(), QEvent::MouseButtonPress);
    tools->press(&press);
    int step = 1;
    double worst = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        // Only the tool's move is timed: no repaint is forced, unlike runStroke.
        IDeviceEvent move = deviceEvent(track.at(step++ % track.size()), QEvent::MouseMove);
        tools->move(&move);
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    IDeviceEvent release = deviceEvent(track.at(step % track.size()), QEvent::MouseButtonRelease);
    tools->release(&release);
    // Counted after the release, over every stroke on the slide, to show how much the eraser cut.
    int fragments = 0;
    for (IElement* element : b.slide->elements())
        fragments += dynamic_cast<IInkElement*>(element)->erasedFragments().size();
    state.counters["worst_ms"] = worst;
    state.SetLabel(std::to_string(strokes) + " ink strokes of 40 segments, 100 px eraser, 600 steps; "
        + std::to_string(fragments) + " fragments left");
}
BENCHMARK(BM_InkEraserStep)->Arg(200)->Arg(500)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InkFrameRepaint(benchmark::State& state)
{
    // A nonzero range(1) puts ink strokes on an empty board. Zero keeps BenchBoard's path strokes
    // of the same count as the reference.
    const bool ink = state.range(1) != 0;
    const int strokes = int(state.range(0));
    BenchBoard b(ink ? 0 : strokes);
    if (ink)
        addInkStrokes(b, strokes);
    size_t frame = 0;
    // Counting starts after setup, so every timed repaint must add at least one paint event.
    const int paintsBefore = b.counter.paints;
    for (auto _ : state) {
        // The index alternates 1, 0, 1, … between the two solid frames, so each call changes the
        // picture.
        b.board->setPictureImage(b.frames[++frame % b.frames.size()]);
        b.board->viewport()->repaint();
    }
    if (b.counter.paints - paintsBefore < int(state.iterations()))
        state.SkipWithError("the view did not repaint on every frame");
    state.SetLabel(std::to_string(strokes) + (ink ? " ink strokes" : " path strokes (reference)")
        + ", 1920x1080 view and picture");
}
BENCHMARK(BM_InkFrameRepaint)
    ->Args({ 50, 1 })
    ->Args({ 200, 1 })
    ->Args({ 1000, 1 })
    ->Args({ 1000, 0 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBoardBenchmarks(argc, argv);
}
