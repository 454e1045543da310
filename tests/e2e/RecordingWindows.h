#pragma once

// What the recording end-to-end tests see of the shipped program's windows and processes.
#include "ClockedWait.h"
#include "ScreenRecordingStep.h"
#include "ScreenSearch.h"
#include "WirelessSession.h"
#include "X11Tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

namespace recordingwindows {

// Starts the program and waits for the camera's live page in the middle of the board: the screen
// then, and the board tool bar's tools on it.
inline void startAndWaitForThePage(e2e::WirelessSession& session, QImage* screen, QList<QPoint>* tools)
{
    // The main window appears maximised once the camera runs.
    session.start();
    if (QTest::currentTestFailed())
        return;
    const QRect middle(860, 440, 200, 200);
    const auto pageShown = [&]() {
        *screen = e2e::grabScreen();
        return e2e::share(*screen, middle, e2e::isPaper) > 0.4 && e2e::share(*screen, middle, e2e::isInk) > 0.03;
    };
    WAIT_VERIFY(pageShown(), x11::waitMs);
    *tools = e2e::boardTools(*screen);
    QVERIFY2(tools->size() >= 8, qPrintable(QString::number(tools->size())));
}

// The program's visible windows that fill the screen (`fullScreen`: its main window, the overlays)
// or the others: its boxes.
inline QStringList programWindows(bool fullScreen)
{
    QStringList found;
    const QStringList windows
        = x11::findWindows({ QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("lumidra") });
    for (const QString& id : windows) {
        if ((x11::windowGeometry(id).size() == QSize(1920, 1080)) == fullScreen)
            found << id;
    }
    return found;
}

// The window `id` is transient for, in xdotool's decimal notation; empty for none.
inline QString transientFor(const QString& id)
{
    const QString text = x11::tool(
        QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("WM_TRANSIENT_FOR") }, x11::waitMs, true);
    const QString hex = QRegularExpression(QStringLiteral("window id # 0x([0-9a-f]+)")).match(text).captured(1);
    return hex.isEmpty() ? QString() : QString::number(hex.toULongLong(nullptr, 16));
}

// Starts the program, opens the recording panel on its page, picks preset 3 and clicks Start: the
// main window's id then, and the board tool bar's tools.
inline void startRecordingOnThePage(e2e::WirelessSession& session, QString* mainWindow, QList<QPoint>* tools)
{
    QImage screen;
    startAndWaitForThePage(session, &screen, tools);
    if (QTest::currentTestFailed())
        return;
    const QStringList fullScreen = programWindows(true);
    QCOMPARE(fullScreen.size(), 1);
    *mainWindow = fullScreen.first();
    QCOMPARE(programWindows(false), QStringList());
    screenrecording::openPanelWithPreset3(screen);
    if (QTest::currentTestFailed())
        return;
    x11::click(screenrecording::presetSelection.center());
}

// Closes the program through its title bar's close button, the right-most icon there.
inline void closeTheProgram()
{
    const QImage screen = e2e::grabScreen();
    const QList<QPoint> titleIcons = e2e::iconCentres(screen, QRect(1700, 4, 220, 32), false);
    QVERIFY(!titleIcons.isEmpty());
    x11::click(titleIcons.first());
}

// The files of `videos` that a player cannot show a picture of.
inline QStringList unreadableVideos(const QDir& videos)
{
    QStringList unreadable;
    for (const QString& name : videos.entryList(QDir::Files)) {
        const media::FileInfo info = media::probe(videos.filePath(name));
        const media::StreamInfo* video = info.stream(QStringLiteral("video"));
        if (!video || video->frames < 1)
            unreadable << name;
    }
    return unreadable;
}

// Closes the program's message box `id` with its Ok, bottom right in it.
inline void closeWithOk(const QString& id)
{
    const QRect box = x11::windowGeometry(id);
    x11::click(QPoint(box.right() - 10 - 40, box.bottom() - 10 - 15));
    WAIT_VERIFY(programWindows(false).isEmpty(), x11::waitMs);
}

