#pragma once

#include "board/IAbstractFrame.h"

#include <QList>
#include <QWidget>

// The selection frame of the board's non-text elements: a frameless child widget of the board
// view laid over the picture. It keeps the framed items, their selected state and its own
// visibility.
class IElementFrame : public QWidget, public IAbstractFrame
{
    Q_OBJECT
public:
    explicit IElementFrame(QWidget* parent);

    // The frame the board view installed last; nothing in the frame consults it.
    static void setActiveFrame(IAbstractFrame* frame);
    static IAbstractFrame* activeFrame();

    void setGeometry(const QPointF& position, qreal width, qreal height) override;
    QSizeF size() override;
    QPointF position() override;
    void setPosition(const QPointF& position) override;
    void setSize(qreal width, qreal height) override;
    void paint(QPainter* painter) override;
    void drawHandles(QPainter* painter) override;
    void setFrameVisible(bool visible) override;
    // An empty list changes nothing; otherwise the items are framed and the frame is shown
    // exactly when selected is true.
    void setSelectedItems(QList<QGraphicsItem*> items, bool selected) override;
    void setItems(QList<QGraphicsItem*> items) override;
    QList<QGraphicsItem*> items() override;
    // False lets go of every framed item.
    void setItemsGrouped(bool grouped) override;
    bool isFrameItem(QGraphicsItem* item) override;
    void pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    void moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    void releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers) override;
    QWidget* widget() override;
    int hitTest(const QPoint& point) override;
    void setHandleSize(const QSize& size) override;
    QRectF topLeftHandleRect() override;
    QRectF topRightHandleRect() override;
    QRectF bottomLeftHandleRect() override;
    QRectF bottomRightHandleRect() override;
    QRectF leftHandleRect() override;
    QRectF topHandleRect() override;
    QRectF rightHandleRect() override;
    QRectF bottomHandleRect() override;
    // Signals selectionChanged only on a change.
    void setSelected(bool selected) override;
    bool isSelected() const;
    void updateFrame() override;
    bool gestureEvent(QGestureEvent* event) override;

Q_SIGNALS:
    void selectionChanged(bool isSelected);

private:
    QList<QGraphicsItem*> m_items;
    bool m_selected;
};
