/*
 * Cube figure whose painting is handed entirely to drawCubeOutline with the element's truncated
 * bounds; cloning passes a fresh instance to cloneInto.
 */
#include "board/figures/ICubeFigureElement.h"
#include "board/figures/SolidDrawing.h"

#include <QPainter>

ICubeFigureElement::ICubeFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = Cube;
}

ICubeFigureElement::~ICubeFigureElement() = default;

void ICubeFigureElement::paintFigure(QPainter* painter)
{
    drawCubeOutline(painter, truncatedBounds());
}

IElement* ICubeFigureElement::clone()
{
    return cloneInto(new ICubeFigureElement());
}