// The process id of `parent`'s child named `name`; 0 when it has none.
inline qint64 childNamed(qint64 parent, const QByteArray& name)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces, its closing bracket is the last.
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open || line.mid(open + 1, close - open - 1) != name)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toLongLong() == parent)
            return entry.toLongLong();
    }
    return 0;
}

// The recorder `pid`, stopped by a signal as a debugger or a starved machine would hold it. Should
// the program leave it, it is killed at the end of the test, once it is seen to be still the
// recorder.
class HeldRecorder
{
public:
    explicit HeldRecorder(qint64 pid)
        : pid(pid)
        , held(::kill(pid_t(pid), SIGSTOP) == 0)
    {
    }
    ~HeldRecorder()
    {
        QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "DeskCapture")
            ::kill(pid_t(pid), SIGKILL);
    }
    HeldRecorder(const HeldRecorder&) = delete;
    HeldRecorder& operator=(const HeldRecorder&) = delete;

    const qint64 pid;
    const bool held;
};

// A recording of preset 3 on the page of the program just started, as the user sees it.
struct RunningRecording
{
    QString mainWindow;
    // The board tool bar's tools.
    QList<QPoint> tools;
    // The recorder program's process.
    qint64 recorder = 0;
    // Started at the click on Start; the control bar, and when it showed on that clock.
    QElapsedTimer clock;
    QRect bar;
    qint64 barShownAt = 0;

    // The control bar's Stop, right of Halt.
    void clickStop() const { x11::click(QPoint(bar.left() + 30 + 66, bar.center().y())); }
};

// Starts the program and a recording of preset 3 on its page.
inline void startRunningRecording(e2e::WirelessSession& session, RunningRecording* recording)
{
    QImage screen;
    startAndWaitForThePage(session, &screen, &recording->tools);
    if (QTest::currentTestFailed())
        return;
    const QStringList fullScreen = programWindows(true);
    QCOMPARE(fullScreen.size(), 1);
    recording->mainWindow = fullScreen.first();
    screenrecording::startPreset3Recording(
        partialarea::screen(), &recording->clock, &recording->bar, &recording->barShownAt);
    if (QTest::currentTestFailed())
        return;
    recording->recorder = childNamed(session.program().processId(), "DeskCapture");
    QVERIFY(recording->recorder > 0);
}

// Waits up to `waitMs` for the one box the program shows about a recording cut short: on its main
// window, saying `message` (%1: the file) once, of the one video in the video folder, which a player
// reads as the recording's 800 x 600 pictures, at least 10. Gives the box; `shot` names the screen
// kept then.
inline void toldOfTheKeptRecording(const e2e::WirelessSession& session, const RunningRecording& recording,
    const QString& message, int waitMs, const QString& shot, QString* box)
{
    QStringList boxes;
    WAIT_VERIFY(!(boxes = programWindows(false)).isEmpty(), waitMs);
    e2e::keepShot(e2e::grabScreen(), shot);
    QCOMPARE(boxes.size(), 1);
    *box = boxes.first();
    QCOMPARE(transientFor(*box), recording.mainWindow);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(recording.recorder)));
    const QDir videos(session.videoFolder());
    const QStringList files = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString file = videos.filePath(files.first());
    const QString logged = QStringLiteral("recording message: ") + QString(message).arg(file);
    WAIT_COMPARE(session.log().count(logged), 1, x11::waitMs);
    QCOMPARE(session.log().count(QStringLiteral("recording message: ")), 1);
    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream(QStringLiteral("video"));
    QVERIFY2(video, qPrintable(file));
    QCOMPARE(QSize(video->width, video->height), QSize(800, 600));
    QVERIFY2(video->frames >= 10, qPrintable(QString::number(video->frames)));
}

} // namespace recordingwindows
