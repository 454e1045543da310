#pragma once

#include "camera/base/CameraParameter.h"
#include "ui/kit/ICustomWidget.h"

class IApplication;
class ICustomSlider;
class IIToolButton;

// The colour-adjustment pop-up above the camera toolbar's Color-adjusting button: contrast,
// brightness and saturation sliders over 0..100, each mapped onto the camera's own range.
class IParameterFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IParameterFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // Control 0 contrast, 1 brightness, 2 saturation: moves that slider to `position`, which
    // sends the mapped value when the position changes; other controls do nothing.
    virtual void setSliderValue(int control, const double& position);
    // Reloads the ranges from the camera and shows its current values. Writes nothing to the
    // camera: a value mapped to a position and back can come back lower.
    virtual void refreshParameters();

    CameraParameterSet cameraParameters() const;
    // Indexed by control number.
    ICustomSlider* slider(int control) const;
    IIToolButton* defaultButton() const;
    IIToolButton* okButton() const;

protected:
    virtual void initUi();
    virtual CameraParameterSet loadParameterRanges();

private:
    const CameraParameter& record(int control) const;
    void sendPosition(int control, int position);
    // Shows `values` (one per control) without sending them through the sliders.
    void placeSilently(const QVariant& contrast, const QVariant& brightness, const QVariant& saturation);
    void restoreDefaults();

    IApplication* app;
    ICustomSlider* contrastSlider;
    ICustomSlider* brightnessSlider;
    ICustomSlider* saturationSlider;
    IIToolButton* defaultsButton;
    IIToolButton* closeButton;
    CameraParameterSet parameters;
};
