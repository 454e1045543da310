/*
 * Cylinder figure whose painting is handed entirely to drawCylinderOutline with the element's
 * truncated bounds; cloning passes a fresh instance to cloneInto.
 */
#include "board/figures/ICylinderFigureElement.h"
#include "board/figures/SolidDrawing.h"

#include <QPainter>

ICylinderFigureElement::ICylinderFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = Cylinder;
}

ICylinderFigureElement::~ICylinderFigureElement() = default;

void ICylinderFigureElement::paintFigure(QPainter* painter)
{
    drawCylinderOutline(painter, truncatedBounds());
}

IElement* ICylinderFigureElement::clone()
{
    return cloneInto(new ICylinderFigureElement());
}
