#pragma once

// The pointer track the tool benchmarks follow over a 1920x1080 board, and the mouse's device
// events along it.

#include "BenchBoard.h"
#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointF>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace benchtrack {

constexpr int mouseDeviceId = 175;

// A smooth closed curve over the picture, sampled into `count` steps of a few pixels.
inline QVector<QPointF> curve(int count, double turns)
{
    QVector<QPointF> points;
    for (int i = 0; i <= count; ++i) {
        const double t = turns * 2 * M_PI * i / count;
        points << QPointF(960 + 800 * std::sin(t), 540 + 420 * std::sin(2.3 * t));
    }
    return points;
}

inline IDeviceEvent deviceEvent(const QPointF& point, QEvent::Type type)
{
    const QMouseEvent mouse(type, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return IDeviceEvent(point, &mouse, mouseDeviceId);
}

// How a benchmark step shows the tool's work.
enum class Shown {
    No,
    // The viewport area around the new segment, as the preview's update asks.
    SegmentArea,
    // The whole viewport, as the next camera frame repaints it.
    WholeView,
};

inline void runStroke(benchmark::State& state, BenchBoard& b, const QVector<QPointF>& track, Shown shown)
{
    IModeManager* tools = b.board->modeManager();
    IDeviceEvent press = deviceEvent(track.first(), QEvent::MouseButtonPress);
    tools->press(&press);
    QApplication::processEvents();
    const int paintsBefore = b.counter.paints;
    int step = 1;
    double worst = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const QPointF from = track.at((step - 1) % track.size());
        const QPointF to = track.at(step++ % track.size());
        IDeviceEvent move = deviceEvent(to, QEvent::MouseMove);
        tools->move(&move);
        if (shown == Shown::SegmentArea)
            b.board->viewport()->repaint(QRectF(from, to).normalized().toAlignedRect().adjusted(-8, -8, 8, 8));
        else if (shown == Shown::WholeView)
            b.board->viewport()->repaint();
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    if (shown != Shown::No && b.counter.paints - paintsBefore < int(state.iterations()))
        state.SkipWithError("a step was not painted");
    IDeviceEvent release = deviceEvent(track.at(step % track.size()), QEvent::MouseButtonRelease);
    tools->release(&release);
    state.counters["worst_ms"] = worst;
}

} // namespace benchtrack
