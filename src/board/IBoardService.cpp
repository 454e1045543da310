/*
 * Forwards tool and drawing-setting requests to the current board and does nothing when there is
 * none. It also watches every mouse press in the application once init has run. When a press lands
 * outside the board area and outside the text frame's pop-ups, it ends text editing by returning
 * to select mode and checking toolbar button 0. In select mode, the same kind of press hides the
 * frames instead. The three clear operations share clearWith, which hides and ungroups both
 * frames, takes items off the slide, and deletes those the element frame no longer lists.
 */
#include "board/IBoardService.h"

#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IElementFrame.h"
#include "board/ISceneElementFrame.h"
#include "board/ISlide.h"
#include "board/ModeType.h"
#include "board/text/ICommonTextElementFrame.h"
#include "ui/IBoardToolBar.h"
#include "ui/MainFrame.h"

#include <QDebug>
#include <QException>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

namespace {

// Selects which bulk removal clearWith asks the slide for; any value other than RemoveAll or
// RemoveInk falls to the path-and-text removal.
enum Removal { RemoveAll, RemoveInk, RemovePathAndText };

} // namespace

IBoardService::IBoardService() = default;

IBoardService* IBoardService::instance()
{
    // A function-local static, built on the first call and shared by every caller after that.
    static IBoardService service;
    return &service;
}

// Example: available 1920x1080, scale 1.0 and origin (0,0) give left 200, top 40, width
// 1920-200-60 = 1660 and height 1080-40-100 = 940, a rectangle from (200,40) to (1859,979).
QRect IBoardService::boardArea(const QSize& available, double scale, const QPoint& origin)
{
    const int left = static_cast<int>(200 * scale);
    const int top = static_cast<int>(40 * scale);
    // The fractional margins are computed as doubles and truncated to int only once, after
    // subtraction.
    const int width = static_cast<int>(available.width() - 200 * scale - 60 * scale);
    const int height = static_cast<int>(available.height() - 40 * scale - 100 * scale);
    return QRect(left, top, width, height).translated(origin);
}

void IBoardService::init()
{
    IApplication* app = application();
    if (!app)
        return;
    // Qt::DirectConnection runs the handler inside the emitting call itself; calling init a second
    // time adds a second connection, and each press would then be handled twice.
    connect(
        app, &IApplication::sgGMousePressEvent, app, [this](QPoint pos) { onGlobalMousePress(pos); },
        Qt::DirectConnection);
}

void IBoardService::clearWith(int removal)
{
    IBoard* view = board();
    if (!view)
        return;
    IElementFrame* frame = view->elementFrame();
    // The element frame is hidden and ungrouped before the slide check, so this happens even when
    // there is no current slide.
    frame->setFrameVisible(false);
    frame->setItemsGrouped(false);
    ISlide* slide = view->currentSlide();
    if (!slide)
        return;
    ISceneElementFrame* textFrame = slide->sceneElementFrame();
    // A slide without a scene element frame skips this step.
    if (textFrame) {
        textFrame->setFrameVisible(false);
        textFrame->setItemsGrouped(false);
        textFrame->leaveTextEditor();
    }
    QSet<QGraphicsItem*> removed;
    switch (removal) {
    case RemoveAll:
        removed = slide->removeAllElements();
        break;
    case RemoveInk:
        removed = slide->removeInkElements();
        break;
    default:
        removed = slide->removePathAndTextElements();
        break;
    }

    // What left the slide is ours to free, once no frame holds it any more. The text frame
    // follows the destruction of its text, so texts are freed too.
    QSet<QGraphicsItem*> held;
    // The frame's items go into a set so that each removed item is looked up once rather than by
    // scanning the list.
    for (QGraphicsItem* item : frame->items())
        held.insert(item);
    // qAsConst keeps the range-for from detaching the implicitly shared set.
    for (QGraphicsItem* item : qAsConst(removed)) {
        // Example: if the slide removed A, B and C and the frame still lists B, only A and C are
        // deleted and B stays alive.
        if (!held.contains(item))
            delete item;
    }
}

void IBoardService::clearAll()
{
    clearWith(RemoveAll);
}

void IBoardService::clearInk()
{
    clearWith(RemoveInk);
}

void IBoardService::clearPathAndText()
{
    clearWith(RemovePathAndText);
}

