/*
 * Builds the colour-adjustment panel: three 0..100 sliders for contrast, brightness and
 * saturation, plus Default and OK buttons. Each slider move is mapped through CameraSliderMapping
 * onto the range held in `parameters` and sent straight to the ICamera singleton, while
 * refreshParameters and restoreDefaults place the sliders without sending. `parameters` starts all
 * zero and holds the camera's ranges only after refreshParameters. Control numbers 0, 1 and 2
 * index sliders, records and placeSilently's values array alike.
 */
#include "panels/IParameterFrame.h"

#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "camera/ICamera.h"
#include "panels/CameraSliderMapping.h"
#include "panels/PanelWidgets.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/PanelPlacement.h"

#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// These numbers double as indices into placeSilently's values array, so their order must match it.
enum Control { Contrast = 0, Brightness = 1, Saturation = 2 };

CameraParameterSet zeroSet()
{
    CameraParameterSet set;
    // All five records, exposure and focus included, start with every field at zero until the
    // camera's ranges are loaded.
    for (CameraParameter* record : { &set.contrast, &set.saturation, &set.brightness, &set.exposure, &set.focus })
        record->minimum = record->maximum = record->defaultValue = record->currentValue = 0.0;
    return set;
}

void logRecord(const char* name, const CameraParameter& record)
{
    // Logs minimum, maximum, default and current value, in that order.
    qDebug() << name << record.minimum << record.maximum << record.defaultValue << record.currentValue;
}

} // namespace

IParameterFrame::IParameterFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , contrastSlider(nullptr)
    , brightnessSlider(nullptr)
    , saturationSlider(nullptr)
    , defaultsButton(nullptr)
    , closeButton(nullptr)
    , parameters(zeroSet())
{
    initUi();
    // For example 500 by 275 at scale 1.25.
    setMinimumSize(static_cast<int>(400 * uiScale), static_cast<int>(220 * uiScale));
    setRoundedBackground(true);
}

void IParameterFrame::showFrame(const bool& show)
{
    // Placed before it is made visible, so it appears at its button.
    if (show)
        placeAtCameraToolBarButton(this, app, 7);
    setVisible(show);
}

void IParameterFrame::setSliderValue(int control, const double& position)
{
    // A control outside 0..2 gets a null slider and nothing happens; otherwise the position is
    // truncated, 42.9 giving 42, and passed with both flags true.
    if (ICustomSlider* target = slider(control))
        target->setValue(static_cast<int>(position), true, true);
}

void IParameterFrame::refreshParameters()
{
    // All ranges are replaced first, because placeSilently maps each current value through its
    // freshly loaded record.
    parameters = loadParameterRanges();
    logRecord("brightness--->:", parameters.brightness);
    logRecord("contrast--->:", parameters.contrast);
    logRecord("saturation--->:", parameters.saturation);
    placeSilently(
        parameters.contrast.currentValue, parameters.brightness.currentValue, parameters.saturation.currentValue);
}

CameraParameterSet IParameterFrame::loadParameterRanges()
{
    // Reads the whole parameter set from the ICamera singleton in one call.
    return ICamera::instance()->parameters();
}

CameraParameterSet IParameterFrame::cameraParameters() const
{
    return parameters;
}

ICustomSlider* IParameterFrame::slider(int control) const
{
    switch (control) {
    case Contrast:
        return contrastSlider;
    case Brightness:
        return brightnessSlider;
    case Saturation:
        return saturationSlider;
    default:
        return nullptr;
    }
}

IIToolButton* IParameterFrame::defaultButton() const
{
    return defaultsButton;
}

IIToolButton* IParameterFrame::okButton() const
{
    return closeButton;
}

