/*
 * Builds the circle outline as an ellipse in a square whose far corner is derived from the drag,
 * handing outline and an ellipse region to setShape.
 */
#include "board/paths/ICirclePathElement.h"

#include <algorithm>

ICirclePathElement::ICirclePathElement(QGraphicsItem* parent)
    : IShapePathElement(CirclePath, parent)
{
}

ICirclePathElement::ICirclePathElement(const QPointF& start, const QPointF& end)
    : ICirclePathElement(nullptr)
{
    buildPath(start, end);
}

IShapePathElement* ICirclePathElement::createEmpty() const
{
    return new ICirclePathElement(nullptr);
}

void ICirclePathElement::buildPath(const QPointF& start, const QPointF& end)
{
    // From start (0, 0): end (30, 10) gives corner (30, 30), end (30, -50) gives (50, -50), end
    // (-10, -40) gives (-40, -40), and end (30, 0) gives (0, 0).
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    double w;
    double h;
    if (dx > 0 && dy > 0) {
        w = h = std::max(dx, dy);
    } else if (dx > 0 && dy < 0) {
        w = std::max(dx, -dy);
        h = -w;
    } else if (dx < 0 && dy > 0) {
        h = std::max(-dx, dy);
        w = -h;
    } else {
        // Up and left, or along an axis.
        w = h = std::min(dx, dy);
    }
    const QPointF corner = start + QPointF(w, h);
    QPainterPath outline;
    outline.addEllipse(QRectF(start, corner));
    setShape(start, corner, outline, QRegion::Ellipse);
}
