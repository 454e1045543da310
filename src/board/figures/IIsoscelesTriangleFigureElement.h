#pragma once

#include "board/figures/IRectFigureElement.h"

// A triangle with its apex in the middle of its top side.
class IIsoscelesTriangleFigureElement : public IRectFigureElement
{
public:
    explicit IIsoscelesTriangleFigureElement(QGraphicsItem* parent = nullptr);
    ~IIsoscelesTriangleFigureElement() override;

    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
