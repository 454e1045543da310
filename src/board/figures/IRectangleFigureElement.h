/*
 * Declares a rectangle figure that keeps its signed size in its own fields and reads its top-left
 * back from the item position.
 */
#pragma once

#include "board/figures/IRectFigureElement.h"

// A rectangle of whole pixels from its position, of signed width and height.
class IRectangleFigureElement : public IRectFigureElement
{
public:
    explicit IRectangleFigureElement(QGraphicsItem* parent = nullptr);
    ~IRectangleFigureElement() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    IElement* clone() override;
    void setGeometry(const QRectF& rect) override;
    QRectF geometry() const override;

    bool isInnerCircleVisible() const;
    bool auxiliaryFlag() const;

private:
    // Signed size, negative when dragged left or up; painted truncated to whole pixels.
    double m_width;
    double m_height;
    bool m_innerCircleVisible;
    bool m_auxiliaryFlag;
};
