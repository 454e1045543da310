#pragma once

#include "capture/OperateType.h"

#include <QWidget>

class IApplication;

// The time-lapse bar above the camera toolbar's Snap button. It only counts: the main window
// carries out its commands and calls back start, pause, resume and stop.
class ITimelapseFrame : public QWidget
{
    Q_OBJECT
public:
    ITimelapseFrame(IApplication* app, QWidget* parent);

    // true places the bar above the Snap button and shows it; false hides it.
    virtual void showFrame(const bool& show);
    // One frame was taken.
    virtual void countShot();
    virtual void startTimelapse();
    virtual void pauseTimelapse();
    virtual void resumeTimelapse();
    virtual void stopTimelapse();
    // From the start of a time-lapse to its stop, pauses included.
    virtual bool isRunning();

    int shotCount() const;

Q_SIGNALS:
    void sgCaptureImage(OperateType op);

protected:
    IApplication* app;
    bool running;
    bool paused;
    int shots;
};
