/*
 * Draws a selection frame around one attached scene item, usually a text element, with child
 * button handles for moving, rotating, corner scaling and width resizing, plus a lock badge.
 * updateFrame fits the frame to the item's scene bounding rect and lays out the handles. Handle
 * mouse signals arrive in the input* slots, select-tool drags arrive in pressAt/moveAt/releaseAt
 * in view coordinates, and pinches arrive in gestureEvent. A press only sets m_transformPending,
 * and the first real move calls beginTransform. endTransform later emits the after-change signal
 * only if such a move happened. A short click on a text item that is not being edited switches it
 * into editing with the caret at the click.
 */
#include "board/text/ITextElementFrame.h"

#include "board/IElement.h"
#include "board/ISlide.h"
#include "board/text/ITextElement.h"
#include "board/text/ITextFrameButton.h"

#include <QAbstractTextDocumentLayout>
#include <QGestureEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineF>
#include <QPainter>
#include <QPinchGesture>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Smallest content width and height, used by setSize, clampSize, width drags and pinch steps.
constexpr double MinimumSide = 20;
// EditorFlags is compared for exact equality when picking the frame pen. EditingMask is tested for
// any set bit in isTextEditing.
constexpr int EditorFlags = Qt::TextEditorInteraction;
constexpr int EditingMask = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
// Presses and releases closer than this, in view pixels, are a click.
constexpr double ClickDistance = 3;

// Decides which item type ids count as text for isTextItem, including Qt's two stock text item
// types as well as the element types.
bool isTextType(int type)
{
    return type == IElement::ReservedItem10 || type == IElement::TextItem || type == QGraphicsTextItem::Type
        || type == QGraphicsSimpleTextItem::Type;
}

// Null and non-QObject items give null, and qobject_cast then accepts only QGraphicsTextItem and
// its subclasses.
QGraphicsTextItem* asTextItem(QGraphicsItem* item)
{
    if (!item)
        return nullptr;
    QGraphicsObject* object = item->toGraphicsObject();
    return object ? qobject_cast<QGraphicsTextItem*>(object) : nullptr;
}

} // namespace

// flag is ignored. Only the six resize buttons and the lock badge are created here, so the
// rotation, top and bottom handles stay null and buttons() skips them.
ITextElementFrame::ITextElementFrame(bool flag, QGraphicsItem* parent)
    : QObject(nullptr)
    , QGraphicsRectItem(parent)
    , m_contentWidth(0)
    , m_contentHeight(0)
    , m_handleWidth(12)
    , m_handleHeight(12)
    , m_translating(false)
    , m_rotating(false)
    , m_scaling(false)
    , m_widthOnly(false)
    , m_transformPending(false)
    , m_scaleHandleEnabled(true)
    , m_rotationHandleEnabled(true)
    , m_translationHandleEnabled(true)
    , m_leftHandleEnabled(true)
    , m_rightHandleEnabled(true)
    , m_selected(false)
    , m_attachedItem(nullptr)
    , m_attachedObject(nullptr)
    , m_rotationHandle(nullptr)
    , m_lockBadge(nullptr)
    , m_topLeftHandle(nullptr)
    , m_topHandle(nullptr)
    , m_topRightHandle(nullptr)
    , m_leftHandle(nullptr)
    , m_rightHandle(nullptr)
    , m_bottomLeftHandle(nullptr)
    , m_bottomHandle(nullptr)
    , m_bottomRightHandle(nullptr)
    , m_locked(false)
    , m_topMargin(0)
    , m_rightMargin(0)
    , m_leftMargin(0)
    , m_bottomMargin(0)
    , m_widthDragActive(false)
    , m_justAttached(false)
    , m_transformInProgress(false)
{
    Q_UNUSED(flag);
    // The highest int z value keeps the frame above its sibling items.
    setZValue(std::numeric_limits<int>::max());
    setRect(0, 0, 0, 0);
    m_leftHandle = makeButton(Qt::SizeHorCursor);
    m_rightHandle = makeButton(Qt::SizeHorCursor);
    m_bottomRightHandle = makeButton(Qt::SizeFDiagCursor);
    m_topLeftHandle = makeButton(Qt::SizeFDiagCursor);
    m_topRightHandle = makeButton(Qt::SizeBDiagCursor);
    m_bottomLeftHandle = makeButton(Qt::SizeBDiagCursor);
    m_lockBadge = makeButton(Qt::ArrowCursor);
    // The frame uses the move cursor, and each button keeps its own resize cursor.
    setCursor(moveCursor());
    setHandleItemsVisible(false);
}

ITextElementFrame::~ITextElementFrame() = default;

// Buttons are child items, so they move with the frame. All three mouse signals go to the same
// input* slots, which tell the buttons apart through sender().
ITextFrameButton* ITextElementFrame::makeButton(Qt::CursorShape cursor)
{
    auto* button = new ITextFrameButton(true, nullptr);
    button->setParentItem(this);
    connect(button, &ITextFrameButton::mousePress, this, &ITextElementFrame::inputMousePressEvent);
    connect(button, &ITextFrameButton::mouseMove, this, &ITextElementFrame::inputMouseMoveEvent);
    connect(button, &ITextFrameButton::mouseRelease, this, &ITextElementFrame::inputMouseReleaseEvent);
    button->setCursor(cursor);
    return button;
}

