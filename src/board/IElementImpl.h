/*
 * Keeps an element's state in the data slots of the graphics item it is mixed into, and maps the
 * generic property keys onto those slots and onto the item's position and transform. Each accessor
 * reaches the item by casting this to T, so T must derive from both the Qt item class and
 * IElementImpl<T>. setProperty and property form a key-based read and write surface over that
 * state, and copyItemParameters carries it to another element of the same family.
 */
#pragma once

#include "board/IElement.h"

#include <QDebug>
#include <QGraphicsItem>

// Binds IElement to a graphics item class. T is the element base class that derives from both
// its Qt item class and IElementImpl<T>; the id, lock flag and z order live in the item's data.
template<typename T> class IElementImpl : public IElement
{
public:
    // The slot numbers that id(), isLocked() and zOrder() read back; another writer using the same
    // data keys on the item would replace the element's state.
    enum ItemDataKey : int {
        DataId = 1,
        DataLocked = 24,
        DataZOrder = 25,
    };

    // The base keeps its own copy, but id() reads only the item's slot, so the slot is the value
    // later reads see.
    void setId(const QString& id) override
    {
        IElement::setId(id);
        item()->setData(DataId, id);
    }

    QString id() const override { return item()->data(DataId).toString(); }

    // Only the element's own stacking value; the drawing order (z value) is left alone.
    void setZOrder(double z) override { item()->setData(DataZOrder, z); }

    double zOrder() const override { return item()->data(DataZOrder).toDouble(); }

    void setLocked(bool locked) override { item()->setData(DataLocked, locked); }

    bool isLocked() const override { return item()->data(DataLocked).toBool(); }

    void setProperty(int key, const QVariant& value) override
    {
        QGraphicsItem* graphicsItem = item();
        switch (key) {
        case KeyId:
            setId(value.toString());
            break;
        case KeyLocked:
            setLocked(value.toBool());
            break;
        // Unlike setZOrder alone, a property load also sets the drawing z value, so the item
        // repaints at the new level.
        case KeyZOrder:
            setZOrder(value.toDouble());
            graphicsItem->setZValue(value.toDouble());
            break;
        case KeyMatrix:
            // Replaces the item's own transform; the position stays where it is.
            graphicsItem->setTransform(stringToMatrix(value.toString()), false);
            break;
        // Each axis is written alone and keeps the other coordinate, so KeyPosX and KeyPosY can
        // arrive in either order.
        case KeyPosX:
            graphicsItem->setPos(value.toReal(), graphicsItem->pos().y());
            break;
        case KeyPosY:
            graphicsItem->setPos(graphicsItem->pos().x(), value.toReal());
            break;
        // These two keys are stored by the IElement base.
        case KeyUserInt:
        case KeyUserData:
            IElement::setProperty(key, value);
            break;
        default:
            // The resource keys are read-only here: they change only through their setters.
            break;
        }
    }

    QVariant property(int key) override
    {
        QGraphicsItem* graphicsItem = item();
        switch (key) {
        case KeyItemType:
            return QVariant(graphicsItem->type());
        case KeyId:
            return QVariant(id());
        case KeyLocked:
            return QVariant(isLocked());
        case KeyZOrder:
            return QVariant(zOrder());
        // The string is built from the scene transform, which includes the parents' transforms and
        // the position, not from the item-only transform that setProperty(KeyMatrix) replaces.
        case KeyMatrix:
            return QVariant(matrixToString(graphicsItem->sceneTransform()));
        case KeyPosX:
            return QVariant(double(graphicsItem->pos().x()));
        case KeyPosY:
            return QVariant(double(graphicsItem->pos().y()));
        case KeyResourceFile:
            return QVariant(resourceFile());
        case KeyResourceName:
            return QVariant(resourceName());
        case KeyUserInt:
            return QVariant(userInt());
        case KeyUserData:
            return userData();
        default:
            return QVariant();
        }
    }

    void copyItemParameters(IElement* target) const override
    {
        if (!target) {
            return;
        }
        // Anything outside the family T is left untouched; the cast also supplies the target's
        // item pointer for the position and transform copy.
        T* sameFamily = dynamic_cast<T*>(target);
        if (!sameFamily) {
            return;
        }
        target->setZOrder(zOrder());
        target->setLocked(isLocked());

        // The target gets the source's parent-relative position and its own item transform, not
        // its scene transform.
        const QGraphicsItem* source = item();
        qDebug().nospace() << "copyItemParameters - pos(): " << source->pos() << " " << source->transform();
        QGraphicsItem* targetItem = sameFamily;
        targetItem->setPos(source->pos());
        targetItem->setTransform(source->transform(), false);

        target->setResourceFile(resourceFile());
        target->setUserIntAndData(userInt(), userData());
    }

protected:
    IElementImpl() = default;
    ~IElementImpl() = default;

private:
    // The static_cast is valid only because T derives from IElementImpl<T>; the T object then
    // converts to its QGraphicsItem base.
    QGraphicsItem* item() { return static_cast<T*>(this); }
    const QGraphicsItem* item() const { return static_cast<const T*>(this); }
};
