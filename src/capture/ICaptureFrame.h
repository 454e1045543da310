#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The partial-screen capture frame.
class ICaptureFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ICaptureFrame(IApplication* app, QWidget* parent);

    // true shows the frame over the main window; false hides it.
    virtual void showFrame(const bool& show);

protected:
    IApplication* app;
};
