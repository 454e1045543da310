#pragma once

#include "board/figures/IRectFigureElement.h"

// A parallelogram leaning to the right: top side from the left edge for two thirds of the width.
class IParallelQuadrilateralFigureElement : public IRectFigureElement
{
public:
    explicit IParallelQuadrilateralFigureElement(QGraphicsItem* parent = nullptr);
    ~IParallelQuadrilateralFigureElement() override;

    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
