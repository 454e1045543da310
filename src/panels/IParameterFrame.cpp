#include "panels/IParameterFrame.h"

#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "ui/kit/PanelPlacement.h"

IParameterFrame::IParameterFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Color Adjusting"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IParameterFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 7);
    setVisible(show);
}

void IParameterFrame::refreshParameters()
{
    parameters = ICamera::instance()->parameters();
}

CameraParameterSet IParameterFrame::cameraParameters() const
{
    return parameters;
}
