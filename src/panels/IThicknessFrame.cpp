#include "panels/IThicknessFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

IThicknessFrame::IThicknessFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Thickness"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IThicknessFrame::showFrame(const bool& show)
{
    if (show)
        placeAtBoardToolBarButton(this, app, 2);
    setVisible(show);
}

void IThicknessFrame::setCurrentThickness(const int& thickness)
{
    IConfigureService::instance()->setPencilThickness(thickness);
}
