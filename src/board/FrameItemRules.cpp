/*
 * Sorts graphics items by type for the element frame: which count as text, which may be turned and
 * which may be framed. It also gives the upright scene box around an item's shape.
 */
#include "board/FrameItemRules.h"

#include "board/IElement.h"

#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>

namespace {

bool hasType(const QGraphicsItem* item, int type)
{
    return item && item->type() == type;
}

} // namespace

bool isTextLikeItem(const QGraphicsItem* item)
{
    return hasType(item, IElement::ReservedItem10) || hasType(item, IElement::TextItem)
        || hasType(item, QGraphicsTextItem::Type) || hasType(item, QGraphicsSimpleTextItem::Type);
}

bool isRotatableItem(const QGraphicsItem* item)
{
    if (!item)
        return true;
    // Text-like items and the three reserved types checked here are never turned.
    return !isTextLikeItem(item) && !isReservedItem5Type(item) && !isReservedItem6Type(item)
        && !isReservedItem12Type(item);
}

bool isReservedItem5Type(const QGraphicsItem* item)
{
    return hasType(item, IElement::ReservedItem5);
}

bool isReservedItem6Type(const QGraphicsItem* item)
{
    return hasType(item, IElement::ReservedItem6);
}

bool isReservedItem12Type(const QGraphicsItem* item)
{
    return hasType(item, IElement::ReservedItem12);
}

bool isFramableItem(const QGraphicsItem* item)
{
    if (!item)
        return false;
    const int type = item->type();
    // Null is not framable; every other type is, except these four.
    return type != IElement::PolygonInkItem && type != IElement::TextFrameItem && type != IElement::TextFrameButtonItem
        && type != IElement::ReservedFrameItem2;
}

QRectF sceneShapeRect(const QGraphicsItem* item)
{
    if (!item)
        return QRectF();
    // The shape path is mapped into the scene and flattened to a polygon, and that polygon's
    // upright bounding box is returned; null gives an empty rectangle.
    return item->sceneTransform().map(item->shape()).toFillPolygon().boundingRect();
}
