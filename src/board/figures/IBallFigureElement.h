#pragma once

#include "board/figures/IRectFigureElement.h"

// A red ball with its equator, whatever the fill colour; the equator's back half is dashed.
class IBallFigureElement : public IRectFigureElement
{
public:
    explicit IBallFigureElement(QGraphicsItem* parent = nullptr);
    ~IBallFigureElement() override;

    QRectF boundingRect() const override;
    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
