#pragma once

#include "capture/CaptureMode.h"
#include "ui/ICustomWidget.h"

class IApplication;

// The capture-mode pop-up above the camera toolbar's Photo-mode button; Snap acts by the mode
// chosen here last.
class ICaptureModeFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ICaptureModeFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    virtual CaptureMode captureMode() const;

Q_SIGNALS:
    // The user picked a mode, also the current one again.
    void sgButtonClick(CaptureMode mode);

protected:
    IApplication* app;
    CaptureMode mode;
};
