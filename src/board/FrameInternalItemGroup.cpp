/*
 * Moves board elements into and out of a group item without changing where they appear in the
 * scene. Adding reads the item's transform into the group before reparenting, then gives the item
 * a position and an own transform that together reproduce that transform. Removing does the same
 * toward the group's parent, or toward the scene when there is none. The group's bounds grow with
 * each added item and are recomputed from the remaining children on removal. Path elements left at
 * top level then have their placement folded into their geometry.
 */
#include "board/FrameInternalItemGroup.h"

#include "board/IElement.h"
#include "board/paths/IPathElement.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsTransform>
#include <QMatrix4x4>

namespace {

bool isElement(QGraphicsItem* item)
{
    return dynamic_cast<IElement*>(item) != nullptr;
}

// The item's transform that, together with its position and its own rotation, scale and
// transformations, places it where t (item to new parent) says.
QTransform ownTransformFor(QGraphicsItem* item, const QTransform& t)
{
    // Starts from the wanted mapping and strips, in turn, the position, the listed
    // transformations, and the rotation and scale about the transform origin; what remains is the
    // value setTransform must hold. Example: for an item at (10, 0) with no rotation, scale 1 and
    // no transformations, a t that shifts by (10, 0) leaves the identity.
    QTransform n = t;
    const QPointF pos = item->pos();
    if (!pos.isNull())
        n *= QTransform::fromTranslate(-pos.x(), -pos.y());

    QMatrix4x4 m;
    const QList<QGraphicsTransform*> transformations = item->transformations();
    for (QGraphicsTransform* transformation : transformations)
        transformation->applyTo(&m);
    n *= m.toTransform().inverted();

    const QPointF o = item->transformOriginPoint();
    n.translate(o.x(), o.y());
    n.rotate(-item->rotation());
    n.scale(1 / item->scale(), 1 / item->scale());
    n.translate(-o.x(), -o.y());
    return n;
}

} // namespace

FrameInternalItemGroup::FrameInternalItemGroup(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
}

QRectF FrameInternalItemGroup::boundingRect() const
{
    return m_rect;
}

void FrameInternalItemGroup::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(painter);
    Q_UNUSED(option);
    Q_UNUSED(widget);
}

int FrameInternalItemGroup::type() const
{
    return IElement::FrameGroupItem;
}

void FrameInternalItemGroup::addToGroup(QGraphicsItem* item)
{
    if (!item) {
        qWarning("GroupElement::addToGroup: cannot add null item");
        return;
    }
    if (item == this) {
        qWarning("GroupElement::addToGroup: cannot add a group to itself");
        return;
    }
    if (!isElement(item)) {
        qWarning("GroupElement::addToGroup: cannot add an item that is no board element");
        return;
    }
    bool ok = false;
    // Read before reparenting, because afterwards the item's transform would be measured against
    // the group and no longer describe where the item lies now.
    const QTransform t = item->itemTransform(this, &ok);
    if (!ok) {
        qWarning(
            "FrameInternalItemGroup::addToGroup: could not find a valid transformation from item to group coordinates");
        return;
    }

    const QPointF newPos = mapFromItem(item, 0, 0);
    if (item->scene() && item->scene() != scene())
        item->scene()->removeItem(item);
    item->setParentItem(this);
    // The position is set before the transform because ownTransformFor reads it.
    item->setPos(newPos);
    item->setTransform(ownTransformFor(item, t));

    prepareGeometryChange();
    // Bounds only grow while adding. The item's rectangle and its children's are mapped with t,
    // which is now the item's mapping into the group.
    m_rect |= t.mapRect(item->boundingRect() | item->childrenBoundingRect());
    update();
}

void FrameInternalItemGroup::removeFromGroup(QGraphicsItem* item)
{
    if (!item) {
        qDebug() << "can't specify the item because of the null pointer";
        return;
    }
    if (!isElement(item)) {
        qWarning("GroupElement::removeFromGroup: cannot remove an item that is no board element");
        return;
    }
    QGraphicsItem* newParent = parentItem();
    // With no parent the item goes to the scene's top level, so its scene transform and its origin
    // in scene coordinates are used.
    const QTransform t = newParent ? item->itemTransform(newParent) : item->sceneTransform();
    const QPointF newPos = item->mapToItem(newParent, 0, 0);
    item->setParentItem(newParent);
    item->setPos(newPos);
    item->setTransform(ownTransformFor(item, t));
    settlePathElement(item);

    prepareGeometryChange();
    m_rect = childrenBoundingRect();
}

void settlePathElement(QGraphicsItem* item)
{
    // Acts only on path elements that have no parent and a placement other than the identity.
    if (!item || item->type() != IElement::PathItem || item->parentItem())
        return;
    auto* path = dynamic_cast<IPathElement*>(item);
    if (!path)
        return;
    // Read before the reset below, which would otherwise lose it.
    const QTransform placement = item->sceneTransform();
    if (placement.isIdentity())
        return;
    item->setPos(0, 0);
    item->setTransform(QTransform());
    item->setRotation(0);
    item->setScale(1);
    path->mapGeometry(placement);
}