QCursor ITextElementFrame::moveCursor() const
{
    // A hotspot of -1,-1 puts the cursor hotspot at the pixmap's centre.
    return QCursor(QPixmap(QStringLiteral(":/cursors/cursors/move.png")), -1, -1);
}

int ITextElementFrame::type() const
{
    return IElement::TextFrameItem;
}

// Attaching

void ITextElementFrame::attachItem(QGraphicsItem* item)
{
    // Re-attaching the current item only records it in m_items. Null with nothing attached resets
    // the lock and returns early. Null while an item is attached does nothing. A new item first
    // detaches the old one, which may delete it if its text is empty.
    QGraphicsItem* current = this->item();
    if (item && item == current) {
        if (!m_items.contains(item))
            m_items.append(item);
    } else if (!item) {
        if (current)
            return;
        unlockItem();
        updateFrame();
        return;
    } else {
        if (current)
            detachElement(current);
        m_attachedItem = item;
        m_attachedObject = item->toGraphicsObject();
        // UniqueConnection keeps repeated attaches from stacking duplicate destroyed connections.
        if (m_attachedObject)
            connect(
                m_attachedObject, &QObject::destroyed, this, &ITextElementFrame::onItemDestroyed, Qt::UniqueConnection);
        if (!m_items.contains(item))
            m_items.append(item);
        // For text elements, layout size changes refit the frame, caret moves re-emit the format
        // signals, and the element's endEdit is forwarded as sgLeaveTextEditor.
        if (auto* text = dynamic_cast<ITextElement*>(item)) {
            connect(text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &ITextElementFrame::onDocumentSizeChanged);
            connect(text, &ITextElement::cursorPositionChanged, this, &ITextElementFrame::onCursorPositionChanged);
            connect(text, &ITextElement::endEdit, this, &ITextElementFrame::sgLeaveTextEditor);
        }
    }
    // The frame's lock state follows the element's flag, and lockItem/unlockItem write that flag
    // back to the element.
    auto* element = dynamic_cast<IElement*>(this->item());
    if (element && element->isLocked())
        lockItem();
    else
        unlockItem();
    updateFrame();
}

// Only drops the connections and the reference; the item keeps its editing mode and is not
// deleted.
void ITextElementFrame::releaseItem()
{
    if (m_attachedItem)
        disconnectItem(m_attachedItem);
}

// Always ends text interaction. The element is removed and freed only when its plain text is empty
// and it sits in the same ISlide scene as the frame.
void ITextElementFrame::detachElement(QGraphicsItem* item)
{
    disconnectItem(item);
    auto* text = dynamic_cast<ITextElement*>(item);
    if (!text)
        return;
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* slide = qobject_cast<ISlide*>(scene());
    if (!text->toPlainText().isEmpty() || !slide || text->scene() != slide)
        return;
    // An element left empty leaves the slide; nothing else holds it, so it is freed.
    slide->removeElement(text, false);
    // Deletion is deferred, and skipped if the slide still holds the element after the removal
    // call.
    if (!slide->containsElement(text))
        text->deleteLater();
}

// Clears m_attachedItem whatever item is passed, and removes every copy of the passed item from
// m_items.
void ITextElementFrame::disconnectItem(QGraphicsItem* item)
{
    m_attachedItem = nullptr;
    m_items.removeAll(item);
    if (m_attachedObject)
        disconnect(m_attachedObject, &QObject::destroyed, this, &ITextElementFrame::onItemDestroyed);
    m_attachedObject = nullptr;
    if (auto* text = dynamic_cast<ITextElement*>(item)) {
        // Wildcard disconnects drop every connection from the layout and the element to this
        // frame, including those made in attachItem.
        disconnect(text->document()->documentLayout(), nullptr, this, nullptr);
        disconnect(text, nullptr, this, nullptr);
    }
}

// Reacts only to the currently attached object. Drag flags and m_transformInProgress are cleared
// directly, so no sgTransformAfterChanged is emitted for a drag cut short this way.
void ITextElementFrame::onItemDestroyed(QObject* object)
{
    if (!object || object != m_attachedObject)
        return;
    m_items.removeAll(m_attachedItem);
    m_attachedItem = nullptr;
    m_attachedObject = nullptr;
    m_translating = m_rotating = m_scaling = m_widthOnly = m_widthDragActive = false;
    m_transformPending = false;
    m_transformInProgress = false;
    setFrameVisible(false);
}

QGraphicsItem* ITextElementFrame::item()
{
    return m_attachedItem;
}

bool ITextElementFrame::isTextItem() const
{
    // const_cast is needed only because item() is non-const.
    QGraphicsItem* attached = const_cast<ITextElementFrame*>(this)->item();
    return attached && isTextType(attached->type());
}

ITextElement* ITextElementFrame::textElement() const
{
    return dynamic_cast<ITextElement*>(const_cast<ITextElementFrame*>(this)->item());
}

// Geometry

double ITextElementFrame::topMargin() const
{
    return m_topMargin;
}

double ITextElementFrame::leftMargin() const
{
    return m_leftMargin;
}

