/*
 * Counts the time-lapse interval down once a second and shows the number of frames taken. At zero
 * the timer stops and sgTimeout fires. After that, restartCountdown (a frame arrived and is
 * counted) or retryCountdown (no frame, nothing counted) refills the interval and restarts the
 * timer unless the countdown is paused. interval, remaining, shots and paused are the state these
 * calls share.
 */
#include "capture/ITimelapseTimes.h"

#include "app/SettingsVariables.h"
#include "ui/kit/UiMetrics.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {

int scaled(int nominal)
{
    return static_cast<int>(nominal * uiScale);
}

QLabel* countdownLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(scaledFontSize(12, uiScale));
    font.setWeight(QFont::Bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

} // namespace

ITimelapseTimes::ITimelapseTimes(QWidget* parent)
    : ICustomWidget(parent)
    , timer(new QTimer(this))
    , timeLabel(nullptr)
    , countLabel(nullptr)
    , interval(0)
    , remaining(0)
    , shots(0)
    , paused(false)
{
    setRoundedBackground(true);
    QLabel* shotCaption = countdownLabel(tr("Shot"), this);
    countLabel = countdownLabel(QStringLiteral("0"), this);
    countLabel->setFixedSize(scaled(30), scaled(30));
    QLabel* nextCaption = countdownLabel(tr("Next in"), this);
    timeLabel = countdownLabel(QStringLiteral("00:00"), this);
    timeLabel->setFixedSize(scaled(50), scaled(40));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaled(10), scaled(5), scaled(10), scaled(5));
    layout->addWidget(shotCaption);
    layout->addWidget(countLabel);
    layout->addWidget(nextCaption);
    layout->addWidget(timeLabel);
    adjustSize();
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &ITimelapseTimes::tick);
}

QString ITimelapseTimes::clockText(int seconds)
{
    // The seconds are read as a UTC time after the epoch and printed as minutes and seconds: 75
    // gives "01:15". Hours are dropped, so 3600 gives "00:00".
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("mm:ss"));
}

QString ITimelapseTimes::timeText() const
{
    return timeLabel->text();
}

QString ITimelapseTimes::shotText() const
{
    return countLabel->text();
}

void ITimelapseTimes::startCountdown(int seconds)
{
    shots = 0;
    interval = seconds;
    remaining = seconds;
    timeLabel->setText(clockText(seconds));
    countLabel->setText(QStringLiteral("0"));
    timer->start();
    paused = false;
    show();
}

void ITimelapseTimes::pauseCountdown()
{
    timer->stop();
    paused = true;
}

void ITimelapseTimes::resumeCountdown()
{
    paused = false;
    // After the expiry the frame is still on its way: its report starts the next wait.
    if (remaining > 0)
        timer->start();
}

void ITimelapseTimes::stopCountdown()
{
    countLabel->setText(QStringLiteral("0"));
    timeLabel->setText(QStringLiteral("00:00"));
    timer->stop();
    // Marking it paused means a late restartCountdown or retryCountdown refills the clock without
    // starting the timer.
    paused = true;
    hide();
}

void ITimelapseTimes::restartCountdown()
{
    remaining = interval;
    timeLabel->setText(clockText(interval));
    ++shots;
    countLabel->setText(QString::number(shots));
    if (!paused)
        timer->start();
}

void ITimelapseTimes::retryCountdown()
{
    remaining = interval;
    timeLabel->setText(clockText(interval));
    if (!paused)
        timer->start();
}

void ITimelapseTimes::tick()
{
    // Example: an interval of 3 shows 00:02, then 00:01, then 00:00, and the signal fires on the
    // third tick; qMax keeps the count from going below zero.
    remaining = qMax(0, remaining - 1);
    // Shown first: a frame reported within the signal restarts the clock on top of it.
    timeLabel->setText(clockText(remaining));
    if (remaining == 0) {
        timer->stop();
        Q_EMIT sgTimeout();
    }
}
