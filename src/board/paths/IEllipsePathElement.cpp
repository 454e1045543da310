/*
 * Builds the ellipse outline inside the rectangle spanned by the two drag corners, handing it with
 * an ellipse region to setShape; the corners may come in any order.
 */
#include "board/paths/IEllipsePathElement.h"

IEllipsePathElement::IEllipsePathElement(QGraphicsItem* parent)
    : IShapePathElement(EllipsePath, parent)
{
}

IEllipsePathElement::IEllipsePathElement(const QPointF& start, const QPointF& end)
    : IEllipsePathElement(nullptr)
{
    buildPath(start, end);
}

IShapePathElement* IEllipsePathElement::createEmpty() const
{
    return new IEllipsePathElement(nullptr);
}

void IEllipsePathElement::buildPath(const QPointF& start, const QPointF& end)
{
    QPainterPath outline;
    outline.addEllipse(QRectF(start, end));
    setShape(start, end, outline, QRegion::Ellipse);
}
