/*
 * The selection tool. A press clears the previous press and finds the item under the point: a text
 * element gets the scene element frame attached and the press forwarded, the frame itself takes
 * the press, the frame's buttons are left to themselves, and anything else hides both frames.
 * Moves reach the frame only while the frame or a text element is pressed; a release finishes
 * that, shows and selects the frame around the text, and forgets the press. pressedItem,
 * pressedTextObject, pressedOnItem and framePressed carry one press across these calls.
 */
#include "board/paths/ISelectorPathMode.h"

#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IElement.h"
#include "board/IElementFrame.h"
#include "board/ISceneElementFrame.h"

#include <QGraphicsItem>
#include <QGraphicsObject>

ISelectorPathMode::ISelectorPathMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , pressedItem(nullptr)
    , pressedOnItem(false)
    , framePressed(false)
{
}

ISelectorPathMode::~ISelectorPathMode() = default;

void ISelectorPathMode::press(IDeviceEvent* event)
{
    if (!event)
        return;
    IMode::press(event);
    if (IBoardState* state = boardState())
        state->setDrawing(true);
    // Every press starts from no pressed item.
    forgetPress();
    if (!m_view || !m_view->currentSlide())
        return;
    ISceneElementFrame* tf = m_view->sceneElementFrame();
    const QPointF point = event->point();
    pressedItem = m_view->sceneItemAt(point);
    IElementFrame* ef = m_view->elementFrame();

    // Only a text element that is part of neither frame is taken for editing or dragging.
    if (pressedItem && pressedItem->type() == IElement::TextItem && !(ef && ef->isFrameItem(pressedItem))
        && !tf->isFrameItem(pressedItem)) {
        pressedTextObject = pressedItem->toGraphicsObject();
        auto* element = dynamic_cast<IElement*>(pressedItem);
        const bool locked = element && element->isLocked();
        // A locked text element keeps the element frame as it is.
        if (ef && !locked) {
            ef->setFrameVisible(false);
            ef->setItemsGrouped(false);
        }
        if (!tf->isFrameVisible() || tf->item() != pressedItem)
            tf->setJustAttached(true);
        tf->attachItem(pressedItem);
        // Hidden while the element is dragged; shown again on release.
        if (!tf->isTextEditing() && !locked)
            tf->setFrameVisible(false);
        tf->setSelected(false);
        tf->pressAt(point, Qt::NoModifier);
        pressedOnItem = true;
        return;
    }

    if (pressedItem && pressedItem == dynamic_cast<QGraphicsItem*>(tf)) {
        framePressed = true;
        tf->pressAt(point, Qt::NoModifier);
        return;
    }
    // The frame's buttons handle their own presses.
    if (tf->isFrameItem(pressedItem))
        return;
    // A press on empty space hides and ungroups both frames and leaves text editing.
    if (ef) {
        ef->setFrameVisible(false);
        ef->setItemsGrouped(false);
    }
    tf->setFrameVisible(false);
    tf->setItemsGrouped(false);
    tf->leaveTextEditor();
}

void ISelectorPathMode::move(IDeviceEvent* event)
{
    if (!event)
        return;
    IMode::move(event);
    if (!m_view || !m_view->currentSlide())
        return;
    // Moves pass to the frame only while the frame or a text element is pressed.
    if (framePressed || (pressedOnItem && pressedText()))
        m_view->sceneElementFrame()->moveAt(event->point(), Qt::NoModifier);
}

void ISelectorPathMode::release(IDeviceEvent* event)
{
    if (!event)
        return;
    IMode::release(event);
    if (IBoardState* state = boardState())
        state->setDrawing(false);
    if (m_view && m_view->currentSlide()) {
        ISceneElementFrame* tf = m_view->sceneElementFrame();
        if (framePressed) {
            framePressed = false;
            tf->releaseAt(event->point(), Qt::NoModifier);
        }
        // After a text press the frame is shown again and selected.
        if (pressedText()) {
            tf->releaseAt(event->point(), Qt::NoModifier);
            tf->setFrameVisible(true);
            tf->setSelected(true);
        }
    }
    // A release may come without a press of its own (a pan begun on the margin): it must never act
    // on an element pressed before, which may since be cleared, deleted or freed.
    forgetPress();
}

QCursor ISelectorPathMode::cursor()
{
    return QCursor(Qt::ArrowCursor);
}

void ISelectorPathMode::activate()
{
    IMode::activate();
    if (m_view)
        m_view->setViewCursor(Qt::ArrowCursor);
}

void ISelectorPathMode::deactivate()
{
    IMode::deactivate();
    // Leaving the tool forgets the press and hides the frames on the current slide.
    forgetPress();
    if (m_view && m_view->currentSlide())
        m_view->hideFrames();
}

bool ISelectorPathMode::isSelectionTool() const
{
    return true;
}

QGraphicsItem* ISelectorPathMode::pressedText() const
{
    // pressedItem counts as pressed text only while pressedTextObject is still set.
    return pressedTextObject ? pressedItem : nullptr;
}

void ISelectorPathMode::forgetPress()
{
    pressedItem = nullptr;
    pressedTextObject.clear();
    pressedOnItem = false;
    framePressed = false;
}
