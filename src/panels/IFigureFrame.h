#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The figure pop-up beside the board toolbar's Shape button.
class IFigureFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IFigureFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);

protected:
    IApplication* app;
};
