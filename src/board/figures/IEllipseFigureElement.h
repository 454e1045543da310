/*
 * Declares an ellipse figure that stores its size as two radii measured from the item's position.
 * Its bounds, hit shape, painting and rectangle geometry are all worked out from those radii.
 */
#pragma once

#include "board/figures/IRectFigureElement.h"

// An ellipse of signed radii from the item's position.
class IEllipseFigureElement : public IRectFigureElement
{
public:
    explicit IEllipseFigureElement(QGraphicsItem* parent = nullptr);
    ~IEllipseFigureElement() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The common parameters, then the radii.
    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;
    // Each radius becomes half the rectangle's side, and the position becomes the rectangle's
    // corner.
    void setGeometry(const QRectF& rect) override;
    QRectF geometry() const override;

    void setRadiusX(double radius);
    void setRadiusY(double radius);
    double radiusX() const;
    double radiusY() const;
    QPointF center() const;

private:
    QRectF ellipseRect() const;

    double m_radiusX;
    double m_radiusY;
};
