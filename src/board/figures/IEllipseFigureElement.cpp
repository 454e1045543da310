/*
 * Draws an ellipse inside the box that runs from the item's position to that position plus twice
 * each radius. A negative radius makes the box reach left of or above the position. The radii
 * change through changeGeometry, so both the old and the new area are announced. setGeometry turns
 * a rectangle into radii and a position, and geometry turns them back into a rectangle.
 */
#include "board/figures/IEllipseFigureElement.h"

#include <QPainter>

#include <cmath>

IEllipseFigureElement::IEllipseFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
    , m_radiusX(0)
    , m_radiusY(0)
{
    m_figureType = Ellipse;
}

IEllipseFigureElement::~IEllipseFigureElement() = default;

QRectF IEllipseFigureElement::ellipseRect() const
{
    // The radii are cut to whole numbers before doubling. For example, radiusX -2.5 gives x -4 and
    // width 4, and radiusX 30 gives x 0 and width 60.
    return QRectF(m_radiusX < 0 ? 2 * int(m_radiusX) : 0, m_radiusY < 0 ? 2 * int(m_radiusY) : 0,
        2 * int(std::abs(m_radiusX)), 2 * int(std::abs(m_radiusY)));
}

QRectF IEllipseFigureElement::boundingRect() const
{
    return penAdjustedRect(ellipseRect());
}

QPainterPath IEllipseFigureElement::shape() const
{
    QPainterPath outline;
    // Built from the pen-grown bounds, so a hit on the outer half of the stroke still counts.
    outline.addEllipse(boundingRect());
    return outline;
}

void IEllipseFigureElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    preparePainter(painter);
    painter->drawEllipse(ellipseRect());
}

void IEllipseFigureElement::copyItemParameters(IElement* target) const
{
    // A target of any other class gets nothing, not even the common parameters.
    auto* ellipse = dynamic_cast<IEllipseFigureElement*>(target);
    if (!ellipse)
        return;
    IFigureElement::copyItemParameters(target);
    ellipse->setRadiusX(m_radiusX);
    ellipse->setRadiusY(m_radiusY);
}

IElement* IEllipseFigureElement::clone()
{
    return cloneInto(new IEllipseFigureElement());
}

void IEllipseFigureElement::setGeometry(const QRectF& rect)
{
    changeGeometry([&] {
        m_radiusX = rect.width() * 0.5;
        m_radiusY = rect.height() * 0.5;
    });
    // The move is made outside changeGeometry; itemChange announces it.
    setPos(rect.x(), rect.y());
}

QRectF IEllipseFigureElement::geometry() const
{
    return QRectF(pos().x(), pos().y(), 2 * m_radiusX, 2 * m_radiusY);
}

void IEllipseFigureElement::setRadiusX(double radius)
{
    changeGeometry([&] { m_radiusX = radius; });
}

void IEllipseFigureElement::setRadiusY(double radius)
{
    changeGeometry([&] { m_radiusY = radius; });
}

double IEllipseFigureElement::radiusX() const
{
    return m_radiusX;
}

double IEllipseFigureElement::radiusY() const
{
    return m_radiusY;
}

QPointF IEllipseFigureElement::center() const
{
    // This is the middle of the box even when the radii are negative, because the box always spans
    // the position to the position plus twice the radii.
    return pos() + QPointF(m_radiusX, m_radiusY);
}
