#include "capture/ICaptureModeFrame.h"

#include "app/SettingsVariables.h"
#include "ui/PanelPlacement.h"

ICaptureModeFrame::ICaptureModeFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Photo Mode"), true, parent)
    , app(app)
    , mode(CAPTURE_MODE_DEFAULT)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void ICaptureModeFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 11);
    setVisible(show);
}

CaptureMode ICaptureModeFrame::captureMode() const
{
    return mode;
}
