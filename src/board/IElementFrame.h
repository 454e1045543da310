#pragma once

#include "board/IAbstractFrame.h"
#include "board/TransformParamter.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QVector>
#include <QWidget>

class FrameInternalItemGroup;
class IBoard;
class QGraphicsScene;
class TransformDelta;

// The selection frame of the board's non-text elements: a frameless child widget of the board
// view laid over the picture. It outlines the framed items, shows handles, a rotate handle and a
// lock badge, and moves, scales and turns the items by transforming the scene's frame group that
// holds them. Points are in its own widget coordinates, positions in the board view's.
class IElementFrame : public QWidget, public IAbstractFrame
{
    Q_OBJECT
    Q_PROPERTY(bool IsScaleHandleEnabled READ isScaleHandleEnabled WRITE setScaleHandleEnabled)
    Q_PROPERTY(bool IsRotationHandleEnabled READ isRotationHandleEnabled WRITE setRotationHandleEnabled)
    Q_PROPERTY(bool IsTranslationHandleEnabled READ isTranslationHandleEnabled WRITE setTranslationHandleEnabled)
public:
    enum TransformKind : int {
        MoveTransform = 1,
        ScaleTransform = 2,
        RotateTransform = 3,
    };

    explicit IElementFrame(QWidget* parent);
    ~IElementFrame() override;

    // The frame the board view installed last; nothing in the frame consults it.
    static void setActiveFrame(IAbstractFrame* frame);
    static IAbstractFrame* activeFrame();

    void setItems(QList<QGraphicsItem*> items) override;
    QList<QGraphicsItem*> items() override;
    void setGeometry(const QPointF& position, qreal width, qreal height) override;
    QSizeF size() override;
    QPointF position() override;
    void setPosition(const QPointF& position) override;
    void setSize(qreal width, qreal height) override;
    void paint(QPainter* painter) override;
    void drawHandles(QPainter* painter) override;
    void setFrameVisible(bool visible) override;
    // Fits the frame to its items through the board view's zoom and rotation.
    void updateFrame() override;
    void setItemsGrouped(bool grouped) override;
    bool isFrameItem(QGraphicsItem* item) override;
    void pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    void moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    void releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    QWidget* widget() override;
    void setHandleSize(const QSize& size) override;
    // An empty list changes nothing; otherwise the items are framed and the frame is shown
    // exactly when selected is true.
    void setSelectedItems(QList<QGraphicsItem*> items, bool selected) override;
    bool gestureEvent(QGestureEvent* event) override;
    bool isRotationLineVisible() override;
    void setRotationLineVisible(bool visible, bool repaint) override;
    // Signals selectionChanged only on a change.
    void setSelected(bool selected) override;
    // The view rectangle that shows a scene rectangle whose top-left corner the view maps to
    // rect's top-left, sized by the board's zoom and turned by its rotation.
    virtual QRectF mapRectForRotation(const QRectF& rect);
    // The notify flag is for subclasses that report lock changes.
    virtual void lockSelection(bool notify);
    virtual void unlockSelection(bool notify);
    int hitTest(const QPoint& point) override;
    virtual QRectF lockBadgeRect();
    virtual QRectF rotateHandleRect();
    QRectF topLeftHandleRect() override;
    QRectF topRightHandleRect() override;
    QRectF bottomLeftHandleRect() override;
    QRectF bottomRightHandleRect() override;
    QRectF leftHandleRect() override;
    QRectF topHandleRect() override;
    QRectF rightHandleRect() override;
    QRectF bottomHandleRect() override;
    virtual void updateHandleCursor(const QPoint& point);

    bool isSelected() const;
    bool hasItems() const;
    void setLocked(bool locked);
    bool isLocked() const;
    bool isScaleHandleEnabled() const;
    void setScaleHandleEnabled(bool enabled);
    bool isRotationHandleEnabled() const;
    void setRotationHandleEnabled(bool enabled);
    bool isTranslationHandleEnabled() const;
    void setTranslationHandleEnabled(bool enabled);
    // Room outside the handles for the rotate handle and the lock badge; size + gap must be
    // positive. With apply the frame keeps the framed rectangle where it is.
    void setTopExtent(qreal size, qreal gap, bool apply);
    void setLeftExtent(qreal size, qreal gap, bool apply);
    void setBottomExtent(qreal size, qreal gap, bool apply);
    void setRightExtent(qreal size, qreal gap, bool apply);
    qreal topExtent() const;
    qreal leftExtent() const;
    qreal bottomExtent() const;
    qreal rightExtent() const;
    // The framed size, each side at least 20.
    QSizeF framedSize() const;
    static QSizeF boundedSize(const QSizeF& size);
    bool isNarrow() const;
    bool isShort() const;

