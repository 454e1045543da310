#pragma once

#include "camera/base/CameraParameter.h"
#include "ui/kit/ICustomWidget.h"

class IApplication;
class ICustomSlider;

// The focus and exposure pop-up above the camera toolbar's Focus and Exposure button: a slider
// per control with an automatic box. The choice is kept in cameraFocus and cameraExposure, -1
// for automatic, else the slider position. A camera that cannot set its exposure itself is not
// offered that: its box stays empty and cannot be ticked, and its slider shows what the camera
// holds until the user moves it.
class IFocusFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IFocusFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // Reloads the ranges from the camera and applies the kept focus and exposure to it.
    virtual void refreshParameters();
    // Reloads the ranges and shows the values the camera reported, sending nothing.
    virtual void showCameraValues();

    CameraParameterSet cameraParameters() const;
    ICustomSlider* focusControl() const;
    ICustomSlider* exposureControl() const;

protected:
    virtual void initUi();

private:
    struct Control;
    Control focusRow() const;
    Control exposureRow() const;
    void onPosition(const Control& control, int position);
    void onState(const Control& control, int state);
    void restore(const Control& control);
    void showAutomatic(const Control& control);
    // Shows the control's value the camera holds, the box empty, sending nothing.
    void showCameraHeld(const Control& control);
    // Offers the automatic box where the camera has the mode.
    void offerAutomatic(const Control& control);

    IApplication* app;
    CameraParameterSet parameters;
    ICustomSlider* focusSlider;
    ICustomSlider* exposureSlider;
};
