/*
 * A freehand stroke that keeps its raw points next to its painter path. buildPath chooses a dot or
 * a polyline; paint picks a fill or a round pen to match and records it with setPen or setBrush
 * before the base paint. clone and mapGeometry work from the stored points.
 */
#include "board/paths/IPencilPathElement.h"

#include <QDebug>
#include <QPainter>
#include <QPolygonF>

IPencilPathElement::IPencilPathElement(QGraphicsItem* parent)
    : IPathElement(parent)
    , m_filled(false)
{
    setPathType(PencilPath);
}

IPencilPathElement::IPencilPathElement(const QVector<QPointF>& points, QGraphicsItem* parent)
    : IPencilPathElement(parent)
{
    buildPath(points);
}

void IPencilPathElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The element's alpha replaces the colour's own: alpha 128 on opaque red gives
    // half-transparent red.
    QColor ink = color();
    ink.setAlpha(alpha());
    if (m_filled) {
        const QBrush fill(ink, Qt::SolidPattern);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        // Stored so pen() and brush() report what was last painted.
        setPen(QPen(Qt::NoPen));
        setBrush(fill);
    } else {
        const QPen line(QBrush(ink, Qt::SolidPattern), width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(line);
        setPen(line);
    }
    IPathElement::paint(painter, option, widget);
}

void IPencilPathElement::copyItemParameters(IElement* target) const
{
    if (!dynamic_cast<IPencilPathElement*>(target))
        return;
    IPathElement::copyItemParameters(target);
}

IElement* IPencilPathElement::clone()
{
    auto* copy = new IPencilPathElement(nullptr);
    copyItemParameters(copy);
    // Parameters come first so the width is known when a two-point dot is rebuilt.
    copy->buildPath(m_strokePoints);
    return copy;
}

void IPencilPathElement::setStrokePoints(const QVector<QPointF>& points)
{
    m_strokePoints = points;
    QPainterPath polyline;
    polyline.addPolygon(QPolygonF(points));
    setPath(polyline);
}

void IPencilPathElement::buildPath(const QVector<QPointF>& points)
{
    m_strokePoints = points;
    QPainterPath built;
    if (points.size() == 2) {
        m_filled = true;
        const int w = width();
        const QPointF& p0 = points.first();
        // Width 5 at (10,10) gives the rectangle (8,8,5,5), since w / 2 is integer division.
        built.addEllipse(QRectF(p0.x() - w / 2, p0.y() - w / 2, w, w));
        qDebug() << "one point";
    } else {
        built.addPolygon(QPolygonF(points));
    }
    setPath(built);
}

void IPencilPathElement::mapGeometry(const QTransform& transform)
{
    // Points move before the base call, so a later clone rebuilds at the new place.
    for (QPointF& point : m_strokePoints)
        point = transform.map(point);
    IPathElement::mapGeometry(transform);
}

QVector<QPointF> IPencilPathElement::strokePoints() const
{
    return m_strokePoints;
}
