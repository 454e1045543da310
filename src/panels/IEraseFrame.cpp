#include "panels/IEraseFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"

#include <QtGlobal>

namespace {

constexpr int smallestEraser = 20;
constexpr int largestEraser = 200;

} // namespace

IEraseFrame::IEraseFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Eraser"), true, parent)
    , app(app)
    // Every hide stores the size, so it starts from the loaded setting rather than a default.
    , currentSize(qBound(smallestEraser, eraseSize, largestEraser))
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IEraseFrame::showFrame(const bool& show)
{
    if (show)
        placeAtBoardToolBarButton(this, app, 7);
    else
        IConfigureService::instance()->setEraseSize(currentSize);
    setVisible(show);
}

void IEraseFrame::setEraserSize(const int& size)
{
    currentSize = qBound(smallestEraser, size, largestEraser);
}

int IEraseFrame::eraserSize() const
{
    return currentSize;
}
