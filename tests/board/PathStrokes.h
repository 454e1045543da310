#pragma once

// Pencil strokes made as the pencil makes them, without drawing them by hand.

#include "board/DrawingUtilities.h"
#include "board/paths/IPencilPathElement.h"

#include <QColor>
#include <QPolygon>
#include <QRegion>
#include <QVector>

// Fills the stroke as the pencil does: ink, width, and the widened area of its segments as the
// visible region.
inline IPencilPathElement* strokeThrough(
    IPencilPathElement* element, const QVector<QPointF>& points, int width, const QColor& ink)
{
    element->setColor(ink);
    element->setAlpha(255);
    element->setWidth(width);
    QRegion region;
    QPointF last = points.first();
    for (const QPointF& p : points) {
        region += QRegion(capsulePolygon(QLineF(last, p), width + 10.0).toPolygon(), Qt::OddEvenFill);
        last = p;
    }
    element->setRegion(region);
    element->buildPath(points);
    return element;
}
