#pragma once

#include "board/figures/IRectFigureElement.h"

// The outline of an upright cylinder; the back half of its base is dashed.
class ICylinderFigureElement : public IRectFigureElement
{
public:
    explicit ICylinderFigureElement(QGraphicsItem* parent = nullptr);
    ~ICylinderFigureElement() override;

    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
