#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a pop-up of `size` goes beside what it serves: its top-left at `below` when it fits above
// the foot of `area` there, else with its bottom edge just above the line `aboveEnd`; either way
// moved as little as needed to lie wholly inside `area`.
QPoint popupInSight(const QSize& size, const QPoint& below, int aboveEnd, const QRect& area);
