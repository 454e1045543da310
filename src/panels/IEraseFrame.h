#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The eraser size pop-up beside the board toolbar's Eraser button. Its size (20 to 200) is
// applied and stored each time the pop-up is hidden.
class IEraseFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IEraseFrame(IApplication* app, QWidget* parent);

    // true places the panel at its button and shows it; false stores the size and hides it.
    virtual void showFrame(const bool& show);
    // Clamped to 20..200.
    virtual void setEraserSize(const int& size);
    virtual int eraserSize() const;

protected:
    IApplication* app;
    int currentSize;
};
