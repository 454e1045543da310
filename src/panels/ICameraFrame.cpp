#include "panels/ICameraFrame.h"

#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

ICameraFrame::ICameraFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Camera"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void ICameraFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 14);
    setVisible(show);
}
