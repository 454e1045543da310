#pragma once

#include "board/figures/IFigureElement.h"

class QGraphicsPathItem;

// A straight line with an optional dot or arrow head at either end. Moving an end snaps the
// line onto the nearest multiple of 45 degrees within one degree.
class ILineFigureElement : public IFigureElement
{
public:
    enum Decoration : int {
        NoDecoration = 0,
        DotDecoration = 1,
        ArrowDecoration = 2,
    };

    explicit ILineFigureElement(QGraphicsItem* parent = nullptr);
    ~ILineFigureElement() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void copyItemParameters(IElement* target) const override;
    // Rebuilds the decoration items at the line's ends.
    virtual void updateDecorations();
    IElement* clone() override;

    void setLine(const QPointF& start, const QPointF& end);
    QPointF startPoint() const;
    QPointF endPoint() const;
    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    void setStartDecoration(int decoration);
    void setEndDecoration(int decoration);
    int startDecoration() const;
    int endDecoration() const;
    QGraphicsPathItem* startDecorationItem() const;
    QGraphicsPathItem* endDecorationItem() const;
    // Clockwise rotation in degrees that lines a decoration up with the line at end 0 or 1.
    double angleAtEnd(int end) const;

private:
    enum LineEnd { StartEnd, EndEnd };
    void snapLineEnd(const QPointF& point, LineEnd end, int tolerance);
    QGraphicsPathItem* placeDecoration(QGraphicsPathItem* item, int decoration, int end);

    int m_startDecoration;
    int m_endDecoration;
    QGraphicsPathItem* m_startDecorationItem;
    QGraphicsPathItem* m_endDecorationItem;
};
