#pragma once

#include "camera/base/CameraParameter.h"
#include "ui/kit/ICustomWidget.h"

class IApplication;

// The colour-adjustment pop-up (brightness, contrast, saturation) above the camera toolbar's Color-adjusting button.
class IParameterFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IParameterFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // Reloads the controls' ranges and values from the camera.
    virtual void refreshParameters();

    CameraParameterSet cameraParameters() const;

protected:
    IApplication* app;
    CameraParameterSet parameters;
};
