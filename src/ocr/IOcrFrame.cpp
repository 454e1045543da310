#include "ocr/IOcrFrame.h"

#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

IOcrFrame::IOcrFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("OCR"), true, parent)
    , application(app)
{
    setRoundedBackground(true);
    resize(static_cast<int>(600 * uiScale), static_cast<int>(400 * uiScale));
}

void IOcrFrame::showFrame(const bool& show)
{
    if (!show) {
        accept();
        return;
    }
    if (isVisible())
        return;
    centreOnMainFrame(this, application);
    exec();
}

void IOcrFrame::destroyOcrEngine()
{
}
