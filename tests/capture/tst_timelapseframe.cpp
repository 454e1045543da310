/*
 * Tests the timelapse bar, its countdown and its buttons by running scripts of steps, where each
 * step is an action followed by an exact string describing the resulting state. Countdown ticks
 * are produced by emitting the countdown's own QTimer timeout directly, so the scripts take no
 * wall time; only countdownTicksOnItsOwn lets the real timer run. In the bar test, the
 * sgCaptureImage commands emitted during a step are joined and put before the bar state, separated
 * by " | ". The remaining tests check the icon style sheet for each operate type, and check that
 * every label fits its text at three UI scales.
 */
#include "app/FontSubstitutions.h"
#include "app/SettingsVariables.h"
#include "capture/ITimelapseButton.h"
#include "capture/ITimelapseFrame.h"
#include "capture/ITimelapseTimes.h"
#include "ui/kit/ICustomWidget.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// One step of a script: what is done, then what the bar or countdown must show.
struct Step
{
    // Either a keyword such as "tick" or "pause", or a keyword and an argument after one space,
    // such as "start 3" or "press 60".
    QString action;
    // Compared character for character with the countdownState or barState output, so word order
    // and spacing matter.
    QString expected;
};

// Looks the name up by the enum's integer value, so this array's order must match OperateType's
// values from 0 upward.
QString operateName(OperateType type)
{
    static const char* const names[] = { "CAPTURE", "START", "STOP", "PAUSE", "RESUME" };
    return QString::fromLatin1(names[int(type)]);
}

// The countdown's clock runs on its timer; a tick is its timeout, without the second's wait.
QTimer* clockOf(ITimelapseTimes* times)
{
    // Takes the first QTimer child found; tick treats a missing timer as "not running".
    return times->findChild<QTimer*>();
}

// Returns false when the clock is missing or stopped, so a "tick" step while stopped fails the
// test instead of silently changing nothing.
bool tick(ITimelapseTimes* times)
{
    QTimer* timer = clockOf(times);
    if (!timer || !timer->isActive())
        return false;
    return QMetaObject::invokeMethod(timer, "timeout");
}

// Gives, for example, "Shot 0 00:03 counting shown timeouts 0"; the last arg call fills %5 with
// the number of sgTimeout emissions seen so far.
QString countdownState(ITimelapseTimes* times, const QSignalSpy& timeouts)
{
    return QStringLiteral("Shot %1 %2 %3 %4 timeouts %5")
        .arg(times->shotText(), times->timeText(), clockOf(times)->isActive() ? "counting" : "stopped",
            times->isVisible() ? "shown" : "hidden")
        .arg(timeouts.size());
}

// Buttons 0, 1 and 2 are start/stop, interval and pause/resume; a hidden pause button shows as
// "-", and the countdown time is reported only while running, e.g. "START - interval 3 shown
// chooser hidden countdown hidden idle".
QString barState(ITimelapseFrame* bar)
{
    ITimelapseButton* pause = bar->button(2);
    ITimelapseButton* interval = bar->button(1);
    return QStringLiteral("%1 %2 interval %3 %4 chooser %5 countdown %6 %7")
        .arg(operateName(bar->button(0)->operateType()),
            pause->isVisible() ? operateName(pause->operateType()) : QStringLiteral("-"), interval->text(),
            interval->isVisible() ? "shown" : "hidden", bar->chooser()->isVisible() ? "shown" : "hidden",
            bar->isRunning() ? bar->countdown()->timeText() : QStringLiteral("hidden"))
        .arg(bar->isRunning() ? "running" : "idle");
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a whole script as one row value.
Q_DECLARE_METATYPE(QList<Step>)

class TimelapseFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countdown_data();
    void countdown();
    void countdownTicksOnItsOwn();
    void bar_data();
    void bar();
    void iconsFollowTheButtonState();
    void labelsHoldTheirTextAtEveryScale_data();
    void labelsHoldTheirTextAtEveryScale();
};

