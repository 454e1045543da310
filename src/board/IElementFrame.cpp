#include "board/IElementFrame.h"

namespace {

IAbstractFrame* installedFrame = nullptr;

} // namespace

IElementFrame::IElementFrame(QWidget* parent)
    : QWidget(parent)
    , m_selected(false)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
}

void IElementFrame::setActiveFrame(IAbstractFrame* frame)
{
    installedFrame = frame;
}

IAbstractFrame* IElementFrame::activeFrame()
{
    return installedFrame;
}

// Geometry, handles and drags work on the items through the scene's frame group; this frame
// keeps no group, so they leave the frame and its items unchanged.

void IElementFrame::setGeometry(const QPointF& position, qreal width, qreal height)
{
    setPosition(position);
    setSize(width, height);
}

QSizeF IElementFrame::size()
{
    return QSizeF();
}

QPointF IElementFrame::position()
{
    return QPointF();
}

void IElementFrame::setPosition(const QPointF& position)
{
    Q_UNUSED(position);
}

void IElementFrame::setSize(qreal width, qreal height)
{
    Q_UNUSED(width);
    Q_UNUSED(height);
}

void IElementFrame::paint(QPainter* painter)
{
    Q_UNUSED(painter);
}

void IElementFrame::drawHandles(QPainter* painter)
{
    Q_UNUSED(painter);
}

void IElementFrame::setFrameVisible(bool visible)
{
    setVisible(visible);
}

void IElementFrame::setSelectedItems(QList<QGraphicsItem*> items, bool selected)
{
    if (items.isEmpty())
        return;
    setItems(items);
    setSelected(selected);
    setVisible(m_selected);
    updateFrame();
}

void IElementFrame::setItems(QList<QGraphicsItem*> items)
{
    if (items != m_items)
        m_items = items;
    updateFrame();
}

QList<QGraphicsItem*> IElementFrame::items()
{
    return m_items;
}

void IElementFrame::setItemsGrouped(bool grouped)
{
    if (!grouped)
        m_items.clear();
}

bool IElementFrame::isFrameItem(QGraphicsItem* item)
{
    Q_UNUSED(item);
    return false;
}

void IElementFrame::pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(point);
    Q_UNUSED(modifiers);
}

void IElementFrame::moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(point);
    Q_UNUSED(modifiers);
}

void IElementFrame::releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(point);
    Q_UNUSED(modifiers);
}

QWidget* IElementFrame::widget()
{
    return this;
}

int IElementFrame::hitTest(const QPoint& point)
{
    Q_UNUSED(point);
    return NoHit;
}

void IElementFrame::setHandleSize(const QSize& size)
{
    Q_UNUSED(size);
}

QRectF IElementFrame::topLeftHandleRect()
{
    return QRectF();
}

QRectF IElementFrame::topRightHandleRect()
{
    return QRectF();
}

QRectF IElementFrame::bottomLeftHandleRect()
{
    return QRectF();
}

QRectF IElementFrame::bottomRightHandleRect()
{
    return QRectF();
}

QRectF IElementFrame::leftHandleRect()
{
    return QRectF();
}

QRectF IElementFrame::topHandleRect()
{
    return QRectF();
}

QRectF IElementFrame::rightHandleRect()
{
    return QRectF();
}

QRectF IElementFrame::bottomHandleRect()
{
    return QRectF();
}

void IElementFrame::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Q_EMIT selectionChanged(selected);
}

bool IElementFrame::isSelected() const
{
    return m_selected;
}

void IElementFrame::updateFrame()
{
}

bool IElementFrame::gestureEvent(QGestureEvent* event)
{
    Q_UNUSED(event);
    return false;
}