double ITextElementFrame::rightMargin() const
{
    return m_rightMargin;
}

double ITextElementFrame::bottomMargin() const
{
    return m_bottomMargin;
}

// Frame size plus a 12-unit handle band on each side plus the margins. For example, a 120x60 frame
// with zero margins gives 144x84. Only the width sum is truncated.
QRectF ITextElementFrame::boundingRect() const
{
    const double hs = 12;
    return QRectF(0, 0, m_frameSize.width() + std::trunc(2 * hs + m_leftMargin + m_rightMargin),
        m_frameSize.height() + 2 * hs + m_topMargin + m_bottomMargin);
}

// Hit area is a ring, so presses inside reach the item beneath. The inner hole is inset by the
// handle band plus 10. For example, a 144x84 rect with zero margins gives an outer rect of
// 0,0,144x84, an inner rect of 22,22,100x40, and a 22-unit ring. The strip above the top margin is
// left out of the outer rect.
QPainterPath ITextElementFrame::shape() const
{
    const QRectF r = boundingRect();
    const double hs = 12;
    const double hm = 10;
    QPainterPath outer;
    outer.addRect(QRectF(r.x(), r.y() + m_topMargin, r.width(), r.height() - m_topMargin));
    QPainterPath inner;
    inner.addRect(QRectF(r.x() + hs + hm + m_leftMargin, r.y() + hs + hm + m_topMargin,
        r.width() - (hs + hm) - (hs + hm + m_leftMargin), r.height() - (hs + hm) - (hs + hm + m_topMargin)));
    return outer.subtracted(inner);
}

void ITextElementFrame::setGeometry(const QPointF& position, qreal width, qreal height)
{
    setPosition(position);
    setSize(width, height);
}

QSizeF ITextElementFrame::size()
{
    return m_frameSize;
}

QPointF ITextElementFrame::position()
{
    return m_framePosition;
}

// Keeps three points. m_framedPosition is the content's top-left, m_framePosition lies
// handleMargin further out, and the item position lies further out again by the handle band and
// the top/left margins.
void ITextElementFrame::setPosition(const QPointF& position)
{
    const double hs = handleSize();
    const double hm = handleMargin();
    m_framedPosition = position;
    m_framePosition = position - QPointF(hm, hm);
    setPos(m_framePosition - QPointF(hs + m_leftMargin, hs + m_topMargin));
}

// Sizes below MinimumSide are raised, and the position shifts by half the shortfall, truncated, so
// the frame stays centred. For example, width 10 gives w 20 and dx trunc(-5) = -5, and width 11
// gives dx trunc(-4.5) = -4.
void ITextElementFrame::setSize(qreal width, qreal height)
{
    const double w = std::max<double>(width, MinimumSide);
    const double h = std::max<double>(height, MinimumSide);
    const double dx = std::trunc((width - w) / 2);
    const double dy = std::trunc((height - h) / 2);
    if (dx != 0 || dy != 0)
        setPosition(m_framedPosition + QPointF(dx, dy));
    // Content size is stored truncated to int. The handle drags start from these values.
    m_contentWidth = int(w);
    m_contentHeight = int(h);
    // Must come before m_frameSize changes, because boundingRect depends on it.
    prepareGeometryChange();
    const double hm = handleMargin();
    m_frameSize = QSizeF(w + 2 * hm, h + 2 * hm);
    layoutHandles();
}

QSizeF ITextElementFrame::clampSize(const QSizeF& size)
{
    return QSizeF(std::max(size.width(), MinimumSide), std::max(size.height(), MinimumSide));
}

// Corner and edge-midpoint rects of the drawn frame, each centred on its point at the current
// handle size. x0/y0 is the frame's top-left in item coordinates.
void ITextElementFrame::layoutHandles()
{
    const QRectF r = boundingRect();
    const double hs = handleSize();
    const double x0 = r.x() + hs + m_leftMargin;
    const double y0 = r.y() + hs + m_topMargin;
    const double w = r.width() - 2 * hs - m_leftMargin - m_rightMargin;
    const double h = r.height() - 2 * hs - m_topMargin - m_bottomMargin;
    const auto around = [this](double x, double y) {
        return QRectF(x - m_handleWidth / 2.0, y - m_handleHeight / 2.0, m_handleWidth, m_handleHeight);
    };
    m_topLeftRect = around(x0, y0);
    m_topRightRect = around(x0 + w, y0);
    m_bottomLeftRect = around(x0, y0 + h);
    m_bottomRightRect = around(x0 + w, y0 + h);
    m_leftRect = around(x0, y0 + h / 2);
    m_topRect = around(x0 + w / 2, y0);
    m_rightRect = around(x0 + w, y0 + h / 2);
    m_bottomRect = around(x0 + w / 2, y0 + h);
    m_badgeRect = badgeRect();
}

QRectF ITextElementFrame::badgeRect()
{
    // The badge sits just right of the top-right handle, level with its top.
    return QRectF(m_topRightRect.right(), m_topRightRect.top(), m_handleWidth, m_handleHeight);
}