void TimelapseFrameTest::countdown_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // At 00:00 the clock stops and sgTimeout fires once; the frame then adds a shot and restarts
    // from the started value, 3.
    QTest::newRow("start 3, expiry, frame") << QList<Step> {
        { "start 3", "Shot 0 00:03 counting shown timeouts 0" },
        { "tick", "Shot 0 00:02 counting shown timeouts 0" },
        { "tick", "Shot 0 00:01 counting shown timeouts 0" },
        { "tick", "Shot 0 00:00 stopped shown timeouts 1" },
        { "frame", "Shot 1 00:03 counting shown timeouts 1" },
        { "tick", "Shot 1 00:02 counting shown timeouts 1" },
    };
    QTest::newRow("start 60") << QList<Step> { { "start 60", "Shot 0 01:00 counting shown timeouts 0" } };
    QTest::newRow("pause, resume") << QList<Step> {
        { "start 3", "Shot 0 00:03 counting shown timeouts 0" },
        { "tick", "Shot 0 00:02 counting shown timeouts 0" },
        { "pause", "Shot 0 00:02 stopped shown timeouts 0" },
        { "resume", "Shot 0 00:02 counting shown timeouts 0" },
        { "tick", "Shot 0 00:01 counting shown timeouts 0" },
    };
    // Stopping zeroes the time and hides the countdown; a late frame still raises the shot count
    // and resets the time to 00:05, but the clock stays stopped.
    QTest::newRow("stop") << QList<Step> {
        { "start 5", "Shot 0 00:05 counting shown timeouts 0" },
        { "tick", "Shot 0 00:04 counting shown timeouts 0" },
        { "stop", "Shot 0 00:00 stopped hidden timeouts 0" },
        // A frame still on its way when stopped counts, but nothing runs again.
        { "frame", "Shot 1 00:05 stopped hidden timeouts 0" },
    };
    // A frame while paused resets the time to 00:03 without starting the clock; only resume starts
    // it.
    QTest::newRow("frame while paused") << QList<Step> {
        { "start 3", "Shot 0 00:03 counting shown timeouts 0" },
        { "tick", "Shot 0 00:02 counting shown timeouts 0" },
        { "pause", "Shot 0 00:02 stopped shown timeouts 0" },
        { "frame", "Shot 1 00:03 stopped shown timeouts 0" },
        { "resume", "Shot 1 00:03 counting shown timeouts 0" },
    };
    // After expiry, pause and resume leave the clock stopped at 00:00; only the frame restarts it,
    // and the next expiry makes a second timeout.
    QTest::newRow("resume while the frame is on its way") << QList<Step> {
        { "start 1", "Shot 0 00:01 counting shown timeouts 0" },
        { "tick", "Shot 0 00:00 stopped shown timeouts 1" },
        { "pause", "Shot 0 00:00 stopped shown timeouts 1" },
        { "resume", "Shot 0 00:00 stopped shown timeouts 1" },
        { "frame", "Shot 1 00:01 counting shown timeouts 1" },
        { "tick", "Shot 1 00:00 stopped shown timeouts 2" },
    };
}

void TimelapseFrameTest::countdown()
{
    QFETCH(QList<Step>, steps);

    // A fresh countdown starts at shot 0 and 00:00, stopped and hidden, as checked below.
    ITimelapseTimes times(nullptr);
    QSignalSpy timeouts(&times, &ITimelapseTimes::sgTimeout);
    QCOMPARE(countdownState(&times, timeouts), QString("Shot 0 00:00 stopped hidden timeouts 0"));
    for (const Step& step : steps) {
        // mid(6) skips "start ", so "start 60" starts at 60 seconds and shows 01:00; an unknown
        // action changes nothing, but its state is still compared.
        if (step.action.startsWith("start "))
            times.startCountdown(step.action.mid(6).toInt());
        else if (step.action == "tick")
            QVERIFY2(tick(&times), "the clock was not running");
        else if (step.action == "pause")
            times.pauseCountdown();
        else if (step.action == "resume")
            times.resumeCountdown();
        else if (step.action == "stop")
            times.stopCountdown();
        else if (step.action == "frame")
            times.restartCountdown();
        // The state is compared after every step, not only at the end of the script.
        QCOMPARE(countdownState(&times, timeouts), step.expected);
    }
}

