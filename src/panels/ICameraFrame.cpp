/*
 * Shows a radio button per camera in cameraList and checks the one whose id equals
 * currentCamera.id. Each button carries its camera id under a property. A click reads the id back,
 * hides the panel, switches ICamera to that index and reloads whichever of the three camera
 * pop-ups still exist.
 */
#include "panels/ICameraFrame.h"

#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "camera/ICameraInfo.h"
#include "panels/IFocusFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "panels/PanelWidgets.h"
#include "ui/kit/PanelPlacement.h"

#include <QDebug>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The same property name is handed to panelRadioButton and read back in slButtonClick.
const char* const idProperty = "flag";

} // namespace

ICameraFrame::ICameraFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
{
    refreshDevices();
    setRoundedBackground(true);
}

void ICameraFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 14);
    setVisible(show);
}

void ICameraFrame::setCameraPanels(IFocusFrame* focus, IPixRateFrame* resolution, IParameterFrame* colour)
{
    focusFrame = focus;
    pixRateFrame = resolution;
    parameterFrame = colour;
}

void ICameraFrame::slButtonClick()
{
    auto* button = qobject_cast<QRadioButton*>(sender());
    // When the slot is called other than through a button's signal, sender gives no radio button
    // and the click is ignored.
    if (!button)
        return;
    const int index = button->property(idProperty).toInt();
    showFrame(false);
    qDebug() << "switch camera index: " << index;
    // A negative id only hides the panel.
    if (index < 0)
        return;
    ICamera::instance()->switchCamera(index);
    // The QPointer fields read null once a pop-up is destroyed, so a deleted one is skipped.
    if (focusFrame)
        focusFrame->refreshParameters();
    if (pixRateFrame)
        pixRateFrame->refreshResolutions();
    if (parameterFrame)
        parameterFrame->refreshParameters();
}

void ICameraFrame::refreshDevices()
{
    auto* column = new QVBoxLayout(this);
    const int margin = static_cast<int>(20 * uiScale);
    column->setContentsMargins(margin, margin, margin, margin);
    for (const ICameraInfo& camera : qAsConst(cameraList)) {
        QRadioButton* button = createDeviceButton(camera.id, camera.description);
        column->addWidget(button);
        if (camera.id == currentCamera.id)
            button->setChecked(true);
    }
    adjustSize();
}

QRadioButton* ICameraFrame::createDeviceButton(const QVariant& id, const QString& text)
{
    QRadioButton* button = panelRadioButton(text, idProperty, id);
    button->setParent(this);
    connect(button, &QRadioButton::clicked, this, &ICameraFrame::slButtonClick);
    return button;
}
