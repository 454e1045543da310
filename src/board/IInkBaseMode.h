#pragma once

#include "board/IMode.h"

#include <QPointF>
#include <QVector>

// Base of the two freehand pencils.
class IInkBaseMode : public IMode
{
public:
    explicit IInkBaseMode(IBoard* view);

    void activate() override;
    // Back to the arrow cursor (stored only), then the base's deactivation.
    void deactivate() override;

    // The point at index; only 1 <= index < size is accepted, anything else throws.
    static QPointF pointAt(const QVector<QPointF>& points, int index);
};
