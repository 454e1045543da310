#pragma once

#include "board/figures/IRectFigureElement.h"

#include <QList>

// A five-pointed star filling its rectangle. A star without width or height draws the segment
// it collapses to.
class IStarFigureElement : public IRectFigureElement
{
public:
    explicit IStarFigureElement(QGraphicsItem* parent = nullptr);
    ~IStarFigureElement() override;

    IElement* clone() override;

    // The outer points of a star of `count` points stretched onto (0, 0, w, h); an axis without
    // extent stays 0.
    static QList<QPointF> starPoints(double w, double h, int count);
    // Where the line through a and b crosses the line through c and d.
    static QPointF lineIntersection(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d);
    // The closed ten-point outline of the star of size w by h; empty without both extents.
    static QPainterPath starPath(int w, int h);

protected:
    void paintFigure(QPainter* painter) override;
};
