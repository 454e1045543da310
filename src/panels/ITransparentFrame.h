#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The pen transparency pop-up beside the board toolbar's Transparency button. Its value (the
// pen's alpha, 0 to 255) is applied and stored each time the pop-up is hidden.
class ITransparentFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ITransparentFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false stores the value and hides it.
    virtual void showFrame(const bool& show);
    // Clamped to 0..255.
    virtual void setTransparency(const int& value);
    virtual int transparency() const;

protected:
    IApplication* app;
    int value;
};
