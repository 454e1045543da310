/*
 * Builds a closed triangle outline from the drag corners and passes it with a rectangular region
 * to setShape.
 */
#include "board/paths/IIsoscelesTrianglePathElement.h"

IIsoscelesTrianglePathElement::IIsoscelesTrianglePathElement(QGraphicsItem* parent)
    : IShapePathElement(IsoscelesTrianglePath, parent)
{
}

IIsoscelesTrianglePathElement::IIsoscelesTrianglePathElement(const QPointF& start, const QPointF& end)
    : IIsoscelesTrianglePathElement(nullptr)
{
    buildPath(start, end);
}

IShapePathElement* IIsoscelesTrianglePathElement::createEmpty() const
{
    return new IIsoscelesTrianglePathElement(nullptr);
}

void IIsoscelesTrianglePathElement::buildPath(const QPointF& start, const QPointF& end)
{
    // The offsets truncate toward zero, and the apex takes half of ix by integer division. Start
    // (0, 0) and end (21.7, 30.2) give apex (10, 0) and a base from (0, 30) to (21, 30).
    const int ix = static_cast<int>(end.x() - start.x());
    const int iy = static_cast<int>(end.y() - start.y());
    QPainterPath outline;
    outline.moveTo(start.x() + ix / 2, start.y());
    outline.lineTo(start.x() + ix, start.y() + iy);
    outline.lineTo(start.x(), start.y() + iy);
    outline.closeSubpath();
    setShape(start, end, outline, QRegion::Rectangle);
}
