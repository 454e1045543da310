#pragma once

#include "board/figures/IRectFigureElement.h"

// A dome over an elliptic base whose back half is dashed.
class IHemisphereFigureElement : public IRectFigureElement
{
public:
    explicit IHemisphereFigureElement(QGraphicsItem* parent = nullptr);
    ~IHemisphereFigureElement() override;

    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
