#include "ClockedWait.h"
#include "ScreenRecordingStep.h"
#include "ScreenSearch.h"
#include "WirelessSession.h"
#include "X11Tools.h"

#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <csignal>

// The shipped program records the screen through its recorder program DeskCapture while it shows
// the simulated wireless camera, driven like a user under Xvfb with a private sound server.
class ScreenRecordingEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordHaltResumeAndStroke();
    void unwritableFolderIsToldOnce();
    void hangingRecorderIsEndedAndTold();
    void soundKeepsInStepBesideBusyCores();
};

namespace {

// Starts the program and waits for the camera's live page in the middle of the board: the screen
// then, and the board tool bar's tools on it.
void startAndWaitForThePage(e2e::WirelessSession& session, QImage* screen, QList<QPoint>* tools)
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
QStringList programWindows(bool fullScreen)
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
QString transientFor(const QString& id)
{
    const QString text = x11::tool(
        QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("WM_TRANSIENT_FOR") }, x11::waitMs, true);
    const QString hex = QRegularExpression(QStringLiteral("window id # 0x([0-9a-f]+)")).match(text).captured(1);
    return hex.isEmpty() ? QString() : QString::number(hex.toULongLong(nullptr, 16));
}

// Starts the program, opens the recording panel on its page, picks preset 3 and clicks Start: the
// main window's id then, and the board tool bar's tools.
void startRecordingOnThePage(e2e::WirelessSession& session, QString* mainWindow, QList<QPoint>* tools)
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

// Closes the program's message box `id` with its Ok, bottom right in it.
void closeWithOk(const QString& id)
{
    const QRect box = x11::windowGeometry(id);
    x11::click(QPoint(box.right() - 10 - 40, box.bottom() - 10 - 15));
    WAIT_VERIFY(programWindows(false).isEmpty(), x11::waitMs);
}

// The process id of `parent`'s child named `name`; 0 when it has none.
qint64 childNamed(qint64 parent, const QByteArray& name)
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

} // namespace

void ScreenRecordingEndToEndTest::recordHaltResumeAndStroke()
{
    e2e::WirelessSession session;
    QImage screen;
    QList<QPoint> tools;
    startAndWaitForThePage(session, &screen, &tools);
    if (QTest::currentTestFailed())
        return;

    screenrecording::recordWithHaltAndStroke(QDir(session.videoFolder()), tools.at(1));
    if (QTest::currentTestFailed())
        return;

    // The program closes cleanly through its title bar's close button, the right-most icon there.
    const QImage closing = e2e::grabScreen();
    e2e::keepShot(closing, QStringLiteral("recording-closing"));
    const QList<QPoint> titleIcons = e2e::iconCentres(closing, QRect(1700, 4, 220, 32), false);
    QVERIFY(!titleIcons.isEmpty());
    x11::click(titleIcons.first());
    QVERIFY(session.program().waitForFinished(2 * x11::waitMs));
    QCOMPARE(session.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.program().exitCode(), 0);
    session.stopCamera();

    // The recorder's lines are in the program's daily log, marked as its own. The program itself
    // captured nothing, so the recorder alone names a capture time.
    QFile log(session.data()
        + QStringLiteral("/lumidra/other/log_%1.txt").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains(QStringLiteral("Debug: File:() Line:(0) [DeskCapture] pause: ")), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("[DeskCapture] 采集用时：")), 1);
    QCOMPARE(text.count(QStringLiteral("采集用时：")), 1);
}

