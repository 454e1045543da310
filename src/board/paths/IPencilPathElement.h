#pragma once

#include "board/paths/IPathElement.h"

// A freehand stroke: an open polyline through the stroke's points, drawn with a round pen of
// the element's width, or a filled dot when the stroke was a press and a release alone.
class IPencilPathElement : public IPathElement
{
public:
    explicit IPencilPathElement(QGraphicsItem* parent = nullptr);
    // Built from the points with buildPath.
    IPencilPathElement(const QVector<QPointF>& points, QGraphicsItem* parent);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Only onto another stroke.
    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;

    // The polyline through the points; the two-point case is not treated as a dot.
    virtual void setStrokePoints(const QVector<QPointF>& points);
    // Exactly two points (press and release) make a dot of the element's width at the first;
    // any other number an open polyline.
    virtual void buildPath(const QVector<QPointF>& points);
    void mapGeometry(const QTransform& transform) override;
    virtual QVector<QPointF> strokePoints() const;

private:
    bool m_filled;
    QVector<QPointF> m_strokePoints;
};
