#pragma once

#include "ui/kit/ICustomWidget.h"

#include <QColor>

class IApplication;

// The pen colour pop-up beside the board toolbar's Color button.
class IColorFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IColorFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // As a click on that colour: the board's ink colour and the setting follow.
    virtual void setCurrentColor(const QColor& color);

protected:
    IApplication* app;
};
