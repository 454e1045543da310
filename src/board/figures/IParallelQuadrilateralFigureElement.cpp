/*
 * Paints a right-leaning parallelogram over the signed size truncated to whole pixels, in item
 * coordinates, so negative sizes draw it left of or above the item.
 */
#include "board/figures/IParallelQuadrilateralFigureElement.h"

#include <QPainter>

IParallelQuadrilateralFigureElement::IParallelQuadrilateralFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = Parallelogram;
}

IParallelQuadrilateralFigureElement::~IParallelQuadrilateralFigureElement() = default;

void IParallelQuadrilateralFigureElement::paintFigure(QPainter* painter)
{
    const int c = static_cast<int>(m_geometryRect.width());
    const int e = static_cast<int>(m_geometryRect.height());
    // For a 90 by 60 size the top runs from x 0 to 60 and the bottom from 30 to 90.
    const QPointF corners[] = { QPointF(0, 0), QPointF((2 * c) / 3, 0), QPointF(c, e), QPointF(c / 3, e) };
    painter->drawPolygon(corners, 4);
}

IElement* IParallelQuadrilateralFigureElement::clone()
{
    return cloneInto(new IParallelQuadrilateralFigureElement());
}
