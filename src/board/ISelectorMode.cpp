/*
 * Turns pointer press, move and release on the board into click selection through the view's
 * element frame and text frame. A press resolves the item under the point to its ink stroke. It
 * then either clears the frames (empty board, a frame's own item, or Ctrl held) or hands the item
 * to one frame and sets the flags that move and release follow. Move drags whichever frame holds
 * the item, first replacing the stored item with its enclosing group element; release shows that
 * frame around it, selected. The flags last from one press to its release, and deactivate clears
 * them.
 */
#include "board/ISelectorMode.h"

#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IElement.h"
#include "board/IElementFrame.h"
#include "board/ISceneElementFrame.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsTextItem>
#include <QGuiApplication>

ISelectorMode::ISelectorMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_pressedItem(nullptr)
    , m_pressedOnElement(false)
    , m_ctrlHeld(false)
    , m_selectOnRelease(false)
    , m_frameDragging(false)
    , m_singleText(false)
{
}

void ISelectorMode::press(IDeviceEvent* event)
{
    if (!event || !m_view || !currentSlide())
        return;
    IMode::press(event);
    if (QEvent* source = event->event())
        source->setAccepted(false);
    boardState()->setDrawing(true);
    m_selectOnRelease = false;
    m_ctrlHeld = modifiersOf(event).testFlag(Qt::ControlModifier);
    // A hit on an ink segment is replaced by the ink element above it, so the whole stroke is what
    // gets framed and dragged.
    m_pressedItem = inkOwnerOf(m_view->sceneItemAt(event->point()));

    QGraphicsItem* item = m_pressedItem;
    // Only elements are framed: the camera picture and the tools' own items count as empty board.
    const bool onElement = item && IBoard::isBoardElement(item) && item->type() != IElement::ReservedItem12;
    // Ctrl held, a press off any element, or a press on an item of either frame goes to
    // pressOnFrameOrEmpty, which drags or hides frames but with Ctrl leaves everything as it is.
    if (m_ctrlHeld || !onElement || m_view->elementFrame()->isFrameItem(item)
        || m_view->sceneElementFrame()->isFrameItem(item)) {
        pressOnFrameOrEmpty(event);
        return;
    }
    pressOnElement(event);
}

void ISelectorMode::move(IDeviceEvent* event)
{
    if (!event || !m_view || !currentSlide())
        return;
    IMode::move(event);
    // A drag of the text frame itself, started in pressOnFrameOrEmpty, follows the point in scene
    // coordinates.
    if (m_frameDragging)
        m_view->sceneElementFrame()->moveAt(event->point(), Qt::NoModifier);
    if (!m_pressedOnElement)
        return;
    // The stored item becomes its enclosing group element, so release acts on the group too: a
    // stroke inside a ReservedItem14 is replaced by that ReservedItem14.
    m_pressedItem = topLevelElementOf(m_pressedItem);
    if (isSelectableElement(m_pressedItem)) {
        if (m_selectOnRelease)
            m_view->elementFrame()->moveAt(framePoint(event), modifiersOf(event));
    } else if (m_pressedItem->type() == IElement::TextItem || m_pressedItem->type() == QGraphicsTextItem::Type) {
        // Only TextItem and plain QGraphicsTextItem types drag the text frame; the other types
        // that isSelectableElement refuses get no move.
        m_view->sceneElementFrame()->moveAt(event->point(), Qt::NoModifier);
    }
}

void ISelectorMode::release(IDeviceEvent* event)
{
    if (!event || !m_view || !currentSlide())
        return;
    IMode::release(event);
    boardState()->setDrawing(false);
    ISceneElementFrame* textFrame = m_view->sceneElementFrame();
    // The text frame's own drag ends first, whatever the press hit.
    if (m_frameDragging) {
        m_frameDragging = false;
        textFrame->releaseAt(event->point(), Qt::NoModifier);
    }
    // Only the release of a press this tool saw selects: a stray one (another device, or after a
    // tool switch) must not frame an item that may have gone since.
    if (m_selectOnRelease && m_pressedOnElement && !m_view->isReservedItem(m_pressedItem)) {
        IElementFrame* frame = m_view->elementFrame();
        if (isSelectableElement(m_pressedItem))
            frame->releaseAt(framePoint(event), modifiersOf(event));
        else if (isTextItem(m_pressedItem))
            textFrame->releaseAt(event->point(), Qt::NoModifier);
        // m_singleText is worked out again because move may have swapped the stored item for its
        // group element.
        isSingleTextItem({ m_pressedItem });
        if (m_singleText) {
            textFrame->setFrameVisible(true);
            textFrame->setSelected(true);
        } else {
            frame->setSelectedItems({ m_pressedItem }, true);
            frame->setFrameVisible(true);
            frame->setSelected(true);
        }
    }
    // m_selectOnRelease stays set; clearing m_pressedOnElement is enough to stop a later release
    // from selecting, and the next press clears the other flag.
    m_ctrlHeld = false;
    m_pressedOnElement = false;
}

QCursor ISelectorMode::cursor()
{
    return QCursor(Qt::ArrowCursor);
}

void ISelectorMode::activate()
{
    IMode::activate();
    if (m_view)
        m_view->setViewCursor(QCursor(Qt::ArrowCursor));
}

void ISelectorMode::deactivate()
{
    // A drag under way ends here: its release will go to the next tool.
    m_frameDragging = false;
    m_pressedOnElement = false;
    m_selectOnRelease = false;
    m_ctrlHeld = false;
    // With no current slide the frames are left as they are.
    if (m_view && currentSlide())
        m_view->hideFrames();
    IMode::deactivate();
}

