/*
 * Draws a ball inside one square derived from the element's geometry rectangle, so the bounding
 * rectangle and the painting always agree.
 */
#include "board/figures/IBallFigureElement.h"

#include <cmath>

namespace {

// The square of side max(|w|, |h|) from the normalised corner.
QRectF ballSquare(const QRectF& geometry)
{
    const double w = geometry.width();
    const double h = geometry.height();
    // The larger absolute side keeps a non-square drag round; for w = -40, h = 30 the square is
    // (-40, 0, 40, 40), left of the origin because w is negative.
    const double d = std::max(std::abs(w), std::abs(h));
    return QRectF(std::min(w, 0.0), std::min(h, 0.0), d, d);
}

} // namespace

#include <QPainter>

IBallFigureElement::IBallFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = Ball;
}

IBallFigureElement::~IBallFigureElement() = default;

QRectF IBallFigureElement::boundingRect() const
{
    return penAdjustedRect(ballSquare(m_geometryRect));
}

void IBallFigureElement::paintFigure(QPainter* painter)
{
    const QRectF square = ballSquare(m_geometryRect);
    const double d = square.width();
    painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
    painter->drawEllipse(square);
    // The equator band is a quarter of the diameter tall and centred: for d = 80 it spans y + 30
    // to y + 50.
    const QRectF equator(square.x(), square.y() + 3 * d / 8, d, d / 4);
    QPen back = pen();
    back.setStyle(Qt::DashLine);
    painter->setPen(back);
    // Qt arc angles are in sixteenths of a degree, so 2880 is 180 degrees: from 0
    // counter-clockwise draws the upper, dashed half, and -2880 the lower, solid half.
    painter->drawArc(equator, 0, 2880);
    QPen front = pen();
    front.setStyle(Qt::SolidLine);
    painter->setPen(front);
    painter->drawArc(equator, 0, -2880);
}

IElement* IBallFigureElement::clone()
{
    return cloneInto(new IBallFigureElement());
}
