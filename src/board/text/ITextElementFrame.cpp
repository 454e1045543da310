#include "board/text/ITextElementFrame.h"

#include "board/IElement.h"

#include <limits>

ITextElementFrame::ITextElementFrame(bool flag, QGraphicsItem* parent)
    : QObject(nullptr)
    , QGraphicsRectItem(parent)
    , m_attachedItem(nullptr)
    , m_selected(false)
{
    Q_UNUSED(flag);
    setZValue(std::numeric_limits<int>::max());
    setRect(0, 0, 0, 0);
}

int ITextElementFrame::type() const
{
    return IElement::TextFrameItem;
}

void ITextElementFrame::attachItem(QGraphicsItem* item)
{
    if (!item)
        return;
    m_attachedItem = item;
    if (!m_items.contains(item))
        m_items.append(item);
}

QGraphicsItem* ITextElementFrame::item()
{
    return m_attachedItem;
}

bool ITextElementFrame::isFrameVisible()
{
    return isVisible();
}

// The frame's geometry, handles and drags follow the attached text element, which this frame
// does not measure; they leave the frame unchanged.

void ITextElementFrame::setGeometry(const QPointF& position, qreal width, qreal height)
{
    setPosition(position);
    setSize(width, height);
}

QSizeF ITextElementFrame::size()
{
    return QSizeF();
}

QPointF ITextElementFrame::position()
{
    return QPointF();
}

void ITextElementFrame::setPosition(const QPointF& position)
{
    Q_UNUSED(position);
}

void ITextElementFrame::setSize(qreal width, qreal height)
{
    Q_UNUSED(width);
    Q_UNUSED(height);
}

void ITextElementFrame::paint(QPainter* painter)
{
    Q_UNUSED(painter);
}

void ITextElementFrame::drawHandles(QPainter* painter)
{
    Q_UNUSED(painter);
}

void ITextElementFrame::setFrameVisible(bool visible)
{
    setVisible(visible);
}

void ITextElementFrame::setSelectedItems(QList<QGraphicsItem*> items, bool selected)
{
    if (items.size() != 1)
        return;
    setItems(items);
    setSelected(selected);
    setFrameVisible(m_selected);
}

void ITextElementFrame::setItems(QList<QGraphicsItem*> items)
{
    if (items.size() != 1)
        return;
    if (items != m_items)
        m_items = items;
    attachItem(items.first());
}

QList<QGraphicsItem*> ITextElementFrame::items()
{
    return m_items;
}

void ITextElementFrame::setItemsGrouped(bool grouped)
{
    Q_UNUSED(grouped);
}

bool ITextElementFrame::isFrameItem(QGraphicsItem* item)
{
    return item && item == this;
}

void ITextElementFrame::pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(point);
    Q_UNUSED(modifiers);
}

void ITextElementFrame::moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(point);
    Q_UNUSED(modifiers);
}

void ITextElementFrame::releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(point);
    Q_UNUSED(modifiers);
}

QWidget* ITextElementFrame::widget()
{
    return nullptr;
}

int ITextElementFrame::hitTest(const QPoint& point)
{
    Q_UNUSED(point);
    return NoHit;
}

void ITextElementFrame::setHandleSize(const QSize& size)
{
    Q_UNUSED(size);
}

QRectF ITextElementFrame::topLeftHandleRect()
{
    return QRectF();
}

QRectF ITextElementFrame::topRightHandleRect()
{
    return QRectF();
}

QRectF ITextElementFrame::bottomLeftHandleRect()
{
    return QRectF();
}

QRectF ITextElementFrame::bottomRightHandleRect()
{
    return QRectF();
}

QRectF ITextElementFrame::leftHandleRect()
{
    return QRectF();
}

QRectF ITextElementFrame::topHandleRect()
{
    return QRectF();
}

QRectF ITextElementFrame::rightHandleRect()
{
    return QRectF();
}

QRectF ITextElementFrame::bottomHandleRect()
{
    return QRectF();
}

void ITextElementFrame::setSelected(bool selected)
{
    m_selected = selected;
    Q_EMIT sgSelectionChanged(selected);
}

bool ITextElementFrame::isSelected() const
{
    return m_selected;
}

void ITextElementFrame::updateFrame()
{
}

bool ITextElementFrame::gestureEvent(QGestureEvent* event)
{
    Q_UNUSED(event);
    return false;
}
