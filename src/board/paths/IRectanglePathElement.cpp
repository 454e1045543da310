/*
 * A rectangle figure: buildPath outlines the rectangle between the two corners and hands it to the
 * shared shape setup with a rectangular region; createEmpty gives a blank one to copy into.
 */
#include "board/paths/IRectanglePathElement.h"

IRectanglePathElement::IRectanglePathElement(QGraphicsItem* parent)
    : IShapePathElement(RectanglePath, parent)
{
}

IRectanglePathElement::IRectanglePathElement(const QPointF& start, const QPointF& end)
    : IRectanglePathElement(nullptr)
{
    buildPath(start, end);
}

IShapePathElement* IRectanglePathElement::createEmpty() const
{
    return new IRectanglePathElement(nullptr);
}

void IRectanglePathElement::buildPath(const QPointF& start, const QPointF& end)
{
    QPainterPath outline;
    outline.addRect(QRectF(start, end));
    setShape(start, end, outline, QRegion::Rectangle);
}
