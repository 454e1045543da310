#pragma once

#include "board/figures/IRectFigureElement.h"

// A triangular pyramid: its front face solid, the edges to the hidden back corner dashed.
class ITriangularPyramidFigureElement : public IRectFigureElement
{
public:
    explicit ITriangularPyramidFigureElement(QGraphicsItem* parent = nullptr);
    ~ITriangularPyramidFigureElement() override;

    QRectF boundingRect() const override;
    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
