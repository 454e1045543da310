#include "panels/IPixRateFrame.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "ui/kit/PanelPlacement.h"

#include <QVariant>

namespace {

bool sameSize(const QSizeF& a, const QSizeF& b)
{
    return qFuzzyCompare(a.width(), b.width()) && qFuzzyCompare(a.height(), b.height());
}

} // namespace

IPixRateFrame::IPixRateFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Resolution"), true, parent)
    , app(app)
    , checked(-1)
{
    setRoundedBackground(true);
    resize(static_cast<int>(260 * uiScale), static_cast<int>(120 * uiScale));
    connect(this, &ICustomWidget::sgClose, this, [this] { showFrame(false); });
}

void IPixRateFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 2);
    setVisible(show);
}

bool IPixRateFrame::selectResolution(const QSizeF& size, bool checkOnly)
{
    if (sizes.isEmpty())
        return false;
    int index = -1;
    for (int i = 0; i < sizes.size() && index < 0; ++i)
        if (sameSize(sizes.at(i), size))
            index = i;
    const bool listed = index >= 0;
    checked = listed ? index : 0;
    if (!checkOnly) {
        showFrame(false);
        ICamera::instance()->setResolution(QVariant(sizes.at(checked)));
    }
    return listed;
}

void IPixRateFrame::refreshResolutions()
{
    const QSizeF configured(IConfigureService::instance()->cameraResolution());
    sizes = ICamera::instance()->supportedResolutions();
    checked = -1;
    for (int i = 0; i < sizes.size() && checked < 0; ++i)
        if (sameSize(sizes.at(i), configured))
            checked = i;
}

QList<QSizeF> IPixRateFrame::resolutions() const
{
    return sizes;
}

int IPixRateFrame::checkedIndex() const
{
    return checked;
}
