#pragma once

#include "ui/kit/ICustomWidget.h"

class IApplication;
class ITimerCaptureControlFrame;
class QLineEdit;
class QTimer;

// The timed-capture dialog: the user enters an interval in seconds and a number of photos; each
// interval then takes one camera photo. While a series runs the pages field counts the photos
// still to take, and the control bar shows how many were taken. A shot counts once it has its
// picture, and only for the series that asked for it: one that gets none is taken again at the
// next tick, and no tick asks for another while one is on its way.
class ITimerCaptureFrame : public ICustomWidget
{
    Q_OBJECT
public:
    ITimerCaptureFrame(IApplication* app, QWidget* parent);

    // true opens the dialog modally with empty fields, unless a series is under way; false
    // clears the fields and ends the dialog.
    virtual void showFrame(const bool& show);
    // A fresh interval begins.
    virtual void startTimer();
    virtual void stopTimer();
    // Ends the series: timer stopped, no photos left, bar hidden.
    virtual void resetTimer();
    // The main window has the picture of a shot of the series numbered `series`: one photo fewer
    // to take, if that series is the one running.
    virtual void countShot(int series);

public Q_SLOTS:
    virtual void slTimerout();

protected:
    virtual void initUi();

    IApplication* app;
    QLineEdit* intervalEdit;
    QLineEdit* pagesEdit;
    QTimer* timer;
    ITimerCaptureControlFrame* controlFrame;
    // Numbers each series started, so that a photo of a stopped one counts for no later one.
    int series = 0;

private:
    void confirm();
};
