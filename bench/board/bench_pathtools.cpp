// Times what the user feels as pen and eraser lag on a 1920x1080 board with the live picture:
// the pencil's preview of each new segment along a 3000-segment stroke, and one eraser step
// (a 100 px eraser rubbing over 200 or 500 strokes), each alone and with a repaint that shows
// it. Worst steps are reported beside the mean.
#include "BenchBoard.h"
#include "BenchTrack.h"

#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"
#include "board/ModeType.h"
#include "board/paths/IPathElement.h"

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

void BM_PencilPreviewSegment(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    BenchBoard b(200);
    b.board->setModeType(ZW_IBOARD_ENUM::Pencil);
    runStroke(state, b, curve(3000, 2), shown ? Shown::SegmentArea : Shown::No);
    state.SetLabel(shown ? "per segment of a 3000-segment stroke, with the repaint of its area"
                         : "per segment of a 3000-segment stroke, into the preview");
}
BENCHMARK(BM_PencilPreviewSegment)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EraserStep(benchmark::State& state)
{
    const int strokes = int(state.range(0));
    const bool shown = state.range(1) != 0;
    BenchBoard b(strokes);
    b.board->setModeType(ZW_IBOARD_ENUM::PathErase);
    runStroke(state, b, curve(600, 1), shown ? Shown::WholeView : Shown::No);
    int touched = 0;
    for (IElement* element : b.slide->elements())
        touched += dynamic_cast<IPathElement*>(element)->erasedRegion().isEmpty() ? 0 : 1;
    state.SetLabel(std::to_string(strokes) + " strokes, 100 px eraser, 600 steps"
        + (shown ? ", with the next full repaint" : ", erasing only") + "; "
        + std::to_string(strokes - b.slide->elements().size()) + " removed, " + std::to_string(touched)
        + " partly erased");
}
BENCHMARK(BM_EraserStep)
    ->Args({ 200, 0 })
    ->Args({ 500, 0 })
    ->Args({ 200, 1 })
    ->Args({ 500, 1 })
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBoardBenchmarks(argc, argv);
}
