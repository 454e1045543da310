/*
 * Draws two faces meeting along a vertical edge at the middle of the truncated bounds, as one path
 * stroked with one pen.
 */
#include "board/figures/IDihedralFigureElement.h"

#include <QPainter>

IDihedralFigureElement::IDihedralFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = Dihedral;
}

IDihedralFigureElement::~IDihedralFigureElement() = default;

void IDihedralFigureElement::paintFigure(QPainter* painter)
{
    const QRectF r = truncatedBounds();
    const int l = int(r.x());
    const int t = int(r.y());
    const int w = int(r.width());
    const int h = int(r.height());
    QPainterPath faces;
    // Coordinates use integer division; for w = 60, h = 90 the path visits (0, 60), (0, 0), (30,
    // 30), (30, 90), (60, 60), (60, 0), (30, 30), then a separate segment from (30, 90) to (0,
    // 60).
    faces.moveTo(l, t + (2 * h) / 3);
    faces.lineTo(l, t);
    faces.lineTo(l + w / 2, t + h / 3);
    faces.lineTo(l + w / 2, t + h);
    faces.lineTo(l + w, t + (2 * h) / 3);
    faces.lineTo(l + w, t);
    faces.lineTo(l + w / 2, t + h / 3);
    faces.moveTo(l + w / 2, t + h);
    faces.lineTo(l, t + (2 * h) / 3);
    painter->drawPath(faces);
}

IElement* IDihedralFigureElement::clone()
{
    return cloneInto(new IDihedralFigureElement());
}
