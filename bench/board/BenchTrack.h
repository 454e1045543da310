#pragma once

// The pointer track the tool benchmarks follow over a 1920x1080 board, and the mouse's device
// events along it.

#include "board/IDeviceEvent.h"

#include <QMouseEvent>
#include <QPointF>
#include <QVector>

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

} // namespace benchtrack