// A video folder that cannot be written, not even by root: a link to a folder of the kernel's
// (/sys/kernel), where no file can be made. Like a folder on a read-only file system it exists,
// so the program keeps it, and the recorder fails to make its file in it the same way. The user
// learns why from the program's own box, once, and the next recording into a good folder works.
void ScreenRecordingEndToEndTest::unwritableFolderIsToldOnce()
{
    e2e::WirelessSession session;
    const QString videos = session.scratch() + QStringLiteral("/videos");
    QVERIFY(QFile::link(QStringLiteral("/sys/kernel"), videos));
    QFile probe(videos + QStringLiteral("/probe.mp4"));
    QVERIFY2(!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly), "the folder can be written");
    {
        QVERIFY(QDir().mkpath(QFileInfo(session.settingsPath()).path()));
        QSettings settings(session.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("path/video"), videos + QLatin1Char('/'));
    }
    QString mainWindow;
    QList<QPoint> tools;
    startRecordingOnThePage(session, &mainWindow, &tools);
    if (QTest::currentTestFailed())
        return;
    // Until the program's box shows, no window of the recorder's may show.
    QStringList recorderWindows;
    QStringList boxes;
    const auto told = [&] {
        recorderWindows += x11::findWindows(
            { QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("DeskCapture") });
        boxes = programWindows(false);
        return !boxes.isEmpty();
    };
    WAIT_VERIFY(told(), 30000);
    e2e::keepShot(e2e::grabScreen(), QStringLiteral("recording-unwritable"));
    QVERIFY2(recorderWindows.isEmpty(), qPrintable(recorderWindows.join(QLatin1Char(' '))));
    QCOMPARE(boxes.size(), 1);
    // The program's message box, made on its main window, with the program's style and scale.
    QCOMPARE(transientFor(boxes.first()), mainWindow);
    const QRect box = x11::windowGeometry(boxes.first());
    QVERIFY2(box.width() >= 300 && box.height() >= 100,
        qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));

    // It says why, naming the folder.
    const QString logged = QStringLiteral("recording message: ");
    WAIT_COMPARE(session.log().count(logged), 1, x11::waitMs);
    const QString log = session.log();
    const int at = log.indexOf(logged);
    const QString message = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
    QVERIFY2(
        message.contains(QStringLiteral("\"%1\"").arg(videos)) && message.contains(QStringLiteral("cannot be written")),
        qPrintable(message));

    closeWithOk(boxes.first());
    // Nothing went anywhere else either.
    QCOMPARE(QDir(session.videoFolder()).entryList(QDir::Files), QStringList());

    // The folder comes good: the next recording goes into it.
    QVERIFY(QFile::remove(videos));
    const QString good = session.scratch() + QStringLiteral("/good videos");
    QVERIFY(QDir().mkpath(good));
    QVERIFY(QFile::link(good, videos));
    screenrecording::recordWithHaltAndStroke(QDir(videos), tools.at(1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QDir(good).entryList(QDir::Files).size(), 1);
    // Told once only.
    QCOMPARE(session.log().count(logged), 1);
}

// The recorder links, then hangs while it opens the screen and the sound (stopped by a signal, as
// a debugger or a starved machine would hold it). The program may not wait for it without end:
// at its bounded wait for the recorder's start it ends the recorder, leaves no file and tells the
// user once; the next recording works.
void ScreenRecordingEndToEndTest::hangingRecorderIsEndedAndTold()
{
    // The program's wait for the recorder's start, from the recorder's link.
    const int startReplyWaitMs = 30000;
    e2e::WirelessSession session;
    QString mainWindow;
    QList<QPoint> tools;
    startRecordingOnThePage(session, &mainWindow, &tools);
    if (QTest::currentTestFailed())
        return;
    const QString linked = QStringLiteral("连接成功：");
    qint64 recorder = 0;
    WAIT_VERIFY(
        (recorder = childNamed(session.program().processId(), "DeskCapture")) > 0 && session.log().contains(linked),
        30000);
    QVERIFY(::kill(pid_t(recorder), SIGSTOP) == 0);
    // Should the program leave it, it would stay stopped after the test.
    const auto endRecorder = qScopeGuard([recorder] {
        QFile name(QStringLiteral("/proc/%1/comm").arg(recorder));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "DeskCapture")
            ::kill(pid_t(recorder), SIGKILL);
    });
    // Stopped while it opens its inputs, before it could say it started.
    QVERIFY2(!session.log().contains(QStringLiteral("开始录屏")), "the recorder had started already");

    QStringList boxes;
    WAIT_VERIFY(!(boxes = programWindows(false)).isEmpty(), startReplyWaitMs + 10000);
    e2e::keepShot(e2e::grabScreen(), QStringLiteral("recording-hanging"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(transientFor(boxes.first()), mainWindow);
    const QString logged = QStringLiteral("recording message: The screen recorder did not answer.");
    WAIT_COMPARE(session.log().count(logged), 1, x11::waitMs);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(recorder)));
    QCOMPARE(QDir(session.videoFolder()).entryList(QDir::Files), QStringList());

    closeWithOk(boxes.first());

    screenrecording::recordWithHaltAndStroke(QDir(session.videoFolder()), tools.at(1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QDir(session.videoFolder()).entryList(QDir::Files).size(), 1);
    QCOMPARE(session.log().count(logged), 1);
}