    // The item group of the scene the board view shows; null without one.
    FrameInternalItemGroup* internalGroup();
    // The items leave the group (keeping the group's transform), the group is reset, they rejoin
    // it and the frame fits them.
    void regroupAndFit();
    void fitToGroup();
    bool prepareRotation();
    void regroupTextItems();

    void beginTransform();
    void endTransform();
    void armTransform();
    void notifyTransformChanging();

    // Transforms reported as records, from steps accumulated by the caller.
    void accumulateMove(const QPoint& delta);
    void accumulateRotation(const QPoint& point);
    void accumulateScale(const QPoint& delta);
    void beginMoveSignals();
    void beginScaleSignals();
    void beginRotationSignals();
    void emitTransformStarted(TransformStartedParamter* record);
    void emitTransformDelta(int kind, int handle, TransformDelta* step, const QRectF& before, const QRectF& after);
    void moveStepSignal();
    void rotationStepSignal();
    void scaleStepSignal(int left, int top, int right, int bottom, int handle);
    void scaleStepFromAccumulator();
    void endMoveSignals();
    void endScaleSignals();
    void endRotationSignals();
    void emitTransformCompleted(TransformCompletedParamter* record);

Q_SIGNALS:
    void selectionChanged(bool isSelected);
    void transformStarted(TransformStartedParamter* value);
    void transformDelta(TransformDeltaParamter* value);
    void transformCompleted(TransformCompletedParamter* value);
    void transformBeforeChanged();
    void transformChanging();
    void transformAfterChanged(QSet<QGraphicsItem*> items);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The switches of rotation, top-left, top, top-right, right, bottom-right, bottom,
    // bottom-left and left, in that order, for the items now framed.
    QVector<bool> handleSwitches();
    IBoard* board() const;
    void layoutHandles();

private:
    bool handlePinch(QGestureEvent* event);
    void trackTouch(QEvent* event);
    void moveStep(const QPoint& point);
    void rotateStep(const QPointF& point);
    void scaleStep(const QPoint& point);
    // The fit both refits share.
    QRectF fitRect();
    void fit();
    // Framed items are drawn from cached pictures while framed.
    void cacheItems(bool cached);
    void cacheForTransform();
    void dropVanishedItems();
    void takeItemsBack();

    QPointF m_position;
    QSizeF m_framedSize;
    QSize m_handleSize;
    QRectF m_rotateRect;
    QRectF m_lockRect;
    QRectF m_topLeftRect;
    QRectF m_topRightRect;
    QRectF m_bottomLeftRect;
    QRectF m_bottomRightRect;
    QRectF m_leftRect;
    QRectF m_topRect;
    QRectF m_rightRect;
    QRectF m_bottomRect;
    bool m_rotating;
    bool m_scaling;
    bool m_translating;
    QMap<QGraphicsScene*, FrameInternalItemGroup*> m_groups;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    bool m_selected;
    bool m_pressed;
    QSizeF m_outerSize;
    qreal m_topExtent;
    qreal m_rightExtent;
    qreal m_leftExtent;
    qreal m_bottomExtent;
    QPointF m_outerPosition;
    QList<QGraphicsItem*> m_items;
    bool m_scaleEnabled;
    bool m_rotationEnabled;
    bool m_translationEnabled;
    bool m_locked;
    bool m_rotationLineVisible;
    int m_pressCode;
    bool m_pinching;
    bool m_transformArmed;
    bool m_transformRunning;
    QRectF m_signalRect;
    TransformDelta* m_runningTotal;
    QPoint m_rotationAccumulator;
    QPoint m_scaleAccumulator;
    QPoint m_moveAccumulator;
    QList<int> m_touchIds;
    bool m_ignoreMouse;
    qreal m_lastPinchRotation;
};