void ITextElementFrame::placeButton(ITextFrameButton* button, const QRectF& rect)
{
    if (!button)
        return;
    // Uses the button's scene bounding size, so a transformed button is still centred on the rect.
    const QSizeF size = button->sceneBoundingRect().size();
    button->setPos(rect.center() - QPointF(size.width() / 2, size.height() / 2));
}

// Nothing happens while no item is attached. The scene bounding rect is axis-aligned, so a rotated
// item gets the upright box that encloses it.
void ITextElementFrame::updateFrame()
{
    QGraphicsItem* attached = item();
    if (!attached)
        return;
    const QRectF r = attached->sceneBoundingRect();
    setPosition(r.topLeft());
    setSize(r.width(), r.height());
    update();
    layoutHandles();
    placeButton(m_topLeftHandle, m_topLeftRect);
    placeButton(m_topRightHandle, m_topRightRect);
    placeButton(m_bottomLeftHandle, m_bottomLeftRect);
    placeButton(m_bottomRightHandle, m_bottomRightRect);
    placeButton(m_leftHandle, m_leftRect);
    placeButton(m_rightHandle, m_rightRect);
    placeButton(m_rotationHandle, m_topRightRect);
    placeButton(m_lockBadge, m_badgeRect);
}

void ITextElementFrame::setHandleSize(const QSize& size)
{
    // Non-positive sizes are ignored. Buttons are only repositioned on the next updateFrame.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    m_handleWidth = size.width();
    m_handleHeight = size.height();
    layoutHandles();
}

QRectF ITextElementFrame::topLeftHandleRect()
{
    return m_topLeftRect;
}

QRectF ITextElementFrame::topRightHandleRect()
{
    return m_topRightRect;
}

QRectF ITextElementFrame::bottomLeftHandleRect()
{
    return m_bottomLeftRect;
}

QRectF ITextElementFrame::bottomRightHandleRect()
{
    return m_bottomRightRect;
}

QRectF ITextElementFrame::leftHandleRect()
{
    return m_leftRect;
}

QRectF ITextElementFrame::topHandleRect()
{
    return m_topRect;
}

QRectF ITextElementFrame::rightHandleRect()
{
    return m_rightRect;
}

QRectF ITextElementFrame::bottomHandleRect()
{
    return m_bottomRect;
}

void ITextElementFrame::setTopMargin(double value, double extra, bool relayout)
{
    // Non-positive values are ignored, so these setters cannot bring a margin back to zero. The
    // stored margin is value plus extra. Without relayout, handles keep their old places until
    // updateFrame runs.
    if (value <= 0)
        return;
    prepareGeometryChange();
    m_topMargin = value + extra;
    if (relayout)
        updateFrame();
}

void ITextElementFrame::setRightMargin(double value, double extra, bool relayout)
{
    if (value <= 0)
        return;
    prepareGeometryChange();
    m_rightMargin = value + extra;
    if (relayout)
        updateFrame();
}

void ITextElementFrame::setLeftMargin(double value, double extra, bool relayout)
{
    if (value <= 0)
        return;
    prepareGeometryChange();
    m_leftMargin = value + extra;
    if (relayout)
        updateFrame();
}

void ITextElementFrame::setBottomMargin(double value, double extra, bool relayout)
{
    if (value <= 0)
        return;
    prepareGeometryChange();
    m_bottomMargin = value + extra;
    if (relayout)
        updateFrame();
}

// Painting

void ITextElementFrame::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    // Nothing is drawn while a move, rotation or scale is in progress, so only the item itself is
    // seen changing.
    if (m_translating || m_rotating || m_scaling)
        return;
    paint(painter);
    drawHandles(painter);
}

