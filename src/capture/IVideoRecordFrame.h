#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;

// The screen-recording frame. Hiding it hands the camera toolbar's recording button back:
// enabled and unchecked.
class IVideoRecordFrame : public ICustomWidget
{
    Q_OBJECT
public:
    IVideoRecordFrame(IApplication* app, QWidget* parent);

    // true shows the frame; false hides it and releases the recording button.
    virtual void showFrame(const bool& show);

protected:
    IApplication* app;
};