namespace {

// A busy loop on every core while it lives; its own processes are ended by their handles.
class BusyCores
{
public:
    BusyCores()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto* loop = new QProcess;
            loop->setStandardOutputFile(QProcess::nullDevice());
            loop->start(QStringLiteral("yes"), QStringList());
            loops << loop;
        }
    }
    ~BusyCores()
    {
        for (QProcess* loop : loops) {
            loop->kill();
            loop->waitForFinished(x11::waitMs);
            delete loop;
        }
    }
    bool running() const
    {
        return std::all_of(
            loops.begin(), loops.end(), [](QProcess* loop) { return loop->waitForStarted(x11::waitMs); });
    }

private:
    QList<QProcess*> loops;
};

} // namespace

// A recording of over 20 s while every core is busy. The sound server hands the sound over in lumps
// of about two seconds, on a busy machine two at once, and the recorder's encoder may be behind its
// capture: the sound waits until the encoder reaches its time. The file holds all of it, in step:
// its sound lasts as long as its pictures.
void ScreenRecordingEndToEndTest::soundKeepsInStepBesideBusyCores()
{
    e2e::WirelessSession session;
    QImage screen;
    QList<QPoint> tools;
    startAndWaitForThePage(session, &screen, &tools);
    if (QTest::currentTestFailed())
        return;
    const BusyCores busy;
    QVERIFY(busy.running());

    const QDir videos(session.videoFolder());
    const QStringList before = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
    QElapsedTimer clock;
    QRect bar;
    qint64 barShownAt = 0;
    screenrecording::startPreset3Recording(partialarea::screen(), &clock, &bar, &barShownAt);
    if (QTest::currentTestFailed())
        return;
    screenrecording::waitUntil(clock, barShownAt + 21000);
    QString file;
    screenrecording::stopAndCloseTheBox(videos, before, bar, partialarea::screen(), &file);
    if (QTest::currentTestFailed())
        return;

    // What the recorder logged of pictures or sound it could not keep, if anything.
    const QRegularExpression lostLine(
        QStringLiteral("\\[DeskCapture\\] [^\\n]*(dropping|dropped pictures|sound queue full|sound given up)[^\\n]*"));
    QStringList lost;
    for (auto match = lostLine.globalMatch(session.log()); match.hasNext();)
        lost << match.next().captured(0);
    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream(QStringLiteral("video"));
    const media::StreamInfo* audio = info.stream(QStringLiteral("audio"));
    QVERIFY2(video && audio, qPrintable(file));
    const QString seen = QStringLiteral("pictures %1 s, sound %2 s; %3")
                             .arg(video->duration)
                             .arg(audio->duration)
                             .arg(lost.join(QStringLiteral("; ")));
    qInfo().noquote() << seen;
    QVERIFY2(video->duration >= 20, qPrintable(seen));
    QVERIFY2(qAbs(audio->duration - video->duration) < 0.3, qPrintable(seen));
}

QTEST_MAIN(ScreenRecordingEndToEndTest)
#include "tst_screenrecordingendtoend.moc"
