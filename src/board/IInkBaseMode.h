#pragma once

#include "board/IMode.h"

#include <QPointF>
#include <QVector>

class IPolygonInkElement;
class QColor;
class QGraphicsItem;
class QLineF;
class QPixmap;

// Base of the two freehand pencils.
class IInkBaseMode : public IMode
{
public:
    explicit IInkBaseMode(IBoard* view);

    void activate() override;
    // Back to the arrow cursor (stored only), then the base's deactivation.
    void deactivate() override;
    // Colours a new ink segment.
    virtual void setItemColor(IPolygonInkElement* segment, const QColor& color);

    // A loose ink segment of the line and width, drawn above the board's elements.
    QGraphicsItem* createSegment(const QLineF& line, double width, const QColor& color);
    QGraphicsItem* createTextureSegment(const QLineF& line, double width, const QPixmap& texture);
    void applyTexture(IPolygonInkElement* segment, const QPixmap& texture);

    // The point at index; only 1 <= index < size is accepted, anything else throws.
    static QPointF pointAt(const QVector<QPointF>& points, int index);
};