void ITextElementFrame::paint(QPainter* painter)
{
    painter->save();
    QGraphicsTextItem* text = asTextItem(item());
    // Only exactly TextEditorInteraction counts as editing and gets the dotted pen. Any other flag
    // mix gets a solid pen.
    const bool editing = text && int(text->textInteractionFlags()) == EditorFlags;
    QPen pen(QColor(95, 177, 222), 2, editing ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const double hs = handleSize();
    // The rect starts after the handle band and margins, which puts it at m_framePosition in scene
    // terms.
    painter->drawRect(QRectF(hs + m_leftMargin, hs + m_topMargin, m_frameSize.width(), m_frameSize.height()));
    painter->restore();
}

void ITextElementFrame::drawHandles(QPainter* painter)
{
    // The handles are child buttons that paint themselves, so nothing is drawn here.
    Q_UNUSED(painter);
}

// Visibility, selection, lock

void ITextElementFrame::setFrameVisible(bool visible)
{
    // Showing saves the item's current cursor, even if the frame is already visible. Hiding
    // restores the saved cursor to the item.
    QGraphicsItem* attached = item();
    if (visible) {
        if (!isVisible())
            show();
        if (attached)
            m_savedItemCursor = attached->cursor();
    } else {
        hide();
        if (attached)
            attached->setCursor(m_savedItemCursor);
    }
}

bool ITextElementFrame::isFrameVisible()
{
    return isVisible();
}

void ITextElementFrame::setSelectedItems(QList<QGraphicsItem*> items, bool selected)
{
    // Selections of any size other than one are ignored, and the frame state is left as it is.
    if (items.size() != 1)
        return;
    setItems(items);
    auto* element = dynamic_cast<IElement*>(item());
    if (element && element->isLocked())
        lockItem();
    else
        unlockItem();
    setSelected(selected);
    setFrameVisible(m_selected);
}

void ITextElementFrame::setItems(QList<QGraphicsItem*> items)
{
    if (items.size() != 1)
        return;
    // The list is replaced before attachItem, which then only appends the item if it is missing.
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

// True for the frame itself or any of its non-null buttons.
bool ITextElementFrame::isFrameItem(QGraphicsItem* item)
{
    if (!item)
        return false;
    if (item == this)
        return true;
    const auto all = buttons();
    return std::any_of(all.cbegin(), all.cend(), [item](ITextFrameButton* button) { return button == item; });
}

QList<ITextFrameButton*> ITextElementFrame::buttons() const
{
    QList<ITextFrameButton*> all;
    // Fixed order; unset handles are skipped.
    for (ITextFrameButton* button : { m_rotationHandle, m_topLeftHandle, m_bottomRightHandle, m_topRightHandle,
             m_bottomLeftHandle, m_leftHandle, m_rightHandle, m_topHandle, m_bottomHandle, m_lockBadge }) {
        if (button)
            all.append(button);
    }
    return all;
}

ITextFrameButton* ITextElementFrame::lockBadge() const
{
    return m_lockBadge;
}

ITextFrameButton* ITextElementFrame::topLeftHandle() const
{
    return m_topLeftHandle;
}

ITextFrameButton* ITextElementFrame::topRightHandle() const
{
    return m_topRightHandle;
}

ITextFrameButton* ITextElementFrame::bottomLeftHandle() const
{
    return m_bottomLeftHandle;
}

ITextFrameButton* ITextElementFrame::bottomRightHandle() const
{
    return m_bottomRightHandle;
}

ITextFrameButton* ITextElementFrame::leftHandle() const
{
    return m_leftHandle;
}

ITextFrameButton* ITextElementFrame::rightHandle() const
{
    return m_rightHandle;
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

bool ITextElementFrame::isLocked() const
{
    return m_locked;
}

void ITextElementFrame::setLockState(bool locked)
{
    m_locked = locked;
    setHandleItemsVisible(!locked);
    m_lockBadge->setVisible(locked);
}

void ITextElementFrame::setHandleItemsVisible(bool visible)
{
    for (ITextFrameButton* button : buttons())
        button->setVisible(visible);
}

// Works through setHiddenByOpacity instead of setVisible. beginTransform and endTransform use it
// to hide and restore handles during a drag.
void ITextElementFrame::setHandlesShown(bool shown)
{
    for (ITextFrameButton* button : buttons())
        button->setHiddenByOpacity(!shown);
}

void ITextElementFrame::setLeftHandleEnabled(bool enabled)
{
    m_leftHandleEnabled = enabled;
}

void ITextElementFrame::setRightHandleEnabled(bool enabled)
{
    m_rightHandleEnabled = enabled;
}

// Sets both the frame state and the attached element's own flag.
void ITextElementFrame::lockItem()
{
    setLockState(true);
    if (auto* element = dynamic_cast<IElement*>(item()))
        element->setLocked(true);
}

void ITextElementFrame::unlockItem()
{
    setLockState(false);
    if (auto* element = dynamic_cast<IElement*>(item()))
        element->setLocked(false);
}

void ITextElementFrame::setJustAttached(bool attached)
{
    m_justAttached = attached;
}

bool ITextElementFrame::queryState()
{
    return false;
}

bool ITextElementFrame::isTextEditing()
{
    // Any of the selectable or editable bits counts, unlike the exact match in paint.
    if (!isTextItem())
        return false;
    QGraphicsTextItem* text = asTextItem(item());
    return text && (int(text->textInteractionFlags()) & EditingMask);
}

// Editing

void ITextElementFrame::enterTextEditor()
{
    QGraphicsTextItem* text = isTextItem() ? asTextItem(item()) : nullptr;
    if (!text)
        return;
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_savedItemCursor = text->cursor();
    QTextCursor cursor = text->textCursor();
    cursor.movePosition(QTextCursor::End);
    text->setTextCursor(cursor);
    text->setCursor(Qt::IBeamCursor);
    text->show();
    // The mouse is grabbed and released around setFocus.
    text->grabMouse();
    text->setFocus(Qt::OtherFocusReason);
    text->ungrabMouse();
    Q_EMIT sgEnterTextEditor();
}

// Empty text finishes editing without a signal. Non-empty text emits sgLeaveTextEditor only if it
// was still editing.
void ITextElementFrame::leaveTextEditor()
{
    ITextElement* text = textElement();
    if (!text)
        return;
    if (text->toPlainText().isEmpty()) {
        text->finishEditing();
        return;
    }
    if (text->isEditing()) {
        text->finishEditing();
        Q_EMIT sgLeaveTextEditor();
    }
}

// Unlike enterTextEditor, this keeps the current caret and does not save the item's cursor.
void ITextElementFrame::enterTextEditorAtClick()
{
    QGraphicsTextItem* text = isTextItem() ? asTextItem(item()) : nullptr;
    if (!text)
        return;
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    text->setCursor(Qt::IBeamCursor);
    text->setFocus(Qt::OtherFocusReason);
    Q_EMIT sgEnterTextEditor();
}

// Drags through the select tool

QGraphicsView* ITextElementFrame::boardView() const
{
    // Only the scene's first view is used, and null is returned when the frame is not in a scene
    // or has no views.
    const QGraphicsScene* shown = scene();
    return shown && !shown->views().isEmpty() ? shown->views().first() : nullptr;
}

QPointF ITextElementFrame::toScene(const QPointF& viewPoint) const
{
    QGraphicsView* view = boardView();
    if (!view)
        return viewPoint;
    // Maps a viewport point to scene coordinates with the inverse viewport transform. With no
    // view, the point is returned as is.
    return view->viewportTransform().inverted().map(viewPoint);
}

void ITextElementFrame::pressAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    // A locked frame ignores the press, and m_translating keeps its previous value.
    if (m_locked)
        return;
    m_translating = false;
    QGraphicsItem* attached = item();
    QGraphicsTextItem* text = asTextItem(attached);
    // Moving is armed only for text items that are not editing, or for non-text items of type
    // ReservedItem12. Other items are not moved.
    if ((isTextItem() && text && text->textInteractionFlags() == Qt::NoTextInteraction)
        || (attached && !isTextItem() && attached->type() == IElement::ReservedItem12)) {
        m_translating = true;
        m_transformPending = true;
    }
    // Points stay in view coordinates, and moveAt and releaseAt convert them.
    m_pressPoint = point;
    m_lastFramePoint = point;
}

void ITextElementFrame::moveAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    QGraphicsItem* attached = item();
    if (m_translating && attached) {
        // View points: the scene step follows the pointer at any zoom, pan and rotation.
        const QPointF d = toScene(point) - toScene(m_lastFramePoint);
        moveBy(d.x(), d.y());
        // The transform begins only on the first real move, so a press and release with no
        // movement emit no before/after signals.
        if (m_transformPending)
            beginTransform();
        attached->moveBy(d.x(), d.y());
        Q_EMIT sgTransformChanging();
    }
    m_lastFramePoint = point;
}

void ITextElementFrame::releaseAt(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    // Every release ends the move and refits the frame. endTransform does nothing if no move
    // began.
    m_translating = false;
    m_widthOnly = false;
    updateFrame();
    endTransform();
    QGraphicsItem* attached = item();
    if (!attached)
        return;
    QGraphicsTextItem* text = asTextItem(attached);
    // The first release after attaching only sets the item's cursor, so it never enters editing.
    if (m_justAttached) {
        m_justAttached = false;
        if (isTextItem()) {
            if (text && text->textInteractionFlags() == Qt::NoTextInteraction)
                attached->setCursor(moveCursor());
            else
                attached->setCursor(Qt::IBeamCursor);
        } else if (attached->type() == IElement::ReservedItem12) {
            attached->setCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (!isTextItem() || !text || text->textInteractionFlags() != Qt::NoTextInteraction)
        return;
    const QPointF moved = point - m_pressPoint;
    // A click is a Manhattan distance in view pixels below ClickDistance. For example, a move of
    // (1,1) gives 2 and counts, while (2,1) gives 3 and does not.
    if (std::abs(moved.x()) + std::abs(moved.y()) >= ClickDistance)
        return;
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    const QPointF inItem = text->mapFromScene(toScene(point));
    // A fuzzy hit gives the nearest text position, and negative results are raised to 0 before the
    // caret is placed.
    const int position = text->document()->documentLayout()->hitTest(inItem, Qt::FuzzyHit);
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(std::max(position, 0));
    text->setTextCursor(cursor);
    text->setFocus(Qt::OtherFocusReason);
    text->setCursor(Qt::IBeamCursor);
    Q_EMIT sgEnterTextEditor();
    // Reports the format at the new caret at once.
    onCursorPositionChanged();
}

QWidget* ITextElementFrame::widget()
{
    return nullptr;
}

// Always NoHit; hits are found through shape() and the buttons instead.
int ITextElementFrame::hitTest(const QPoint& point)
{
    Q_UNUSED(point);
    return NoHit;
}

// Handle drags

void ITextElementFrame::inputMousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // sender() identifies the button. A null sender would match an unset rotation handle, so the
    // rotation test also requires a non-null sender.
    QObject* from = sender();
    if (from == m_topLeftHandle) {
        if (m_translationHandleEnabled) {
            // The top-left handle acts as the move handle and grabs the mouse so the moves keep
            // coming to it.
            m_topLeftHandle->grabMouse();
            m_translating = true;
        }
        m_transformPending = true;
    } else if (from && from == m_rotationHandle) {
        if (m_rotationHandleEnabled)
            m_rotating = true;
        // m_transformPending is set even when that kind of handle is disabled.
        m_transformPending = true;
    } else if (from == m_bottomRightHandle || from == m_topRightHandle || from == m_bottomLeftHandle) {
        if (m_scaleHandleEnabled)
            m_scaling = true;
        m_transformPending = true;
    } else if (from == m_leftHandle || from == m_rightHandle) {
        // A disabled side handle returns before the press point is recorded.
        if (!(from == m_leftHandle ? m_leftHandleEnabled : m_rightHandleEnabled))
            return;
        m_scaling = true;
        m_widthOnly = true;
        m_widthDragActive = true;
        m_transformPending = true;
    }
    m_pressPoint = event->scenePos();
    m_lastHandlePoint = event->scenePos();
}

void ITextElementFrame::inputMouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QObject* from = sender();
    const QPointF p = event->scenePos();
    // Deltas are taken from the previous move, not the press, because m_lastHandlePoint advances
    // at the end of every move.
    const QPointF last = m_lastHandlePoint;
    QGraphicsItem* attached = item();
    const double w = m_contentWidth;
    const double h = m_contentHeight;
    const float dx = float(p.x()) - float(last.x());
    const float dy = float(p.y()) - float(last.y());
    if (!attached) {
        m_lastHandlePoint = p;
        return;
    }
    if (from == m_leftHandle || from == m_rightHandle) {
        if (m_transformPending)
            beginTransform();
        if (isTextItem()) {
            // Width changes by the pointer delta and height stays the same. For example, with w
            // 100 and the left handle dragged by dx -10, newWidth is 110.
            const double newWidth = std::max(from == m_leftHandle ? w - dx : w + dx, MinimumSide);
            const double newHeight = std::max(h, MinimumSide);
            setSize(newWidth, newHeight);
            if (auto* resizable = dynamic_cast<IResizableItem*>(attached))
                resizable->resizeTo(QSizeF(newWidth, newHeight));
            // Dragging the left handle moves the item by the width change, for example -10 for 100
            // to 110, so the right edge stays put.
            if (from == m_leftHandle)
                attached->moveBy(float(w) - float(newWidth), 0);
        }
        Q_EMIT sgTransformChanging();
    } else if (from == m_topLeftHandle) {
        if (m_transformPending)
            beginTransform();
        attached->moveBy(p.x() - last.x(), p.y() - last.y());
        Q_EMIT sgTransformChanging();
    } else if (from && from == m_rotationHandle) {
        const QPointF c = m_rotationHandle->mapFromScene(sceneBoundingRect().center());
        const QPointF from2 = m_rotationHandle->mapFromScene(last);
        const QPointF to2 = m_rotationHandle->mapFromScene(p);
        // QLineF angles run counter-clockwise while rotation runs clockwise on screen. Subtracting
        // the angle turns the item with the pointer around its own bounding-rect centre.
        const double angle = QLineF(from2, c).angleTo(QLineF(to2, c));
        if (m_transformPending)
            beginTransform();
        attached->setTransformOriginPoint(attached->boundingRect().center());
        attached->setRotation(attached->rotation() - angle);
        Q_EMIT sgTransformChanging();
    } else if (from == m_bottomRightHandle || from == m_bottomLeftHandle || from == m_topRightHandle) {
        QSizeF next;
        QPointF anchor;
        // The corner opposite the dragged handle is recorded so it can be put back after scaling.
        const QRectF before = attached->sceneBoundingRect();
        if (from == m_bottomRightHandle) {
            next = QSizeF(w + dx, h + dy);
            anchor = before.topLeft();
        } else if (from == m_bottomLeftHandle) {
            next = QSizeF(w - dx, h + dy);
            anchor = before.topRight();
        } else {
            next = QSizeF(w + dx, h - dy);
            anchor = before.bottomLeft();
        }
        next = clampSize(next);
        // The factor is uniform, the mean of the width and height ratios. For example, w 100 and h
        // 50 with a target of 120x50 give s = (1.2 + 1) / 2 = 1.1.
        const double s = (next.width() / w + next.height() / h) / 2;
        setSize(next.width(), next.height());
        const QPointF c = sceneBoundingRect().center();
        if (m_transformPending)
            beginTransform();
        QTransform t = attached->transform();
        t.translate(c.x(), c.y());
        t.scale(s, s);
        t.translate(-c.x(), -c.y());
        attached->setTransform(t);
        Q_EMIT sgTransformChanging();
        const QRectF after = attached->sceneBoundingRect();
        QPointF now;
        if (from == m_bottomRightHandle)
            now = after.topLeft();
        else if (from == m_bottomLeftHandle)
            now = after.topRight();
        else
            now = after.bottomLeft();
        // The scale pivots on the frame's centre, so the item is shifted until the recorded corner
        // is back where it was.
        attached->moveBy(anchor.x() - now.x(), anchor.y() - now.y());
    }
    m_lastHandlePoint = p;
}

void ITextElementFrame::inputMouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    Q_UNUSED(event);
    QObject* from = sender();
    // The top-left handle finishes only if the press started a move, and it then returns the item
    // to editing.
    if (from == m_topLeftHandle) {
        if (m_translating) {
            m_translating = false;
            m_topLeftHandle->ungrabMouse();
            updateFrame();
            endTransform();
            enterTextEditorAtClick();
        }
    } else if ((from && from == m_rotationHandle) || from == m_bottomRightHandle) {
        if (from == m_bottomRightHandle)
            m_scaling = false;
        m_rotating = false;
        // The second endTransform call returns at once, because the first one clears
        // m_transformInProgress.
        endTransform();
        updateFrame();
        endTransform();
        setHandlesShown(true);
        enterTextEditorAtClick();
    } else if (from == m_leftHandle) {
        m_scaling = false;
        m_widthDragActive = false;
        updateFrame();
        endTransform();
        setHandlesShown(true);
        enterTextEditorAtClick();
    } else if (from == m_rightHandle || from == m_topRightHandle || from == m_bottomLeftHandle) {
        m_scaling = false;
        m_widthDragActive = false;
        endTransform();
        updateFrame();
        setHandlesShown(true);
        enterTextEditorAtClick();
    } else if (from == m_lockBadge) {
        if (m_locked)
            unlockItem();
    }
    update();
}

