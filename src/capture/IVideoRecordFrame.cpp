#include "capture/IVideoRecordFrame.h"

#include "app/IApplication.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

namespace {

// The camera toolbar's Video-Recording button.
constexpr int recordingButton = 12;

} // namespace

IVideoRecordFrame::IVideoRecordFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Video Recording"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(400 * uiScale), static_cast<int>(200 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IVideoRecordFrame::showFrame(const bool& show)
{
    if (show) {
        centreOnMainFrame(this, app);
    } else {
        if (IMainWindow* window = app ? app->mainWindow() : nullptr) {
            window->setCameraToolBarButtonEnabled(recordingButton, true);
            window->setCameraToolBarButtonChecked(recordingButton, false);
        }
    }
    setVisible(show);
}
