#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;
class ICustomSlider;
class QLabel;

// The pen transparency pop-up beside the board toolbar's Transparency button: a slider for the
// pen's alpha (0 to 255) over a preview in the pen colour. Moving the slider only previews; the
// value is applied and stored each time the pop-up is hidden.
class ITransparentFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ITransparentFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and refreshes the preview from the pen colour; false
    // applies and stores the value. Then shows or hides.
    virtual void showFrame(const bool& show);
    // Moves the slider (which clamps to 0..255) and takes its value, changed or not.
    virtual void setTransparency(const int& value);
    virtual int transparency() const;
    virtual void initUi();

public Q_SLOTS:
    void slChangeValue(int value);

private:
    IApplication* app;
    ICustomSlider* slider;
    QLabel* preview;
    int value;
};
