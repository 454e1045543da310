#pragma once

#include <QRectF>

class QGraphicsItem;

// Which items take part in the element frame's transforms, by item type.
bool isTextLikeItem(const QGraphicsItem* item);
// Null counts as rotatable.
bool isRotatableItem(const QGraphicsItem* item);
bool isReservedItem5Type(const QGraphicsItem* item);
bool isReservedItem6Type(const QGraphicsItem* item);
bool isReservedItem12Type(const QGraphicsItem* item);
bool isFramableItem(const QGraphicsItem* item);

// The scene box around the item's shape: for a turned item, the upright box around it.
QRectF sceneShapeRect(const QGraphicsItem* item);
