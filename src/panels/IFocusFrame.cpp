#include "panels/IFocusFrame.h"

#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "camera/ICamera.h"
#include "panels/CameraSliderMapping.h"
#include "panels/PanelWidgets.h"
#include "ui/kit/PanelPlacement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// The camera value that hands a control to the camera's automatic mode.
constexpr int automaticValue = -999;
// The kept value of an automatic control.
constexpr int keptAutomatic = -1;

} // namespace

// One row of the panel: its slider, its camera record, its kept value and its camera setter.
struct IFocusFrame::Control
{
    ICustomSlider* slider;
    const CameraParameter* record;
    int* kept;
    void (ICamera::*send)(const int&);
    // The camera has the control's automatic mode.
    bool automatic;
};

IFocusFrame::IFocusFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , focusSlider(nullptr)
    , exposureSlider(nullptr)
{
    for (CameraParameter* record : { &parameters.contrast, &parameters.saturation, &parameters.brightness,
             &parameters.exposure, &parameters.focus })
        record->minimum = record->maximum = record->defaultValue = record->currentValue = 0.0;
    initUi();
    setRoundedBackground(true);
}

void IFocusFrame::showFrame(const bool& show)
{
    if (show) {
        placeAtCameraToolBarButton(this, app, 0);
        if (x() < 0)
            move(0, y());
    }
    setVisible(show);
}

void IFocusFrame::refreshParameters()
{
    parameters = ICamera::instance()->parameters();
    restore(exposureRow());
    restore(focusRow());
}

void IFocusFrame::showCameraValues()
{
    parameters = ICamera::instance()->parameters();
    // A hand-set value too: a camera that restarted no longer holds it. The kept value stays the
    // user's own, applied at the next start as always.
    for (const Control& control : { exposureRow(), focusRow() }) {
        if (*control.kept == keptAutomatic && control.automatic)
            showAutomatic(control);
        else
            showCameraHeld(control);
    }
}

CameraParameterSet IFocusFrame::cameraParameters() const
{
    return parameters;
}

ICustomSlider* IFocusFrame::focusControl() const
{
    return focusSlider;
}

ICustomSlider* IFocusFrame::exposureControl() const
{
    return exposureSlider;
}

void IFocusFrame::initUi()
{
    focusSlider = new ICustomSlider(true, 1, 1);
    exposureSlider = new ICustomSlider(true, 1, 1);
    for (ICustomSlider* slider : { focusSlider, exposureSlider }) {
        slider->setRange(0, 100);
        slider->setValue(50, true, true);
    }

    auto* form = new QFormLayout(this);
    const int spacing = static_cast<int>(20 * uiScale);
    form->setVerticalSpacing(spacing);
    form->setContentsMargins(spacing, spacing, spacing, spacing);
    auto* heading = new QHBoxLayout;
    heading->addStretch();
    heading->addWidget(panelLabel(tr("Automatic")));
    form->addRow(heading);
    form->addRow(panelLabel(tr("Focus")), focusSlider);
    form->addRow(panelLabel(tr("Exposure")), exposureSlider);
    adjustSize();

    connect(focusSlider, &ICustomSlider::sgValueChanged, this, [this](int v) { onPosition(focusRow(), v); });
    connect(focusSlider, &ICustomSlider::sgStateChanged, this, [this](int s) { onState(focusRow(), s); });
    connect(exposureSlider, &ICustomSlider::sgValueChanged, this, [this](int v) { onPosition(exposureRow(), v); });
    connect(exposureSlider, &ICustomSlider::sgStateChanged, this, [this](int s) { onState(exposureRow(), s); });
}

IFocusFrame::Control IFocusFrame::focusRow() const
{
    return { focusSlider, &parameters.focus, &::cameraFocus, &ICamera::setFocus, true };
}

IFocusFrame::Control IFocusFrame::exposureRow() const
{
    return { exposureSlider, &parameters.exposure, &::cameraExposure, &ICamera::setExposure,
        ICamera::instance()->hasAutomaticExposure() };
}

void IFocusFrame::onPosition(const Control& control, int position)
{
    (ICamera::instance()->*control.send)(CameraSliderMapping::toCameraValue(*control.record, position));
    *control.kept = position;
}

void IFocusFrame::onState(const Control& control, int state)
{
    if (state == Qt::Checked) {
        (ICamera::instance()->*control.send)(automaticValue);
        *control.kept = keptAutomatic;
    } else if (state == Qt::Unchecked) {
        const int position = control.slider->value();
        *control.kept = position;
        (ICamera::instance()->*control.send)(CameraSliderMapping::toCameraValue(*control.record, position));
    }
}

void IFocusFrame::restore(const Control& control)
{
    offerAutomatic(control);
    // Kept automatic for a camera that has no such mode: the camera keeps what it holds.
    if (*control.kept == keptAutomatic && !control.automatic) {
        showCameraHeld(control);
        return;
    }
    if (*control.kept == keptAutomatic) {
        showAutomatic(control);
        (ICamera::instance()->*control.send)(automaticValue);
    } else {
        // Sent whether or not the slider moves: a kept position equal to the one shown would
        // otherwise never reach the camera.
        control.slider->setValue(*control.kept, false, false);
        onPosition(control, control.slider->value());
    }
}

void IFocusFrame::showAutomatic(const Control& control)
{
    control.slider->setValue(
        CameraSliderMapping::toPosition(*control.record, control.record->defaultValue), true, false);
}

void IFocusFrame::showCameraHeld(const Control& control)
{
    // Unticking the box would send the position as the user's choice.
    const QSignalBlocker quiet(control.slider);
    control.slider->setValue(
        CameraSliderMapping::toPosition(*control.record, control.record->currentValue), false, false);
}

void IFocusFrame::offerAutomatic(const Control& control)
{
    QCheckBox* box = control.slider->checkBox();
    box->setEnabled(control.automatic);
    box->setToolTip(control.automatic ? QString() : tr("This camera has no automatic mode for it"));
}
