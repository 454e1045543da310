#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <Qt>

class QGestureEvent;
class QGraphicsItem;
class QPainter;
class QWidget;

// What every selection frame offers: geometry, handles, selection and pointer or pinch input.
// The element frame works in its own widget coordinates, the text frames in scene coordinates.
class IAbstractFrame
{
public:
    enum HitCode : int {
        NoHit = 0,
        LockBadgeHit = 1,
        RotateHit = 2,
        TopLeftHit = 3,
        TopHit = 4,
        TopRightHit = 5,
        RightHit = 6,
        BottomRightHit = 7,
        BottomHit = 8,
        BottomLeftHit = 9,
        LeftHit = 10,
    };

    virtual void setGeometry(const QPointF& position, qreal width, qreal height) = 0;
    // The frame rectangle: the framed rectangle grown by the handle margin on every side.
    virtual QSizeF size() = 0;
    virtual QPointF position() = 0;
    // The framed rectangle, as the caller measures the framed items.
    virtual void setPosition(const QPointF& position) = 0;
    virtual void setSize(qreal width, qreal height) = 0;
    virtual void paint(QPainter* painter) = 0;
    virtual void drawHandles(QPainter* painter) = 0;
    virtual void setFrameVisible(bool visible) = 0;
    virtual void setSelectedItems(QList<QGraphicsItem*> items, bool selected) = 0;
    virtual void setItems(QList<QGraphicsItem*> items) = 0;
    virtual QList<QGraphicsItem*> items() = 0;
    virtual void setItemsGrouped(bool grouped) = 0;
    // True for the frame's own graphics items, which tools must skip.
    virtual bool isFrameItem(QGraphicsItem* item) = 0;
    virtual void pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers) = 0;
    virtual void moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers) = 0;
    virtual void releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers) = 0;
    // The widget the drag points are given in; null for frames that live in the scene.
    virtual QWidget* widget() = 0;
    // One of HitCode.
    virtual int hitTest(const QPoint& point) = 0;
    virtual void setHandleSize(const QSize& size) = 0;
    virtual QRectF topLeftHandleRect() = 0;
    virtual QRectF topRightHandleRect() = 0;
    virtual QRectF bottomLeftHandleRect() = 0;
    virtual QRectF bottomRightHandleRect() = 0;
    virtual QRectF leftHandleRect() = 0;
    virtual QRectF topHandleRect() = 0;
    virtual QRectF rightHandleRect() = 0;
    virtual QRectF bottomHandleRect() = 0;
    virtual void setSelected(bool selected) = 0;
    virtual void updateFrame() = 0;
    virtual bool gestureEvent(QGestureEvent* event) = 0;
    virtual qreal handleSize();
    virtual qreal handleMargin();
    virtual QSize handleIconSize();
    virtual bool isRotationLineVisible();
    virtual void setRotationLineVisible(bool visible, bool repaint);

protected:
    // Frames are destroyed through their Qt base, never through this interface.
    ~IAbstractFrame() = default;
};
