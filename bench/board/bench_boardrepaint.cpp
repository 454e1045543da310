// Times what every camera frame costs the board: a full repaint of a 1920x1080 view with the
// live picture under 0 to 1000 pencil strokes, which the annotation layer keeps from growing
// with the strokes; what following the view costs the layer when the view is panned (shifted)
// or zoomed (drawn again); and rendering the annotations for a photo at 1080p and 4K, which
// draws every stroke.
#include "BenchBoard.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FrameRepaint(benchmark::State& state)
{
    BenchBoard b(int(state.range(0)));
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
BENCHMARK(BM_FrameRepaint)->Arg(0)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pan moves the view by whole pixels: the layer is shifted and only the uncovered strip drawn.
void BM_PanRepaint(benchmark::State& state)
{
    BenchBoard b(int(state.range(0)));
    double step = 3;
    for (auto _ : state) {
        b.board->translateBy(step, 0);
        step = -step;
        b.board->viewport()->repaint();
    }
    state.SetLabel(std::to_string(state.range(0)) + " strokes, view panned 3 px before each repaint");
}
BENCHMARK(BM_PanRepaint)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom changes the scale: the whole layer is drawn again.
void BM_ZoomRepaint(benchmark::State& state)
{
    BenchBoard b(int(state.range(0)));
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        b.board->setTransform(zoomed ? QTransform::fromScale(1.1, 1.1) : QTransform());
        b.board->viewport()->repaint();
    }
    state.SetLabel(std::to_string(state.range(0)) + " strokes, view zoomed before each repaint");
}
BENCHMARK(BM_ZoomRepaint)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderAnnotations(benchmark::State& state)
{
    BenchBoard b(int(state.range(1)));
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
    return runBoardBenchmarks(argc, argv);
}
