#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The camera chooser above the camera toolbar's camera button (id 14).
class ICameraFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ICameraFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);

protected:
    IApplication* app;
};
