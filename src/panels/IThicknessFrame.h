#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The pen thickness pop-up beside the board toolbar's Thickness button.
class IThicknessFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IThicknessFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // As a click on that width: the board's ink thickness and the setting follow.
    virtual void setCurrentThickness(const int& thickness);

protected:
    IApplication* app;
};
