#pragma once

#include "board/figures/IRectFigureElement.h"

// Two faces meeting at a vertical middle edge, all edges solid.
class IDihedralFigureElement : public IRectFigureElement
{
public:
    explicit IDihedralFigureElement(QGraphicsItem* parent = nullptr);
    ~IDihedralFigureElement() override;

    IElement* clone() override;

protected:
    void paintFigure(QPainter* painter) override;
};
