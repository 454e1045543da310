/*
 * Turns the main window's toolbar button positions into pop-up positions. The place functions move
 * a panel only when the application, its main window and the button position all exist.
 */
#include "ui/kit/PanelPlacement.h"

#include "app/IApplication.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"

#include <QWidget>

namespace {

IMainWindow* mainWindowOf(IApplication* app)
{
    return app ? app->mainWindow() : nullptr;
}

} // namespace

QPoint cameraBarPanelPos(const QPoint& button, const QSize& size, double s, int gap)
{
    // Example: button (100, 900), a 200 x 150 panel, s = 1 and gap 10 give (42, 740).
    return QPoint(static_cast<int>(button.x() + 42 * s - size.width() / 2),
        static_cast<int>(button.y() - size.height() - gap * s));
}

QPoint boardBarPanelPos(const QPoint& button, const QSize& size, double s)
{
    // Example: button (1800, 300), a 200 x 100 panel and s = 1 give (1590, 275).
    return QPoint(static_cast<int>(button.x() - size.width() - 10 * s),
        static_cast<int>(button.y() + 25 * s - size.height() / 2));
}

void placeAtCameraToolBarButton(QWidget* panel, IApplication* app, int id, int gap)
{
    if (IMainWindow* window = mainWindowOf(app))
        if (const std::optional<QPoint> button = window->cameraToolBarButtonPos(id))
            panel->move(cameraBarPanelPos(*button, panel->size(), uiScale, gap));
}

void placeAtBoardToolBarButton(QWidget* panel, IApplication* app, int id)
{
    if (IMainWindow* window = mainWindowOf(app))
        if (const std::optional<QPoint> button = window->boardToolBarButtonPos(id))
            panel->move(boardBarPanelPos(*button, panel->size(), uiScale));
}

void centreOnMainFrame(QWidget* dialog, IApplication* app)
{
    IMainWindow* window = mainWindowOf(app);
    QWidget* host = window ? window->mainWidget() : dialog->parentWidget();
    if (!host)
        return;
    // Example: a 1000 x 800 host at global (100, 50) and a 400 x 300 dialog give (400, 300).
    dialog->move(host->mapToGlobal(QPoint(0, 0))
        + QPoint((host->width() - dialog->width()) / 2, (host->height() - dialog->height()) / 2));
}
