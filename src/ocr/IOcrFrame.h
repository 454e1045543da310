#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The OCR dialog, run modally over the main window.
class IOcrFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IOcrFrame(IApplication* app, QWidget* parent);

    // true centres the dialog on the main window and runs it modally, returning when it
    // closes; false ends it.
    virtual void showFrame(const bool& show);
    // Has the OCR engine unloaded; nothing loads it yet, so there is nothing to release.
    void destroyOcrEngine();

protected:
    IApplication* application;
};
