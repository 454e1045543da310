#pragma once

// Drags on a BenchBoard through its tool switch, and the mean and worst of timed steps.

#include "BenchBoard.h"

#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"

#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

// Paints what the last change left to repaint, as the event loop would.
inline void repaintChanged(BenchBoard& b)
{
    const int before = b.counter.paints;
    for (int round = 0; round < 10 && b.counter.paints == before; ++round)
        QApplication::processEvents();
}

inline void sendDevice(BenchBoard& b, QEvent::Type type, const QPointF& scenePoint)
{
    constexpr int mouseDevice = 175;
    const QPoint view = b.board->mapFromScene(scenePoint);
    const QMouseEvent mouse(type, QPointF(view), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    IDeviceEvent event(QPointF(view), &mouse, mouseDevice);
    IModeManager* modes = b.board->modeManager();
    if (type == QEvent::MouseButtonPress)
        modes->press(&event);
    else if (type == QEvent::MouseMove)
        modes->move(&event);
    else
        modes->release(&event);
}

// Alternates the pointer between two ends of a drag of about 1000x600 from (250, 180).
inline QPointF dragEnd(int step)
{
    return QPointF(1250 + (step % 2 == 0 ? 0 : 12), 780 + (step % 2 == 0 ? 0 : 8));
}

inline void reportSteps(benchmark::State& state, const std::vector<double>& steps, const std::string& label)
{
    if (steps.empty())
        return;
    double sum = 0;
    for (double step : steps)
        sum += step;
    state.counters["mean_ms"] = sum / steps.size();
    state.counters["worst_ms"] = *std::max_element(steps.begin(), steps.end());
    state.SetLabel(label);
}