void ITextElementFrame::beginTransform()
{
    // Clears the pending flag so only the first move of a drag emits sgTransformBeforeChanged,
    // then hides the handles.
    m_transformPending = false;
    m_transformInProgress = true;
    setItemsDragged(true);
    Q_EMIT sgTransformBeforeChanged();
    update();
    setHandlesShown(false);
}

void ITextElementFrame::endTransform()
{
    // Only runs after a beginTransform. It emits the set of held items and clears the in-progress
    // flag.
    if (!m_transformInProgress)
        return;
    setHandlesShown(true);
    setItemsDragged(false);
    Q_EMIT sgTransformAfterChanged(QSet<QGraphicsItem*>(m_items.cbegin(), m_items.cend()));
    m_transformInProgress = false;
}

void ITextElementFrame::setItemsDragged(bool dragged)
{
    for (QGraphicsItem* held : qAsConst(m_items)) {
        // Other text items share the element type; only the editable text is drawn live while dragged.
        if (auto* text = dynamic_cast<ITextElement*>(held))
            text->setBeingDragged(dragged);
    }
}

bool ITextElementFrame::gestureEvent(QGestureEvent* event)
{
    // Non-pinch events return false, leaving them to the caller. A locked frame ignores the pinch
    // but reports it as handled.
    auto* pinch = event ? static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture)) : nullptr;
    if (!pinch)
        return false;
    if (m_locked) {
        event->ignore();
        return true;
    }
    // Keeps onDocumentSizeChanged from refitting the frame while the pinch runs.
    m_widthDragActive = true;
    QGraphicsItem* attached = item();
    if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
        if (!m_scaling) {
            m_scaling = true;
            update();
            setHandlesShown(false);
        }
        // lastScaleFactor is the change since the previous update, so each step multiplies the
        // item's existing transform.
        const double f = pinch->lastScaleFactor();
        if (attached) {
            const QRectF r = attached->sceneBoundingRect();
            if (m_transformPending)
                beginTransform();
            const double fw = f * r.width();
            const double fh = f * r.height();
            // A step is applied only if both scaled sides stay at or above MinimumSide. For
            // example, a 30-wide item with f 0.5 would give 15, so that step is skipped.
            if (qFuzzyCompare(std::max(fw, MinimumSide), fw) && qFuzzyCompare(std::max(fh, MinimumSide), fh)) {
                QTransform t = attached->transform();
                t.translate(r.center().x(), r.center().y());
                t.scale(f, f);
                t.translate(-r.center().x(), -r.center().y());
                attached->setTransform(t);
                // Shifts the item so its scene centre returns to where it was before the step.
                const QPointF shift = r.center() - attached->sceneBoundingRect().center();
                attached->moveBy(shift.x(), shift.y());
                Q_EMIT sgTransformChanging();
            }
        }
    }
    const Qt::GestureState state = pinch->state();
    if ((state == Qt::GestureUpdated || state == Qt::GestureFinished) && attached)
        updateFrame();
    if (state == Qt::GestureStarted) {
        m_widthDragActive = true;
        m_transformPending = true;
    }
    // Clears all drag flags, shows the frame and closes the transform.
    if (state == Qt::GestureFinished) {
        if (m_rotating || m_scaling) {
            setHandlesShown(true);
            update();
        }
        m_rotating = m_scaling = m_translating = false;
        m_widthDragActive = false;
        setFrameVisible(true);
        endTransform();
    }
    return true;
}

// Document and cursor

void ITextElementFrame::onDocumentSizeChanged()
{
    // During width drags and pinches the drag sets the size itself, so layout size changes are
    // ignored.
    if (!m_widthDragActive)
        updateFrame();
}

// Emits the character format and block alignment at the caret. Nothing happens unless an
// ITextElement is attached.
void ITextElementFrame::onCursorPositionChanged()
{
    ITextElement* text = textElement();
    if (!text)
        return;
    const QTextCursor cursor = text->textCursor();
    const QTextCharFormat format = cursor.charFormat();
    Q_EMIT sgFontChanged(format.font());
    Q_EMIT sgBackgroundChanged(format.background().color());
    Q_EMIT sgForegoundChanged(format.foreground().color());
    const int alignment = int(cursor.blockFormat().alignment());
    // An alignment of 0, meaning none is set, is reported as AlignLeft.
    Q_EMIT sgAlignmentChanged(Qt::Alignment(alignment == 0 ? int(Qt::AlignLeft) : alignment));
}
