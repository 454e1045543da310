#pragma once

#include "ui/kit/ICustomWidget.h"

class QLabel;
class QTimer;

// The countdown above the time-lapse bar: "Shot n  Next in mm:ss". It is the time-lapse's clock:
// at zero it signals once and waits until the frame has been reported before counting again.
class ITimelapseTimes : public ICustomWidget
{
    Q_OBJECT
public:
    explicit ITimelapseTimes(QWidget* parent);

    // seconds as "mm:ss".
    static QString clockText(int seconds);

    QString timeText() const;
    QString shotText() const;

public Q_SLOTS:
    virtual void startCountdown(int seconds);
    virtual void pauseCountdown();
    virtual void resumeCountdown();
    virtual void stopCountdown();
    // A frame has been reported.
    virtual void restartCountdown();
    // The frame asked for never came: the wait starts again, and the shot is not counted.
    virtual void retryCountdown();

Q_SIGNALS:
    void sgTimeout();

private:
    void tick();

    QTimer* timer;
    QLabel* timeLabel;
    QLabel* countLabel;
    int interval;
    int remaining;
    int shots;
    bool paused;
};