// Walks up from a PolygonInkItem to its nearest InkItem ancestor; a segment free in the scene,
// with no such ancestor, is returned itself, and any other type is returned at once.
QGraphicsItem* ISelectorMode::inkOwnerOf(QGraphicsItem* item)
{
    if (!item || item->type() != IElement::PolygonInkItem)
        return item;
    for (QGraphicsItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->type() == IElement::InkItem)
            return parent;
    }
    return item;
}

// Climbs only through InkItem parents and stops at the first parent of type ReservedItem14.
// Example: a segment under an InkItem under a ReservedItem14 gives the ReservedItem14; a segment
// whose parent has any other type gives the segment; null gives null.
QGraphicsItem* ISelectorMode::topLevelElementOf(QGraphicsItem* item)
{
    while (item) {
        QGraphicsItem* parent = item->parentItem();
        if (parent && parent->type() == IElement::ReservedItem14)
            return parent;
        if (!parent || parent->type() != IElement::InkItem)
            return item;
        item = parent;
    }
    return item;
}

bool ISelectorMode::isSelectableElement(QGraphicsItem* item) const
{
    // The three types below are the text types of isTextItem other than QGraphicsTextItem::Type,
    // which is left to IBoard::isBoardElement.
    if (!item || (m_view && m_view->isReservedItem(item)))
        return false;
    const int type = item->type();
    if (type == IElement::ReservedItem10 || type == IElement::TextItem || type == IElement::ReservedItem12)
        return false;
    return IBoard::isBoardElement(item);
}

// ReservedItem10 and ReservedItem12 count as text here, so a single one of them goes to the text
// frame.
bool ISelectorMode::isTextItem(const QGraphicsItem* item)
{
    if (!item)
        return false;
    const int type = item->type();
    return type == IElement::ReservedItem10 || type == IElement::TextItem || type == IElement::ReservedItem12
        || type == QGraphicsTextItem::Type;
}

QGraphicsItem* ISelectorMode::pressedItem() const
{
    return m_pressedItem;
}

QPointF ISelectorMode::framePoint(const IDeviceEvent* event) const
{
    // The point is rounded to whole pixels before mapping; without a frame widget the global point
    // is returned.
    const QPoint global = m_view->viewport()->mapToGlobal(event->point().toPoint());
    QWidget* frame = m_view->elementFrame()->widget();
    return frame ? QPointF(frame->mapFromGlobal(global)) : QPointF(global);
}

Qt::KeyboardModifiers ISelectorMode::modifiersOf(const IDeviceEvent* event)
{
    // The device record keeps only the QEvent part of the mouse event; the application's
    // modifier state is the one of the mouse event being delivered.
    if (!event->event() || event->isTouch())
        return Qt::NoModifier;
    return QGuiApplication::keyboardModifiers();
}

// Sets m_singleText instead of returning it: true only for a list of exactly one text item, so an
// empty list gives false.
void ISelectorMode::isSingleTextItem(const QList<QGraphicsItem*>& items)
{
    m_singleText = items.size() == 1 && isTextItem(items.first());
}

void ISelectorMode::pressOnFrameOrEmpty(const IDeviceEvent* event)
{
    ISceneElementFrame* textFrame = m_view->sceneElementFrame();
    QGraphicsItem* item = m_pressedItem;
    // A press on the text frame itself starts dragging it; move and release forward the point
    // until release ends the drag.
    if (item && item == dynamic_cast<QGraphicsItem*>(textFrame)) {
        m_frameDragging = true;
        textFrame->pressAt(event->point(), Qt::NoModifier);
        return;
    }
    // A press on any other item the text frame reports as its own changes nothing.
    if (item && textFrame->isFrameItem(item))
        return;
    if (m_ctrlHeld)
        return;
    // From here the press is on empty board or on an element frame item: both frames are hidden
    // and ungrouped and text editing ends.
    IElementFrame* frame = m_view->elementFrame();
    frame->setFrameVisible(false);
    frame->setItemsGrouped(false);
    textFrame->setFrameVisible(false);
    textFrame->setItemsGrouped(false);
    textFrame->leaveTextEditor();
}

void ISelectorMode::pressOnElement(const IDeviceEvent* event)
{
    IElementFrame* frame = m_view->elementFrame();
    ISceneElementFrame* textFrame = m_view->sceneElementFrame();
    QGraphicsItem* item = m_pressedItem;
    // Anything but a single text item goes to the element frame, which stays hidden during the
    // press and is shown on release.
    isSingleTextItem({ item });
    if (!m_singleText) {
        textFrame->setFrameVisible(false);
        frame->setItems({ item });
        frame->setFrameVisible(false);
        frame->pressAt(framePoint(event), Qt::NoModifier);
    } else {
        // A locked text leaves the element frame as it is and does not hide the text frame.
        const bool locked = isElementLocked(dynamic_cast<IElement*>(item));
        if (!locked) {
            frame->setFrameVisible(false);
            frame->setItemsGrouped(false);
        }
        // A second press on the text the visible frame already holds reattaches it without the
        // just-attached mark, so its release is not limited to setting the cursor.
        if (textFrame->isFrameVisible() && textFrame->item() == item) {
            textFrame->attachItem(item);
        } else {
            // The coming release only selects the text; it does not start editing.
            textFrame->setJustAttached(true);
            textFrame->attachItem(item);
        }
        // While editing, the text frame stays shown; otherwise it stays hidden until release.
        if (!textFrame->isTextEditing() && !locked)
            textFrame->setFrameVisible(false);
        textFrame->setSelected(false);
        textFrame->pressAt(event->point(), Qt::NoModifier);
    }
    // Texts and other elements both set the two flags that move and release require.
    m_selectOnRelease = true;
    m_pressedOnElement = true;
}
