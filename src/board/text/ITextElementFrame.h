#pragma once

#include "board/ISceneElementFrame.h"

#include <QGraphicsRectItem>
#include <QList>
#include <QObject>

// The selection frame of one text element, an item of the slide's scene drawn above all else.
// It keeps the attached item, the selected state and its own visibility.
class ITextElementFrame : public QObject, public QGraphicsRectItem, public ISceneElementFrame
{
    Q_OBJECT
public:
    // The flag is accepted and not used.
    ITextElementFrame(bool flag, QGraphicsItem* parent);

    int type() const override;

    void attachItem(QGraphicsItem* item) override;
    QGraphicsItem* item() override;
    bool isFrameVisible() override;

    void setGeometry(const QPointF& position, qreal width, qreal height) override;
    QSizeF size() override;
    QPointF position() override;
    void setPosition(const QPointF& position) override;
    void setSize(qreal width, qreal height) override;
    void paint(QPainter* painter) override;
    using QGraphicsRectItem::paint;
    void drawHandles(QPainter* painter) override;
    void setFrameVisible(bool visible) override;
    // Acts only on a list of exactly one item.
    void setSelectedItems(QList<QGraphicsItem*> items, bool selected) override;
    // Acts only on a list of exactly one item, which it attaches.
    void setItems(QList<QGraphicsItem*> items) override;
    QList<QGraphicsItem*> items() override;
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
    // Signals sgSelectionChanged on every call.
    void setSelected(bool selected) override;
    bool isSelected() const;
    void updateFrame() override;
    bool gestureEvent(QGestureEvent* event) override;

Q_SIGNALS:
    void sgSelectionChanged(bool isSelected);

private:
    QList<QGraphicsItem*> m_items;
    QGraphicsItem* m_attachedItem;
    bool m_selected;
};
