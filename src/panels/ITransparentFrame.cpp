#include "panels/ITransparentFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

#include <QtGlobal>

ITransparentFrame::ITransparentFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Transparency"), true, parent)
    , app(app)
    // Every hide stores the value, so it starts from the loaded setting rather than a default.
    , value(qBound(0, pencilTransparent, 255))
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void ITransparentFrame::showFrame(const bool& show)
{
    if (show)
        placeAtBoardToolBarButton(this, app, 4);
    else
        IConfigureService::instance()->setPencilTransparent(value);
    setVisible(show);
}

void ITransparentFrame::setTransparency(const int& value)
{
    this->value = qBound(0, value, 255);
}

int ITransparentFrame::transparency() const
{
    return value;
}
