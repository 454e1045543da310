// Times what every camera frame costs the board: a full repaint of a 1920x1080 view with the
// live picture under 0 to 1000 pencil strokes, which the annotation layer keeps from growing
// with the strokes; what following the view costs the layer when the view is panned (shifted)
// or zoomed (drawn again); and rendering the annotations for a photo at 1080p and 4K, which
// draws every stroke.
#include "BenchBoard.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// The one-minute load average, reported with the figures: the machine may be shared.
double loadAverage()
{
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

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
    state.counters["load"] = loadAverage();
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
    state.counters["load"] = loadAverage();
    state.SetLabel(std::to_string(state.range(0)) + " strokes, view panned 3 px before each repaint");
}
BENCHMARK(BM_PanRepaint)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom changes the scale: the layer is resampled (drawn sharp again once the steps stop, which
// the event loop never gets to here).
void BM_ZoomRepaint(benchmark::State& state)
{
    BenchBoard b(int(state.range(0)));
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        b.board->setTransform(zoomed ? QTransform::fromScale(1.1, 1.1) : QTransform());
        b.board->viewport()->repaint();
    }
    state.counters["load"] = loadAverage();
    state.SetLabel(std::to_string(state.range(0)) + " strokes, view zoomed before each repaint");
}
BENCHMARK(BM_ZoomRepaint)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Five wheel notches in quick succession, a repaint after each, then the event loop runs with a
// repaint per pass, as camera frames come, until the layer is sharp again. "step_ms" is the
// repaint after a step, "sharp_ms" the time from the last step to the sharp layer, "pass_ms"
// the longest pass meanwhile (what a camera frame may wait). "first_step_ms" is the first step
// of the board's life, which sets up the canvas the steps resample into, measured apart.
// "load" is the load average.
void BM_ZoomBurst(benchmark::State& state)
{
    BenchBoard b(int(state.range(0)));
    double stepTotal = 0;
    double sharpTotal = 0;
    double longestPass = 0;
    int steps = 0;
    bool in = true;
    {
        QElapsedTimer first;
        first.start();
        b.board->zoomBy(1.1);
        b.board->viewport()->repaint();
        state.counters["first_step_ms"] = double(first.nsecsElapsed()) / 1e6;
        b.board->zoomBy(1 / 1.1);
        b.board->viewport()->repaint();
        QDeadlineTimer deadline(5000);
        while (!b.board->isAnnotationLayerSharp() && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            b.board->viewport()->repaint();
        }
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        for (int notch = 0; notch < 5; ++notch) {
            clock.start();
            b.board->zoomBy(in ? 1.1 : 1 / 1.1);
            b.board->viewport()->repaint();
            stepTotal += double(clock.nsecsElapsed()) / 1e6;
            ++steps;
        }
        in = !in;
        QElapsedTimer sinceLast;
        sinceLast.start();
        QDeadlineTimer deadline(5000);
        while (!b.board->isAnnotationLayerSharp() && !deadline.hasExpired()) {
            clock.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            b.board->viewport()->repaint();
            longestPass = std::max(longestPass, double(clock.nsecsElapsed()) / 1e6);
        }
        if (!b.board->isAnnotationLayerSharp())
            state.SkipWithError("the layer did not become sharp");
        sharpTotal += double(sinceLast.nsecsElapsed()) / 1e6;
    }
    state.counters["step_ms"] = stepTotal / std::max(1, steps);
    state.counters["sharp_ms"] = sharpTotal / double(std::max<int64_t>(1, state.iterations()));
    state.counters["pass_ms"] = longestPass;
    state.counters["load"] = loadAverage();
    state.SetLabel(std::to_string(state.range(0)) + " strokes, 5 zoom steps then frames until sharp");
}
BENCHMARK(BM_ZoomBurst)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What drawing every stroke sharp costs, the floor of the redraw after a zoom: each stroke
// painted as the layer paints it, into a 1920x1080 canvas at a zoom of range(1) percent, clipped
// to its visible region (many rectangles) or, with range(2) 0, to one rectangle around it.
void BM_StrokesDrawn(benchmark::State& state)
{
    BenchBoard b(int(state.range(0)));
    const double zoom = double(state.range(1)) / 100;
    const bool regions = state.range(2) != 0;
    const QList<QGraphicsItem*> items = b.slide->items(Qt::AscendingOrder);
    if (!regions) {
        for (QGraphicsItem* item : items) {
            if (auto* stroke = dynamic_cast<IPathElement*>(item))
                stroke->setRegion(stroke->region().boundingRect());
        }
    }
    QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHints(b.board->renderHints());
        for (QGraphicsItem* item : items) {
            if (!dynamic_cast<IPathElement*>(item))
                continue;
            painter.save();
            painter.setWorldTransform(item->sceneTransform() * QTransform::fromScale(zoom, zoom));
            item->paint(&painter, &option, nullptr);
            painter.restore();
        }
    }
    state.counters["load"] = loadAverage();
    state.SetLabel(std::to_string(state.range(0)) + " strokes at zoom " + std::to_string(zoom).substr(0, 4)
        + (regions ? ", clipped to their regions" : ", clipped to a rectangle"));
}
BENCHMARK(BM_StrokesDrawn)
    ->Args({ 1000, 100, 1 })
    ->Args({ 1000, 110, 1 })
    ->Args({ 1000, 110, 0 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
