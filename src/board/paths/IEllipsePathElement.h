#pragma once

#include "board/paths/IShapePathElement.h"

// The figure tool's ellipse in the rectangle between the corners.
class IEllipsePathElement : public IShapePathElement
{
public:
    explicit IEllipsePathElement(QGraphicsItem* parent = nullptr);
    IEllipsePathElement(const QPointF& start, const QPointF& end);

    void buildPath(const QPointF& start, const QPointF& end) override;

protected:
    IShapePathElement* createEmpty() const override;
};
