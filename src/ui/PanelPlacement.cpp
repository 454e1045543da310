/*
 * Computes where a pop-up panel goes, either beside a toolbar button or centred on the main frame,
 * and moves it there. The two position helpers are pure arithmetic on a button position and a
 * panel size scaled by s. The placement functions look up the main frame and its toolbar through
 * the application, and do nothing when either one is missing.
 */
#include "ui/PanelPlacement.h"

#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "ui/IBoardToolBar.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"

#include <QWidget>

QPoint cameraBarPanelPos(const QPoint& button, const QSize& size, double s, int gap)
{
    // Centres the panel horizontally on a point 42*s right of the button and puts its bottom gap*s
    // above the button's top; e.g. button (100, 500), size 80x60, s 1, gap 5 gives (102, 435).
    return QPoint(static_cast<int>(button.x() + 42 * s - size.width() / 2),
        static_cast<int>(button.y() - size.height() - gap * s));
}

QPoint boardBarPanelPos(const QPoint& button, const QSize& size, double s)
{
    // Puts the panel's right edge 10*s left of the button and centres it vertically on a point
    // 25*s below the button's top; e.g. button (900, 200), size 80x60, s 2 gives (800, 220).
    return QPoint(static_cast<int>(button.x() - size.width() - 10 * s),
        static_cast<int>(button.y() + 25 * s - size.height() / 2));
}

void placeAtCameraToolBarButton(QWidget* panel, IApplication* app, int id, int gap)
{
    MainFrame* frame = app ? app->mainFrame() : nullptr;
    if (frame && frame->cameraToolBar)
        panel->move(cameraBarPanelPos(frame->cameraToolBar->buttonPos(id), panel->size(), uiScale, gap));
}

void placeAtBoardToolBarButton(QWidget* panel, IApplication* app, int id)
{
    MainFrame* frame = app ? app->mainFrame() : nullptr;
    if (frame && frame->boardToolBar)
        panel->move(boardBarPanelPos(frame->boardToolBar->buttonPos(id), panel->size(), uiScale));
}

void centreOnMainFrame(QWidget* dialog, IApplication* app)
{
    // Falls back to the dialog's parent when there is no application or main frame; with neither,
    // the dialog stays where it is.
    QWidget* host = app && app->mainFrame() ? app->mainFrame() : dialog->parentWidget();
    if (!host)
        return;
    // The host's origin is mapped to global coordinates, the space in which a dialog window is
    // moved.
    dialog->move(host->mapToGlobal(QPoint(0, 0))
        + QPoint((host->width() - dialog->width()) / 2, (host->height() - dialog->height()) / 2));
}
