#include "capture/ICaptureFrame.h"

#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

ICaptureFrame::ICaptureFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Partial screen capture"), true, parent)
    , app(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(400 * uiScale), static_cast<int>(200 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void ICaptureFrame::showFrame(const bool& show)
{
    if (show)
        centreOnMainFrame(this, app);
    setVisible(show);
}
