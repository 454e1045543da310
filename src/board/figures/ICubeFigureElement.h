#pragma once

#include "board/figures/IRectFigureElement.h"

// The outline of a cube seen from the front right, its hidden corner dashed.
class ICubeFigureElement : public IRectFigureElement
{
public:
    explicit ICubeFigureElement(QGraphicsItem* parent = nullptr);
    ~ICubeFigureElement() override;

    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
