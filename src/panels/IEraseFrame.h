#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;
class ICustomSlider;

// The eraser size pop-up beside the board toolbar's Eraser button: a vertical slider from 20 to
// 200. Moving it only changes the pop-up's size; the size is applied to the board eraser and
// stored each time the pop-up is hidden.
class IEraseFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IEraseFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button; false applies and stores the size. Then shows or hides.
    virtual void showFrame(const bool& show);
    // Moves the slider (which clamps to 20..200) and takes its value, changed or not.
    virtual void setEraserSize(const int& size);
    virtual int eraserSize() const;
    virtual void initUi();

public Q_SLOTS:
    void slChangeValue(int value);

private:
    IApplication* app;
    ICustomSlider* slider;
    int currentSize;
};
