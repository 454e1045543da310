#pragma once

#include <QRectF>

class QGraphicsItem;

// Tells every board that shows the item's scene that a scene area of its annotations changed.
// An item off any scene tells nobody.
void announceAnnotationChange(const QGraphicsItem* item, const QRectF& sceneRect);
