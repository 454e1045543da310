#include "capture/IVideoRecordFrame.h"

#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/PanelPlacement.h"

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
        MainFrame* frame = app ? app->mainFrame() : nullptr;
        if (frame && frame->cameraToolBar) {
            frame->cameraToolBar->setButtonEnabled(recordingButton, true);
            frame->cameraToolBar->setButtonChecked(recordingButton, false);
        }
    }
    setVisible(show);
}
