/*
 * Paints a hemisphere in the truncated, normalised rectangle: the upper half of the full ellipse
 * forms the dome over a flat base ellipse, and both pen changes are undone by save and restore.
 */
#include "board/figures/IHemisphereFigureElement.h"

#include <QPainter>

IHemisphereFigureElement::IHemisphereFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = Hemisphere;
}

IHemisphereFigureElement::~IHemisphereFigureElement() = default;

void IHemisphereFigureElement::paintFigure(QPainter* painter)
{
    const QRectF r = truncatedBounds();
    const int l = int(r.x());
    const int t = int(r.y());
    const int w = int(r.width());
    const int h = int(r.height());
    // Angles are in sixteenths of a degree, so 2880 is the half from 0 to 180 degrees, the upper
    // half.
    painter->drawArc(r, 0, 2880);

    painter->save();
    QPen back = pen();
    back.setStyle(Qt::DashLine);
    painter->setPen(back);
    // A quarter of the height tall and centred on the middle: for h = 80 it starts 30 below the
    // top and is 20 high.
    const QRectF base(l, t + (3 * h) / 8, w, h / 4);
    painter->drawArc(base, 0, 2880);
    QPen front = pen();
    front.setStyle(Qt::SolidLine);
    painter->setPen(front);
    painter->drawArc(base, 0, -2880);
    painter->restore();
}

IElement* IHemisphereFigureElement::clone()
{
    return cloneInto(new IHemisphereFigureElement());
}