void IBoardService::setInkColor(const QColor& color)
{
    if (IBoard* view = board())
        view->boardState()->setInkColor(color);
}

void IBoardService::setInkThickness(const int& thickness)
{
    if (IBoard* view = board())
        view->boardState()->setInkThickness(thickness);
}

void IBoardService::setInkOpacity(const int& opacity)
{
    if (IBoard* view = board())
        view->boardState()->setInkOpacity(opacity);
}

void IBoardService::setInk(const QColor& color, const int& thickness, const int& opacity)
{
    // Each step goes through its own setter, so each looks up the board again, and the state emits
    // only for a value that changed.
    setInkColor(color);
    setInkThickness(thickness);
    setInkOpacity(opacity);
}

void IBoardService::setEraserSize(const int& size)
{
    // The eraser is square: the one size is used as both width and height.
    if (IBoard* view = board())
        view->boardState()->setPointEraserSize(size, size);
}

void IBoardService::selectMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::Selector);
}

void IBoardService::textMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::Text);
}

void IBoardService::eraseMode(int size, int)
{
    IBoard* view = board();
    if (!view)
        return;
    // The eraser size is stored before the mode switches to PathErase.
    view->boardState()->setPointEraserSize(size, size);
    view->setModeType(ZW_IBOARD_ENUM::PathErase);
}

void IBoardService::pencilMode(const QColor& color, double thickness, double opacity, int)
{
    IBoard* view = board();
    if (!view)
        return;
    IBoardState* state = view->boardState();
    state->setInkColor(color);
    // Truncated, not rounded: a thickness of 2.9 becomes 2 and an opacity of 127.5 becomes 127.
    state->setInkThickness(static_cast<int>(thickness));
    state->setInkOpacity(static_cast<int>(opacity));
    view->setModeType(ZW_IBOARD_ENUM::Pencil);
}

void IBoardService::lineMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::Line);
}

void IBoardService::circleMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::Circle);
}

void IBoardService::ellipseMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::Ellipse);
}

void IBoardService::isoscelesTriangleMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::IsoscelesTriangle);
}

void IBoardService::triangleMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::Triangle);
}

void IBoardService::rectangleMode(int)
{
    if (IBoard* view = board())
        view->setModeType(ZW_IBOARD_ENUM::Rectangle);
}

void IBoardService::onGlobalMousePress(QPoint globalPos)
{
    // Runs inside the application's event notification: nothing may escape into it.
    try {
        // IBoardException derives from QException, so a refusal thrown while handling the press is
        // logged here with its message.
        handleGlobalMousePress(globalPos);
    } catch (const QException& e) {
        qDebug() << "board press handling refused:" << e.what();
    }
}

void IBoardService::handleGlobalMousePress(const QPoint& globalPos)
{
    IBoard* view = board();
    if (!view)
        return;
    const int mode = view->modeType();
    // Only text and select modes respond; a press in any drawing or erasing mode is ignored.
    if (mode != ZW_IBOARD_ENUM::Text && mode != ZW_IBOARD_ENUM::Selector)
        return;

    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is an invalid QSize of -1 by -1, which gives the board area
    // a negative width and height.
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    // The main window's own top-left, so a desktop panel or a second monitor is allowed for.
    MainFrame* frame = mainFrame();
    const QPoint origin = frame ? frame->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    // A press inside the board area is left to the board's own handling.
    if (boardArea(available, uiScale, origin).contains(globalPos))
        return;
    // The text toolbar and the frame's pop-ups often lie in the board's margins.
    ISlide* slide = view->currentSlide();
    // dynamic_cast yields null when the slide's scene frame is not a common text frame, and the
    // pop-up test is then skipped.
    auto* textFrame = slide ? dynamic_cast<ICommonTextElementFrame*>(slide->sceneElementFrame()) : nullptr;
    if (textFrame && textFrame->isOnPopup(globalPos))
        return;

    if (mode == ZW_IBOARD_ENUM::Text) {
        selectMode(0);
        // The toolbar button for value 0 is checked only when both the main frame and its toolbar
        // exist.
        if (frame && frame->boardToolBar)
            frame->boardToolBar->setButtonChecked(QVariant(0), true);
        qDebug() << "text edit end!";
        return;
    }
    // Reached only in select mode, for a press outside both the board area and the pop-ups.
    view->hideFrames();
}
