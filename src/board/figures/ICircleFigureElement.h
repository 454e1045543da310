#pragma once

#include "board/figures/IRectFigureElement.h"

// A circle whose square starts at the item's position and extends left of or above it while
// flipped.
class ICircleFigureElement : public IRectFigureElement
{
public:
    explicit ICircleFigureElement(QGraphicsItem* parent = nullptr);
    ~ICircleFigureElement() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    IElement* clone() override;
    void setGeometry(const QRectF& rect) override;
    QRectF geometry() const override;

    void setRadius(double radius);
    double radius() const;
    QPointF center() const;
    bool isFlippedX() const;
    bool isFlippedY() const;

private:
    QRectF circleRect() const;

    double m_radius;
    bool m_flippedX;
    bool m_flippedY;
};
