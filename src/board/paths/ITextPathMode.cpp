#include "board/paths/ITextPathMode.h"

#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/ISceneElementFrame.h"
#include "board/ISlide.h"
#include "board/paths/ITextPathElement.h"
#include "board/text/ITextElement.h"

namespace {

const QString EditorFamily = QStringLiteral("Arial");
constexpr double EditorPointSize = 24;
constexpr double EditorWidth = 500;
// From the editor's top-left to the left end of the first baseline, whatever the font size.
const QPointF BaselineOffset(2.0, 39.0);

QColor inkWithOpacity(const IBoardState* state)
{
    QColor color = state->inkColor();
    color.setAlpha(state->inkOpacity());
    return color;
}

} // namespace

ITextPathMode::ITextPathMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_pressed(false)
{
}

ITextPathMode::~ITextPathMode() = default;

void ITextPathMode::press(IDeviceEvent* event)
{
    if (!event)
        return;
    if (IBoardState* state = boardState())
        state->setDrawing(true);
    commitText();
    IMode::press(event);
    m_pressed = true;
}

void ITextPathMode::move(IDeviceEvent* event)
{
    Q_UNUSED(event);
    if (!m_pressed)
        return;
    if (IBoardState* state = boardState())
        state->setDrawing(true);
}

void ITextPathMode::release(IDeviceEvent* event)
{
    if (!m_pressed || !event || !m_view)
        return;
    // A later release without a press of its own opens nothing.
    m_pressed = false;
    ITextElement* editor = editorOnCurrentSlide();
    if (!editor)
        return;
    IBoardState* state = boardState();
    if (state) {
        state->setDrawing(false);
        editor->setDefaultTextColor(inkWithOpacity(state));
    }
    editor->setSelectionBackground(QColor(0, 0, 0, 0));
    const QPoint viewPoint(qRound(event->point().x()), qRound(event->point().y()));
    editor->setPos(m_view->mapToScene(viewPoint));
    editor->setFittedTextWidth(EditorWidth);
    editor->setPlainText(QString());

    ISceneElementFrame* frame = m_view->sceneElementFrame();
    frame->setSelectedItems(QList<QGraphicsItem*> { editor }, true);
    // The frame grabs the mouse and moves the focus: none of that may end the fresh edit.
    editor->setEndEditOnFocusOut(false);
    frame->enterTextEditor();
    editor->setEndEditOnFocusOut(true);
}

void ITextPathMode::activate()
{
    IMode::activate();
    if (!m_view)
        return;
    m_savedCursor = m_view->cursor();
    m_view->setViewCursor(Qt::IBeamCursor);
}

void ITextPathMode::deactivate()
{
    IMode::deactivate();
    if (m_view)
        m_view->setViewCursor(m_savedCursor);
    finishInput();
}

void ITextPathMode::finishInput()
{
    if (!m_editor)
        return;
    commitText();
    m_editor->hide();
    auto* slide = qobject_cast<ISlide*>(m_editor->scene());
    if (!slide && m_view)
        slide = m_view->currentSlide();
    if (ISceneElementFrame* frame = slide ? slide->sceneElementFrame() : nullptr) {
        frame->leaveTextEditor();
        frame->setFrameVisible(false);
    }
}

void ITextPathMode::commitText()
{
    if (!m_editor || !m_view)
        return;
    const QString typed = m_editor->toPlainText();
    // Text typed into an editor taken off every slide (cleared) goes with it.
    auto* slide = qobject_cast<ISlide*>(m_editor->scene());
    if (typed.isEmpty() || !slide)
        return;
    // Emptied at once: a second commit (leaving the tool, then pressing again) adds nothing.
    m_editor->setPlainText(QString());

    auto* element = new ITextPathElement;
    element->setTextPos(m_editor->pos() + BaselineOffset);
    element->setVisible(true);
    if (IBoardState* state = boardState()) {
        element->setAlpha(state->inkOpacity());
        element->setColor(state->inkColor());
    }
    element->setFont(m_editor->font());
    element->setText(typed);
    // Text outside the camera picture is never shown.
    const QRectF inside = element->boundingRect() & m_view->backgroundRect();
    const QRect kept(qRound(inside.left()), qRound(inside.top()), qRound(inside.width()), qRound(inside.height()));
    const QRegion outside = element->region() - QRegion(kept);
    if (!outside.isEmpty())
        element->addErasedRegion(outside);
    slide->addElement(element, false);
}

ITextElement* ITextPathMode::editor() const
{
    return m_editor.data();
}

ITextElement* ITextPathMode::editorOnCurrentSlide()
{
    ISlide* slide = m_view->currentSlide();
    if (!slide)
        return nullptr;
    if (m_editor && m_editor->scene() == slide)
        return m_editor;
    // Freed, cleared off the slide, or left on another slide where typing would go unseen.
    if (m_editor)
        m_editor->hide();
    auto* editor = new ITextElement;
    editor->setFontFamily(EditorFamily);
    editor->setFontPointSize(EditorPointSize);
    editor->hide();
    slide->addElement(editor, false);
    m_editor = editor;
    if (IBoardState* state = boardState())
        state->setEditingTextItem(editor);
    return editor;
}
