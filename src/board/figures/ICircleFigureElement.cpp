/*
 * Keeps a circle as a radius plus two flip flags relative to the item's position; setGeometry
 * derives them from a rectangle, geometry reports the square back, and painting and bounds both
 * come from circleRect.
 */
#include "board/figures/ICircleFigureElement.h"

#include <QPainter>

#include <cmath>

ICircleFigureElement::ICircleFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
    , m_radius(0)
    , m_flippedX(false)
    , m_flippedY(false)
{
    m_figureType = Circle;
}

ICircleFigureElement::~ICircleFigureElement() = default;

QRectF ICircleFigureElement::circleRect() const
{
    // Flipped axes move the square into negative coordinates: a radius of 15 flipped on x gives
    // (-30, 0, 30, 30).
    const int side = int(2 * m_radius);
    return QRectF(m_flippedX ? 2 * int(-m_radius) : 0, m_flippedY ? 2 * int(-m_radius) : 0, side, side);
}

QRectF ICircleFigureElement::boundingRect() const
{
    return penAdjustedRect(circleRect());
}

QPainterPath ICircleFigureElement::shape() const
{
    QPainterPath outline;
    // The hit-test ellipse is fitted to boundingRect rather than circleRect, so it includes the
    // pen adjustment.
    outline.addEllipse(boundingRect());
    return outline;
}

void ICircleFigureElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    preparePainter(painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawEllipse(circleRect());
}

IElement* ICircleFigureElement::clone()
{
    return cloneInto(new ICircleFigureElement());
}

void ICircleFigureElement::setGeometry(const QRectF& rect)
{
    changeGeometry([&] {
        const int a = int(rect.width());
        const int b = int(rect.height());
        m_flippedX = a < 0;
        m_flippedY = b < 0;
        // Width and height are truncated to integers first and the larger absolute side sets the
        // diameter, so (5, 5, -30, 20) gives radius 15, flipped on x only.
        m_radius = std::max(std::abs(a), std::abs(b)) * 0.5;
    });
    setPos(rect.x(), rect.y());
}

QRectF ICircleFigureElement::geometry() const
{
    const int side = 2 * int(m_radius);
    // The reported height is the diameter, not the height passed to setGeometry, with each sign
    // restored from its flip flag.
    return QRectF(pos().x(), pos().y(), m_flippedX ? -side : side, m_flippedY ? -side : side);
}

void ICircleFigureElement::setRadius(double radius)
{
    changeGeometry([&] { m_radius = radius; });
}

double ICircleFigureElement::radius() const
{
    return m_radius;
}

QPointF ICircleFigureElement::center() const
{
    return pos() + QPointF(m_radius, m_radius);
}

bool ICircleFigureElement::isFlippedX() const
{
    return m_flippedX;
}

bool ICircleFigureElement::isFlippedY() const
{
    return m_flippedY;
}
