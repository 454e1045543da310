/*
 * Paints an isosceles triangle over the signed size truncated to whole pixels, apex at the middle
 * of the top edge and base along the bottom; negative sizes draw it left of or above the item.
 */
#include "board/figures/IIsoscelesTriangleFigureElement.h"

#include <QPainter>

IIsoscelesTriangleFigureElement::IIsoscelesTriangleFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = IsoscelesTriangle;
}

IIsoscelesTriangleFigureElement::~IIsoscelesTriangleFigureElement() = default;

void IIsoscelesTriangleFigureElement::paintFigure(QPainter* painter)
{
    const int c = static_cast<int>(m_geometryRect.width());
    const int e = static_cast<int>(m_geometryRect.height());
    // Integer halving: a width of 101 puts the apex at x = 50.
    const QPointF corners[] = { QPointF(c / 2, 0), QPointF(c, e), QPointF(0, e) };
    painter->drawPolygon(corners, 3);
}

IElement* IIsoscelesTriangleFigureElement::clone()
{
    return cloneInto(new IIsoscelesTriangleFigureElement());
}
