#pragma once

#include "board/paths/IPathElement.h"

#include <QLineF>

// A straight line of the figure tool: the outline of a capsule of the element's width around
// the segment, painted filled, visible within a capsule 10 px wider.
class ILinePathElement : public IPathElement
{
public:
    explicit ILinePathElement(QGraphicsItem* parent = nullptr);
    ILinePathElement(const QPointF& start, const QPointF& end);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Only onto another line.
    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;
    void mapGeometry(const QTransform& transform) override;

    using IPathElement::setPoints;
    virtual void setStartPoint(const QPointF& point);
    virtual QPointF startPoint() const;
    // Stores the end and rebuilds outline and region at the current width.
    virtual void setEndPoint(const QPointF& point);
    virtual QPointF endPoint() const;
    virtual void setPoints(const QPointF& start, const QPointF& end);
    virtual QLineF line() const;

private:
    QPointF m_startPoint;
    QPointF m_endPoint;
};
