#include "panels/IColorFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

IColorFrame::IColorFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Color"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IColorFrame::showFrame(const bool& show)
{
    if (show)
        placeAtBoardToolBarButton(this, app, 3);
    setVisible(show);
}

void IColorFrame::setCurrentColor(const QColor& color)
{
    IConfigureService::instance()->setPencilColor(color);
}
