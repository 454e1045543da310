#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVector>

class IInkProxy;
class IPolygonInkElement;

// One ink stroke in progress: its loose segments and where the next one starts.
struct PencilStroke
{
    // Shared by the stroke's segments; made with the first one.
    IInkProxy* proxy = nullptr;
    QList<IPolygonInkElement*> segments;
    // The segments' bounding rectangles, in the same order: asked at every new segment.
    QVector<QRectF> bounds;
    QPointF lastPoint;
};
