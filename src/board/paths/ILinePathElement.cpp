/*
 * Keeps the two end points of a straight line. Only setEndPoint turns them into geometry, so
 * wherever both are set the start is stored first, and a later width change does not rebuild the
 * capsule.
 */
#include "board/paths/ILinePathElement.h"

#include "board/DrawingUtilities.h"
#include "board/paths/PathFigureLook.h"

#include <QPainter>
#include <QPolygon>

ILinePathElement::ILinePathElement(QGraphicsItem* parent)
    : IPathElement(parent)
{
    setPathType(LinePath);
}

ILinePathElement::ILinePathElement(const QPointF& start, const QPointF& end)
    : ILinePathElement(nullptr)
{
    m_startPoint = start;
    setEndPoint(end);
}

void ILinePathElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    applySolidFill(this, painter);
    IPathElement::paint(painter, option, widget);
}

void ILinePathElement::copyItemParameters(IElement* target) const
{
    if (!dynamic_cast<ILinePathElement*>(target))
        return;
    IPathElement::copyItemParameters(target);
}

IElement* ILinePathElement::clone()
{
    auto* copy = new ILinePathElement(nullptr);
    copyItemParameters(copy);
    // Called after copyItemParameters, so the capsule is rebuilt at the width just copied.
    copy->setPoints(m_startPoint, m_endPoint);
    return copy;
}

void ILinePathElement::mapGeometry(const QTransform& transform)
{
    m_startPoint = transform.map(m_startPoint);
    m_endPoint = transform.map(m_endPoint);
    // The base maps the path and region as they are, without rebuilding the capsule from the moved
    // points.
    IPathElement::mapGeometry(transform);
}

void ILinePathElement::setStartPoint(const QPointF& point)
{
    m_startPoint = point;
}

QPointF ILinePathElement::startPoint() const
{
    return m_startPoint;
}

void ILinePathElement::setEndPoint(const QPointF& point)
{
    m_endPoint = point;
    const double w = width();
    const QLineF segment(m_startPoint, m_endPoint);
    // The region goes through integer polygon coordinates with odd-even fill.
    setRegion(QRegion(capsulePolygon(segment, w + 10).toPolygon(), Qt::OddEvenFill));
    QPainterPath outline;
    outline.addPolygon(capsulePolygon(segment, w));
    setPath(outline);
}

QPointF ILinePathElement::endPoint() const
{
    return m_endPoint;
}

void ILinePathElement::setPoints(const QPointF& start, const QPointF& end)
{
    setStartPoint(start);
    setEndPoint(end);
}

QLineF ILinePathElement::line() const
{
    return QLineF(m_startPoint, m_endPoint);
}
