#pragma once

#include "board/figures/IRectFigureElement.h"

// The outline of an upright cone; the back half of its base is dashed. Its axes show on demand.
class IConeFigureElement : public IRectFigureElement
{
public:
    explicit IConeFigureElement(QGraphicsItem* parent = nullptr);
    ~IConeFigureElement() override;

    IElement* clone() override;

    void setAxesVisible(bool visible);
    bool areAxesVisible() const;

protected:
    void paintFigure(QPainter* painter) override;

private:
    bool m_axesVisible;
};
