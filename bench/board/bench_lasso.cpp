// Times the lasso eraser's release, removal and freeing included, when a lasso drawn around
// the whole 1920x1080 picture takes 200 freehand strokes of 40 segments, ink strokes beside path
// strokes: what the user waits for between lifting the pen and seeing the board cleared.
#include "BenchBoard.h"

#include "board/IDeviceEvent.h"
#include "board/IInkElement.h"
#include "board/IModeManager.h"
#include "board/ModeType.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int mouseDeviceId = 175;

IDeviceEvent deviceEvent(const QPointF& point, QEvent::Type type)
{
    const QMouseEvent mouse(type, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return IDeviceEvent(point, &mouse, mouseDeviceId);
}

// The same wandering walk as makeStroke, as an ink stroke of 40 segments 5 px wide.
IInkElement* makeInkStroke(QRandomGenerator& random, const QSizeF& area)
{
    QPointF point(random.bounded(area.width()), random.bounded(area.height()));
    QString data;
    for (int i = 0; i < 40; ++i) {
        const QPointF next = point + QPointF(random.bounded(30.0) - 15, random.bounded(30.0) - 15);
        data
            += QStringLiteral("%1,%2,%3,%4,0,0,5,#ffdc1e1e;").arg(point.x()).arg(point.y()).arg(next.x()).arg(next.y());
        point = next;
    }
    auto* stroke = new IInkElement;
    stroke->loadInkData(data, QString(), QString());
    return stroke;
}

// A lasso round the picture, 60 px outside its edge (strokes wander past it), in steps of 6 px
// as a hand draws it.
QVector<QPointF> lassoAroundPicture()
{
    const QRectF r = QRectF(0, 0, 1920, 1080).adjusted(-60, -60, 60, 60);
    const QVector<QPointF> corners { r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft() };
    QVector<QPointF> points;
    for (int i = 0; i + 1 < corners.size(); ++i) {
        const QLineF side(corners.at(i), corners.at(i + 1));
        const int steps = int(side.length() / 6);
        for (int s = 0; s < steps; ++s)
            points << side.pointAt(double(s) / steps);
    }
    // Ends just short of the start: a drag that returns exactly to it is a click.
    points << corners.last() + QPointF(0, 4);
    return points;
}

void BM_LassoRelease(benchmark::State& state)
{
    const int strokes = int(state.range(0));
    const bool ink = state.range(1) != 0;
    const QVector<QPointF> lasso = lassoAroundPicture();
    BenchBoard b(0);
    b.board->setModeType(ZW_IBOARD_ENUM::ObjectErase);
    IModeManager* tools = b.board->modeManager();
    QElapsedTimer timer;
    double worst = 0;
    int left = 0;
    for (auto _ : state) {
        QRandomGenerator random(20230623);
        for (int i = 0; i < strokes; ++i) {
            if (ink)
                b.slide->addElement(makeInkStroke(random, QSizeF(1920, 1080)), false);
            else
                b.slide->addElement(makeStroke(random, QSizeF(1920, 1080)), false);
        }
        IDeviceEvent press = deviceEvent(lasso.first(), QEvent::MouseButtonPress);
        tools->press(&press);
        for (const QPointF& p : lasso) {
            IDeviceEvent move = deviceEvent(p, QEvent::MouseMove);
            tools->move(&move);
        }
        IDeviceEvent release = deviceEvent(lasso.last(), QEvent::MouseButtonRelease);
        timer.start();
        tools->release(&release);
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1e3);
        worst = std::max(worst, ms);
        left += b.slide->elements().size();
    }
    if (left)
        state.SkipWithError("the lasso left strokes on the slide");
    state.counters["worst_ms"] = worst;
    state.SetLabel(std::to_string(strokes) + (ink ? " ink" : " path") + " strokes of 40 segments, lasso of "
        + std::to_string(lasso.size()) + " points around the picture");
}
BENCHMARK(BM_LassoRelease)
    ->Args({ 200, 0 })
    ->Args({ 200, 1 })
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return runBoardBenchmarks(argc, argv);
}
