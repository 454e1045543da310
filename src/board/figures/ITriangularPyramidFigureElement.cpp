/*
 * Paints a triangular pyramid in the normalised, untruncated bounds, so a figure dragged up or
 * left draws inside the same rectangle its bounding rectangle reports.
 */
#include "board/figures/ITriangularPyramidFigureElement.h"

#include <QPainter>

ITriangularPyramidFigureElement::ITriangularPyramidFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = TriangularPyramid;
}

ITriangularPyramidFigureElement::~ITriangularPyramidFigureElement() = default;

QRectF ITriangularPyramidFigureElement::boundingRect() const
{
    return penAdjustedRect(normalizedBounds());
}

void ITriangularPyramidFigureElement::paintFigure(QPainter* painter)
{
    const QRectF r = normalizedBounds();
    const double l = r.x();
    const double t = r.y();
    const double w = r.width();
    const double h = r.height();
    const QPointF face[] = { QPointF(l, t + h), QPointF(l + w / 2, t), QPointF(l + w, t + h) };
    painter->drawPolygon(face, 3);

    painter->save();
    QPen pen = painter->pen();
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    // The back corner sits under the apex two thirds down, at (l + 45, t + 40) for 90 by 60;
    // dashed edges join it to both base corners and the apex.
    const QPointF hidden(l + w / 2, t + 2 * h / 3);
    QPainterPath edges;
    edges.moveTo(l, t + h);
    edges.lineTo(hidden);
    edges.lineTo(l + w / 2, t);
    edges.moveTo(hidden);
    edges.lineTo(l + w, t + h);
    painter->drawPath(edges);
    painter->restore();
}

IElement* ITriangularPyramidFigureElement::clone()
{
    return cloneInto(new ITriangularPyramidFigureElement());
}