// Runs the real one-second clock: from 2, it shows 00:01 after about a second and times out after
// about two; the 5000 ms limits leave slack for slow machines.
void TimelapseFrameTest::countdownTicksOnItsOwn()
{
    ITimelapseTimes times(nullptr);
    QSignalSpy timeouts(&times, &ITimelapseTimes::sgTimeout);
    times.startCountdown(2);
    QTRY_COMPARE_WITH_TIMEOUT(times.timeText(), QString("00:01"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(timeouts.size(), 1, 5000);
    QCOMPARE(times.timeText(), QString("00:00"));
    // Waits for the frame: no second expiry meanwhile.
    QTest::qWait(1500);
    // Still one timeout after a further 1.5 s shows that expiry does not restart the clock without
    // restartCountdown.
    QCOMPARE(timeouts.size(), 1);
}

void TimelapseFrameTest::bar_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // The bar's resting state, used before and after runs.
    const QString idle = "START - interval 3 shown chooser hidden countdown hidden idle";
    // Pressing start/stop only emits the command; the bar changes state when the owner calls
    // startTimelapse or stopTimelapse.
    QTest::newRow("a press waits for the main window") << QList<Step> {
        { "press start/stop", "START | " + idle },
        { "startTimelapse", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
        { "press start/stop", "STOP | STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
        { "stopTimelapse", "| " + idle },
    };
    // Each press emits PAUSE or RESUME according to the button's current type, and the type flips
    // only after the matching slot is called.
    QTest::newRow("pause, resume, stop, start") << QList<Step> {
        { "startTimelapse", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
        { "press pause/resume", "PAUSE | STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
        { "pauseTimelapse", "| STOP RESUME interval 3 hidden chooser hidden countdown 00:03 running" },
        { "press pause/resume", "RESUME | STOP RESUME interval 3 hidden chooser hidden countdown 00:03 running" },
        { "resumeTimelapse", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
        { "pauseTimelapse", "| STOP RESUME interval 3 hidden chooser hidden countdown 00:03 running" },
        { "stopTimelapse", "| " + idle },
        { "startTimelapse", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
        { "press pause/resume", "PAUSE | STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
    };
    // The third tick expires the countdown, and the bar emits CAPTURE; countShot restarts the
    // countdown at 00:03.
    QTest::newRow("expiry and frame") << QList<Step> {
        { "startTimelapse", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
        { "tick", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:02 running" },
        { "tick", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:01 running" },
        { "tick", "CAPTURE | STOP PAUSE interval 3 hidden chooser hidden countdown 00:00 running" },
        { "countShot", "| STOP PAUSE interval 3 hidden chooser hidden countdown 00:03 running" },
    };
    // The interval button toggles the chooser; picking a value sets the interval and closes it.
    QTest::newRow("chooser") << QList<Step> {
        { "press interval", "| START - interval 3 shown chooser shown countdown hidden idle" },
        { "press 60", "| START - interval 60 shown chooser hidden countdown hidden idle" },
        { "press interval", "| START - interval 60 shown chooser shown countdown hidden idle" },
        { "press interval", "| START - interval 60 shown chooser hidden countdown hidden idle" },
        { "press interval", "| START - interval 60 shown chooser shown countdown hidden idle" },
        // Starting closes the chooser.
        { "startTimelapse", "| STOP PAUSE interval 60 hidden chooser hidden countdown 01:00 running" },
        { "pauseTimelapse", "| STOP RESUME interval 60 hidden chooser hidden countdown 01:00 running" },
        { "stopTimelapse", "| START - interval 60 shown chooser hidden countdown hidden idle" },
    };
    // After showFrame(false) the pause button reports hidden, yet the bar stays running with STOP
    // and 00:01.
    QTest::newRow("hiding keeps the state") << QList<Step> {
        { "press interval", "| START - interval 3 shown chooser shown countdown hidden idle" },
        { "press 1", "| START - interval 1 shown chooser hidden countdown hidden idle" },
        { "startTimelapse", "| STOP PAUSE interval 1 hidden chooser hidden countdown 00:01 running" },
        { "hide", "| STOP - interval 1 hidden chooser hidden countdown 00:01 running" },
    };
}

void TimelapseFrameTest::bar()
{
    QFETCH(QList<Step>, steps);

    QWidget window;
    window.resize(800, 600);
    window.show();
    ITimelapseFrame bar(nullptr, &window);
    bar.showFrame(true);
    QVERIFY(bar.isVisible());
    QList<OperateType> commands;
    // Collects the commands the bar emits during one step; the list is cleared at the start of
    // each step.
    connect(&bar, &ITimelapseFrame::sgCaptureImage, [&commands](OperateType op) { commands << op; });
    // Only these button indices are pressed by the scripts; index 3 sets 1 second and index 8 sets
    // 60.
    const QMap<QString, int> buttons { { "start/stop", 0 }, { "interval", 1 }, { "pause/resume", 2 }, { "1", 3 },
        { "60", 8 } };

    for (const Step& step : steps) {
        commands.clear();
        if (step.action.startsWith("press ")) {
            // A name that is not in the map turns into index -1.
            ITimelapseButton* button = bar.button(buttons.value(step.action.mid(6), -1));
            QVERIFY(button);
            // Only visible buttons may be pressed, so a script cannot click, say, pause while the
            // bar is idle.
            QVERIFY2(button->isVisible(), qPrintable(step.action));
            button->click();
        } else if (step.action == "tick") {
            QVERIFY(tick(bar.countdown()));
        } else if (step.action == "hide") {
            bar.showFrame(false);
        } else {
            // The lambda is invoked on the bar, on this thread, and maps each action name to a
            // member-function pointer.
            QVERIFY(QMetaObject::invokeMethod(&bar, [&bar, &step] {
                const QMap<QString, void (ITimelapseFrame::*)()> calls {
                    { "startTimelapse", &ITimelapseFrame::startTimelapse },
                    { "pauseTimelapse", &ITimelapseFrame::pauseTimelapse },
                    { "resumeTimelapse", &ITimelapseFrame::resumeTimelapse },
                    { "stopTimelapse", &ITimelapseFrame::stopTimelapse }, { "countShot", &ITimelapseFrame::countShot }
                };
                QVERIFY(calls.contains(step.action));
                (bar.*calls.value(step.action))();
            }));
        }
        QStringList sent;
        for (OperateType op : commands)
            sent << operateName(op);
        // An expected string that starts with "|" means no command was sent; an empty join gives
        // "", so the actual text starts " | ", and a space is added to match, e.g. "| STOP ..."
        // becomes " | STOP ...".
        QCOMPARE(sent.join(' ') + " | " + barState(&bar),
            step.expected.startsWith("|") ? " " + step.expected : step.expected);
    }
}

void TimelapseFrameTest::iconsFollowTheButtonState()
{
    // An icon button shows its image through a url() rule in its style sheet.
    ITimelapseButton button(0, ":/android/camera.svg", ITimelapseButton::IconButton, 45, 45);
    QVERIFY(button.styleSheet().contains("url(:/android/camera.svg)"));
    const QList<QPair<OperateType, QString>> states { { OPERATE_START, ":/android/timelapse1.svg" },
        { OPERATE_STOP, ":/android/timelapse2.svg" }, { OPERATE_PAUSE, ":/root/root/rpausenormal.svg" },
        { OPERATE_RESUME, ":/root/root/rpausered.svg" } };
    for (const auto& state : states) {
        button.setOperateType(state.first);
        QCOMPARE(button.operateType(), state.first);
        QVERIFY2(button.styleSheet().contains("url(" + state.second + ")"), qPrintable(button.styleSheet()));
        // Drawn by the image plug-in, as the style sheet loads it.
        QVERIFY(!QImage(state.second).isNull());
    }
    // A capture is no button state: the icon stays.
    button.setOperateType(OPERATE_CAPTURE);
    // Still RESUME's icon, the last one set.
    QVERIFY(button.styleSheet().contains("url(:/root/root/rpausered.svg)"));

    // A text button holds two labels: the value, and the unit "sec".
    ITimelapseButton text(1, "3", ITimelapseButton::TextButton, 45, 45);
    const QList<QLabel*> labels = text.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    text.setText("30");
    QCOMPARE(text.text(), QString("30"));
    QCOMPARE(labels.at(0)->text(), QString("30"));
    QCOMPARE(labels.at(1)->text(), QString("sec"));
}

void TimelapseFrameTest::labelsHoldTheirTextAtEveryScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1920x1080") << 1.0;
    // Scale is the width relative to 1920, so 2560 gives 1.333...
    QTest::newRow("2560x1440") << 2560.0 / 1920;
    QTest::newRow("3840x2160") << 2.0;
}

// Sizes and margins grow with the fonts: no text of the bar, its chooser or its countdown is cut
// short.
void TimelapseFrameTest::labelsHoldTheirTextAtEveryScale()
{
    QFETCH(double, scale);
    const double kept = uiScale;
    // The guard puts the global uiScale back even when a check returns early, so later rows and
    // tests start at the old scale.
    const auto restore = qScopeGuard([kept] { uiScale = kept; });
    uiScale = scale;
    // The fonts the program draws with.
    registerFontSubstitutions();

    QWidget window;
    window.resize(1600, 1000);
    window.show();
    ITimelapseFrame bar(nullptr, &window);
    bar.showFrame(true);
    // The widest texts: two-digit intervals, minutes on the clock and a two-digit shot count.
    bar.button(1)->click();
    bar.button(8)->click();
    bar.button(1)->click();
    QVERIFY(bar.chooser()->isVisible());
    bar.startTimelapse();
    // Ten shots give the two-digit count "10".
    for (int i = 0; i < 10; ++i)
        bar.countShot();
    QCOMPARE(bar.countdown()->timeText(), QString("01:00"));
    QCOMPARE(bar.countdown()->shotText(), QString("10"));

    QList<QLabel*> labels = bar.findChildren<QLabel*>() + bar.chooser()->findChildren<QLabel*>()
        + bar.countdown()->findChildren<QLabel*>();
    // Counts as asserted: the bar's own labels, the chooser's and the countdown's.
    QVERIFY(labels.size() >= 2 + 12 + 4);
    // Lays out what was shown or changed above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QLabel* label : qAsConst(labels)) {
        const QFontMetrics metrics(label->font());
        // contentsRect excludes the label's margins, so the room compared is what the text itself
        // gets.
        const int room = label->contentsRect().width();
        const int needed = metrics.horizontalAdvance(label->text());
        QVERIFY2(room >= needed,
            qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3").arg(label->text()).arg(needed).arg(room)));
    }
}

QTEST_MAIN(TimelapseFrameTest)
#include "tst_timelapseframe.moc"
