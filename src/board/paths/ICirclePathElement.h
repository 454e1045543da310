#pragma once

#include "board/paths/IShapePathElement.h"

// The figure tool's circle, the square spanned from the start toward the end corner (its side the larger drag distance,
// or the smaller when the drag runs up and left or along an axis).
class ICirclePathElement : public IShapePathElement
{
public:
    explicit ICirclePathElement(QGraphicsItem* parent = nullptr);
    ICirclePathElement(const QPointF& start, const QPointF& end);

    void buildPath(const QPointF& start, const QPointF& end) override;

protected:
    IShapePathElement* createEmpty() const override;
};
