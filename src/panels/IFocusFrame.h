#pragma once

#include "camera/base/CameraParameter.h"
#include "ui/kit/ICustomWidget.h"

class IApplication;

// The focus and exposure pop-up above the camera toolbar's Focus and Exposure button.
class IFocusFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IFocusFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // Reloads the controls' ranges and values from the camera.
    virtual void refreshParameters();

    CameraParameterSet cameraParameters() const;

protected:
    IApplication* app;
    CameraParameterSet parameters;
};
