/*
 * A text tool. A press marks the board as drawing. On release, a new text element is placed at the
 * release point in the current slide, selected in the view's frame and put straight into editing.
 * m_pressed gates move and release, so a release without an accepted press does nothing. activate
 * swaps in an I-beam view cursor, and deactivate restores the saved one.
 */
#include "board/text/ITextMode.h"

#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/ISceneElementFrame.h"
#include "board/ISlide.h"
#include "board/text/ITextElement.h"

namespace {

// Defaults given to every element this tool creates.
const QString NewTextFamily = QStringLiteral("Arial");
constexpr double NewTextPointSize = 24;
constexpr double NewTextWidth = 500;

} // namespace

ITextMode::ITextMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_toolEnabled(true)
    , m_pressed(false)
{
}

void ITextMode::press(IDeviceEvent* event)
{
    // A disabled tool ignores presses, and because m_pressed then stays false, the matching
    // release is ignored too.
    if (!m_toolEnabled || !event)
        return;
    if (IBoardState* state = boardState())
        state->setDrawing(true);
    IMode::press(event);
    m_pressed = true;
}

void ITextMode::move(IDeviceEvent* event)
{
    Q_UNUSED(event);
    if (!m_pressed)
        return;
    if (IBoardState* state = boardState())
        state->setDrawing(true);
}

void ITextMode::release(IDeviceEvent* event)
{
    if (!m_pressed || !event)
        return;
    m_pressed = false;
    IMode::release(event);
    IBoardState* state = boardState();
    if (state)
        state->setDrawing(false);
    ISlide* slide = m_view ? m_view->currentSlide() : nullptr;
    if (!slide)
        return;

    auto* text = new ITextElement;
    text->setFontFamily(NewTextFamily);
    text->setFontPointSize(NewTextPointSize);
    text->setFittedTextWidth(NewTextWidth);
    // The device point is rounded to whole view pixels before mapping, e.g. (10.6, 4.2) becomes
    // (11, 4).
    const QPoint viewPoint(qRound(event->point().x()), qRound(event->point().y()));
    text->setPos(m_view->mapToScene(viewPoint));
    if (state) {
        QColor color = state->inkColor();
        // The ink opacity becomes the alpha of the new text's colour.
        color.setAlpha(state->inkOpacity());
        text->setDefaultTextColor(color);
    }
    // Upright on a turned board.
    text->setRotation(text->rotation() - m_view->rotation());
    slide->addElement(text, false);

    // Selecting the single new item makes the frame wrap it before editing begins.
    ISceneElementFrame* frame = m_view->sceneElementFrame();
    frame->setSelectedItems(QList<QGraphicsItem*> { text }, true);
    // The frame grabs the mouse and moves the focus: none of that may finish the fresh edit.
    text->setEndEditOnFocusOut(false);
    frame->enterTextEditor();
    text->setEndEditOnFocusOut(true);
    if (state)
        state->setEditingTextItem(text);
    // Focus comes last, so keystrokes go to the new text once the edit has begun.
    text->setFocus(Qt::OtherFocusReason);
}

void ITextMode::activate()
{
    IMode::activate();
    if (!m_view)
        return;
    // Saved so that deactivate can put back whatever cursor the view had.
    m_savedCursor = m_view->cursor();
    m_view->setViewCursor(Qt::IBeamCursor);
}

void ITextMode::deactivate()
{
    IMode::deactivate();
    if (!m_view)
        return;
    m_view->setViewCursor(m_savedCursor);
    ISlide* slide = m_view->currentSlide();
    ISceneElementFrame* frame = slide ? slide->sceneElementFrame() : nullptr;
    if (!frame)
        return;
    frame->leaveTextEditor();
    frame->setFrameVisible(false);
}

void ITextMode::setToolEnabled(bool enabled)
{
    m_toolEnabled = enabled;
}

bool ITextMode::isToolEnabled() const
{
    return m_toolEnabled;
}
