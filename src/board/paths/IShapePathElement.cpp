#include "board/paths/IShapePathElement.h"

#include "board/paths/PathFigureLook.h"

#include <typeinfo>

IShapePathElement::IShapePathElement(int pathType, QGraphicsItem* parent)
    : IPathElement(parent)
{
    setPathType(pathType);
}

void IShapePathElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    applyOutlineAndFill(this, painter);
    IPathElement::paint(painter, option, widget);
}

void IShapePathElement::copyItemParameters(IElement* target) const
{
    auto* copy = dynamic_cast<IShapePathElement*>(target);
    if (!copy || typeid(*copy) != typeid(*this))
        return;
    IPathElement::copyItemParameters(target);
}

IElement* IShapePathElement::clone()
{
    IShapePathElement* copy = createEmpty();
    copyItemParameters(copy);
    copy->buildPath(m_startPoint, m_endPoint);
    return copy;
}

void IShapePathElement::mapGeometry(const QTransform& transform)
{
    m_startPoint = transform.map(m_startPoint);
    m_endPoint = transform.map(m_endPoint);
    IPathElement::mapGeometry(transform);
}

void IShapePathElement::setStartPoint(const QPointF& point)
{
    m_startPoint = point;
}

QPointF IShapePathElement::startPoint() const
{
    return m_startPoint;
}

void IShapePathElement::setEndPoint(const QPointF& point)
{
    m_endPoint = point;
    buildPath(m_startPoint, m_endPoint);
}

QPointF IShapePathElement::endPoint() const
{
    return m_endPoint;
}

void IShapePathElement::setRect(const QRectF& rect)
{
    buildPath(rect.topLeft(), QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
}

QRectF IShapePathElement::rect() const
{
    return QRectF(m_startPoint, QSizeF(m_endPoint.x() - m_startPoint.x(), m_endPoint.y() - m_startPoint.y()));
}

void IShapePathElement::setShape(
    const QPointF& start, const QPointF& end, const QPainterPath& outline, QRegion::RegionType kind)
{
    m_startPoint = start;
    m_endPoint = end;
    setRegion(shapeRegion(rect(), width(), kind));
    setPath(outline);
}
