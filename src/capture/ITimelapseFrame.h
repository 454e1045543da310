#pragma once

#include "capture/OperateType.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class IApplication;
class ICustomWidget;
class ITimelapseButton;
class ITimelapseTimes;

// The time-lapse bar above the camera toolbar's Snap button: interval, start/stop and
// pause/resume. A press only sends a command; the main window carries it out and calls back
// start, pause, resume and stop, which switch the buttons and drive the countdown.
class ITimelapseFrame : public QWidget
{
    Q_OBJECT
public:
    ITimelapseFrame(IApplication* app, QWidget* parent);
    // The chooser and the countdown are windows of the bar's parent: they go with the bar.
    ~ITimelapseFrame() override;

    // true places the bar above the Snap button and shows it; false hides it and the chooser.
    virtual void showFrame(const bool& show);
    // One frame was taken: the countdown counts it and waits the interval again. Nothing while no
    // time-lapse runs.
    virtual void countShot();
    // The frame asked for got no picture: the countdown waits the interval again, not counting
    // it. Nothing while no time-lapse runs.
    virtual void missShot();
    virtual void startTimelapse();
    virtual void pauseTimelapse();
    virtual void resumeTimelapse();
    virtual void stopTimelapse();
    // The countdown is shown: from the start of a time-lapse to its stop, pauses included.
    virtual bool isRunning();

    // Frames counted since the start, as the countdown shows them.
    int shotCount() const;
    ITimelapseTimes* countdown() const;
    ICustomWidget* chooser() const;
    // Bar ids 0 start/stop, 1 interval, 2 pause/resume; chooser ids 3 to 8.
    ITimelapseButton* button(int id) const;

Q_SIGNALS:
    void sgCaptureImage(OperateType op);

protected:
    virtual void initUi();
    virtual ITimelapseButton* createButton(const QVariant& id, const QString& string, int kind, int width, int height);
    virtual void setButtonState(const int& which);

protected Q_SLOTS:
    void slButtonClick(bool checked, QVariant id);

protected:
    IApplication* app;
    ITimelapseButton* startButton;
    ITimelapseButton* intervalButton;
    ITimelapseButton* pauseButton;
    QList<ITimelapseButton*> choiceButtons;
    QPointer<ICustomWidget> intervalChooser;
    QPointer<ITimelapseTimes> times;
};
