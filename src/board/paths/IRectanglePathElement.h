/*
 * Declares the rectangle figure built from two corners, with a blank instance for copies.
 */
#pragma once

#include "board/paths/IShapePathElement.h"

// The figure tool's rectangle between the corners.
class IRectanglePathElement : public IShapePathElement
{
public:
    explicit IRectanglePathElement(QGraphicsItem* parent = nullptr);
    IRectanglePathElement(const QPointF& start, const QPointF& end);

    void buildPath(const QPointF& start, const QPointF& end) override;

protected:
    IShapePathElement* createEmpty() const override;
};
