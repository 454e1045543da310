#include "panels/IFigureFrame.h"

#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

IFigureFrame::IFigureFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Shape"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IFigureFrame::showFrame(const bool& show)
{
    if (show)
        placeAtBoardToolBarButton(this, app, 6);
    setVisible(show);
}
