#pragma once

#include "board/paths/IShapePathElement.h"

// The figure tool's isosceles triangle with its apex on the start corner's side and its base on the end corner's side.
class IIsoscelesTrianglePathElement : public IShapePathElement
{
public:
    explicit IIsoscelesTrianglePathElement(QGraphicsItem* parent = nullptr);
    IIsoscelesTrianglePathElement(const QPointF& start, const QPointF& end);

    void buildPath(const QPointF& start, const QPointF& end) override;

protected:
    IShapePathElement* createEmpty() const override;
};