void IParameterFrame::initUi()
{
    // Each slider forwards every value change to sendPosition with its control number captured, so
    // all three share one path to the camera.
    auto makeSlider = [this](int control) {
        auto* slider = new ICustomSlider(1, 1);
        slider->setSingleStep(1);
        // Positions 0..100 in steps of 1; CameraSliderMapping turns each into the camera's own
        // range.
        slider->setRange(0, 100);
        connect(slider, &ICustomSlider::sgValueChanged, this,
            [this, control](int position) { sendPosition(control, position); });
        return slider;
    };
    contrastSlider = makeSlider(Contrast);
    brightnessSlider = makeSlider(Brightness);
    saturationSlider = makeSlider(Saturation);

    defaultsButton = new IIToolButton(1, tr("Default"), 120, 40, 1, false, nullptr);
    closeButton = new IIToolButton(2, tr("OK"), 120, 40, 1, false, nullptr);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(static_cast<int>(30 * uiScale));
    // Rows appear top to bottom in control order.
    const QList<QPair<QString, ICustomSlider*>> rows { { tr("Contrast "), contrastSlider },
        { tr("Brightness "), brightnessSlider }, { tr("Saturation "), saturationSlider } };
    for (const auto& row : rows) {
        auto* sliderRow = new QHBoxLayout;
        sliderRow->addWidget(row.second);
        form->addRow(panelLabel(row.first), sliderRow);
    }

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(defaultsButton);
    buttonRow->addWidget(closeButton);
    buttonRow->addStretch();

    auto* column = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * uiScale);
    // The top margin is 15 scaled, against 10 on the other sides.
    column->setContentsMargins(margin, static_cast<int>(15 * uiScale), margin, margin);
    column->addLayout(form);
    column->addSpacing(margin);
    column->addLayout(buttonRow);
    adjustSize();

    // Default writes the defaults and places the sliders; OK only hides the panel, since every
    // slider move has already been sent.
    connect(
        defaultsButton, &QToolButton::clicked, this, [this] { restoreDefaults(); }, Qt::DirectConnection);
    connect(
        closeButton, &QToolButton::clicked, this, [this] { showFrame(false); }, Qt::DirectConnection);
}

const CameraParameter& IParameterFrame::record(int control) const
{
    // Any control other than 0 or 1 reads the saturation record.
    switch (control) {
    case Contrast:
        return parameters.contrast;
    case Brightness:
        return parameters.brightness;
    default:
        return parameters.saturation;
    }
}

void IParameterFrame::sendPosition(int control, int position)
{
    // The camera value comes from the position and the range of that control's record.
    const QVariant value(CameraSliderMapping::toCameraValue(record(control), position));
    ICamera* camera = ICamera::instance();
    // Any control other than 0 or 1 goes to setSaturation, matching record().
    switch (control) {
    case Contrast:
        camera->setContrast(value);
        break;
    case Brightness:
        camera->setBrightness(value);
        break;
    default:
        camera->setSaturation(value);
        break;
    }
}

void IParameterFrame::placeSilently(const QVariant& contrast, const QVariant& brightness, const QVariant& saturation)
{
    // Array order follows the Control numbers, so values[control] pairs each value with its
    // slider.
    const QVariant values[] = { contrast, brightness, saturation };
    // Passes false where setSliderValue passes true, so the slider moves without the value going
    // back to the camera.
    for (int control = Contrast; control <= Saturation; ++control)
        slider(control)->setValue(CameraSliderMapping::toPosition(record(control), values[control]), true, false);
}

void IParameterFrame::restoreDefaults()
{
    // The exact defaults go to the camera, whatever the sliders showed: mapped through a
    // position they could land one step off.
    ICamera* camera = ICamera::instance();
    camera->setContrast(parameters.contrast.defaultValue);
    camera->setBrightness(parameters.brightness.defaultValue);
    camera->setSaturation(parameters.saturation.defaultValue);
    // The sliders then show the defaults without sending, so their mapped positions never
    // overwrite the exact values just written.
    placeSilently(
        parameters.contrast.defaultValue, parameters.brightness.defaultValue, parameters.saturation.defaultValue);
}
