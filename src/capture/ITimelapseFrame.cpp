#include "capture/ITimelapseFrame.h"

#include "app/IApplication.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"

ITimelapseFrame::ITimelapseFrame(IApplication* app, QWidget* parent)
    : QWidget(parent)
    , app(app)
    , running(false)
    , paused(false)
    , shots(0)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(static_cast<int>(152 * uiScale), static_cast<int>(60 * uiScale));
}

void ITimelapseFrame::showFrame(const bool& show)
{
    IMainWindow* window = app ? app->mainWindow() : nullptr;
    const std::optional<QPoint> snap = window ? window->cameraToolBarButtonPos(10) : std::nullopt;
    if (show && snap) {
        const QPoint button = *snap;
        const QPoint global(static_cast<int>(button.x() + 76 * uiScale - width() / 2),
            static_cast<int>(button.y() - height() - 30 * uiScale));
        // A child widget: its position is in the parent's coordinates.
        move(parentWidget() ? parentWidget()->mapFromGlobal(global) : global);
    }
    setVisible(show);
}

void ITimelapseFrame::countShot()
{
    ++shots;
}

void ITimelapseFrame::startTimelapse()
{
    running = true;
    paused = false;
    shots = 0;
}

void ITimelapseFrame::pauseTimelapse()
{
    paused = true;
}

void ITimelapseFrame::resumeTimelapse()
{
    paused = false;
}

void ITimelapseFrame::stopTimelapse()
{
    running = false;
    paused = false;
}

bool ITimelapseFrame::isRunning()
{
    return running;
}

int ITimelapseFrame::shotCount() const
{
    return shots;
}
