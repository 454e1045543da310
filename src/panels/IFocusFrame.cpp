#include "panels/IFocusFrame.h"

#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "ui/kit/PanelPlacement.h"

IFocusFrame::IFocusFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Focus & Exposure"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IFocusFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 0);
    setVisible(show);
}

void IFocusFrame::refreshParameters()
{
    parameters = ICamera::instance()->parameters();
}

CameraParameterSet IFocusFrame::cameraParameters() const
{
    return parameters;
}
