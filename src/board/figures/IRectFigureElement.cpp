/*
 * Holds the shared behaviour of rectangle-spanned figures: setGeometry stores the signed rectangle
 * inside changeGeometry and moves the item to its top-left, bounds and painting come from its
 * width and height in item coordinates, and subclasses draw in paintFigure. Cloning goes through
 * cloneInto and copyItemParameters, which call the virtual geometry pair, so a subclass keeping
 * its size elsewhere is still copied.
 */
#include "board/figures/IRectFigureElement.h"

#include <typeinfo>

IRectFigureElement::IRectFigureElement(QGraphicsItem* parent)
    : IFigureElement(parent)
{
}

IRectFigureElement::~IRectFigureElement() = default;

QRectF IRectFigureElement::boundingRect() const
{
    return penAdjustedRect(truncatedBounds());
}

void IRectFigureElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Skipped when both are zero; a figure flat in one direction still paints.
    if (m_geometryRect.width() == 0 && m_geometryRect.height() == 0)
        return;
    preparePainter(painter);
    paintFigure(painter);
}

void IRectFigureElement::paintFigure(QPainter*)
{
}

QPainterPath IRectFigureElement::shape() const
{
    return boundsShape();
}

void IRectFigureElement::copyItemParameters(IElement* target) const
{
    auto* other = dynamic_cast<IRectFigureElement*>(target);
    // typeid demands the exact same class, so a star never takes a rectangle's parameters.
    if (!other || typeid(*other) != typeid(*this))
        return;
    other->setGeometry(geometry());
    IFigureElement::copyItemParameters(target);
}

void IRectFigureElement::setGeometry(const QRectF& rect)
{
    changeGeometry([&] { m_geometryRect = rect; });
    setPos(rect.x(), rect.y());
}

QRectF IRectFigureElement::geometry() const
{
    return m_geometryRect;
}

QRectF IRectFigureElement::normalizedBounds() const
{
    const double w = m_geometryRect.width();
    const double h = m_geometryRect.height();
    // w = -30 and h = 20 give (-30, 0, 30, 20).
    return QRectF(std::min(w, 0.0), std::min(h, 0.0), std::abs(w), std::abs(h));
}

QRectF IRectFigureElement::truncatedBounds() const
{
    const int w = static_cast<int>(m_geometryRect.width());
    const int h = static_cast<int>(m_geometryRect.height());
    return QRectF(std::min(w, 0), std::min(h, 0), std::abs(w), std::abs(h));
}

IElement* IRectFigureElement::cloneInto(IRectFigureElement* copy) const
{
    copyItemParameters(copy);
    return copy;
}
