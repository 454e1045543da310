/*
 * Paints a rectangle from the item position with an optional centred circle, keeping its signed
 * size in its own fields rather than the inherited rectangle. Because setGeometry and geometry are
 * overridden, the inherited copyItemParameters and cloneInto carry those fields and the position
 * over.
 */
#include "board/figures/IRectangleFigureElement.h"

#include <QPainter>

#include <cmath>

IRectangleFigureElement::IRectangleFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
    , m_width(0)
    , m_height(0)
    , m_innerCircleVisible(false)
    , m_auxiliaryFlag(false)
{
    m_figureType = Rectangle;
}

IRectangleFigureElement::~IRectangleFigureElement() = default;

QRectF IRectangleFigureElement::boundingRect() const
{
    // The same truncation as truncatedBounds, applied to the own fields.
    return penAdjustedRect(QRectF(m_width < 0 ? int(m_width) : 0, m_height < 0 ? int(m_height) : 0,
        int(std::abs(m_width)), int(std::abs(m_height))));
}

void IRectangleFigureElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    preparePainter(painter);
    painter->drawRect(QRectF(0, 0, int(m_width), int(m_height)));
    if (m_innerCircleVisible) {
        const double m = std::min(std::abs(m_width), std::abs(m_height));
        // A circle of the shorter side centred in the rectangle: for 100 by -40 it is (30, -40,
        // 40, 40).
        painter->drawEllipse(QRectF(m_width / 2 - m / 2, m_height / 2 - m / 2, m, m));
    }
}

IElement* IRectangleFigureElement::clone()
{
    return cloneInto(new IRectangleFigureElement());
}

void IRectangleFigureElement::setGeometry(const QRectF& rect)
{
    changeGeometry([&] {
        m_width = rect.width();
        m_height = rect.height();
    });
    setPos(rect.x(), rect.y());
}

QRectF IRectangleFigureElement::geometry() const
{
    // Rebuilt from the item position, which setGeometry set to the rectangle's top-left.
    return QRectF(pos().x(), pos().y(), m_width, m_height);
}

bool IRectangleFigureElement::isInnerCircleVisible() const
{
    return m_innerCircleVisible;
}

bool IRectangleFigureElement::auxiliaryFlag() const
{
    return m_auxiliaryFlag;
}
