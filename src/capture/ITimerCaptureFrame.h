#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The timed-capture dialog, run modally over the main window.
class ITimerCaptureFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ITimerCaptureFrame(IApplication* app, QWidget* parent);

    // true centres the dialog on the main window and runs it modally, returning when it
    // closes; false ends it.
    virtual void showFrame(const bool& show);

protected:
    IApplication* app;
};
