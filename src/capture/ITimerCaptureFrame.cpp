#include "capture/ITimerCaptureFrame.h"

#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

ITimerCaptureFrame::ITimerCaptureFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Timing capture"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(400 * uiScale), static_cast<int>(200 * uiScale));
}

void ITimerCaptureFrame::showFrame(const bool& show)
{
    if (!show) {
        accept();
        return;
    }
    if (isVisible())
        return;
    centreOnMainFrame(this, app);
    exec();
}
