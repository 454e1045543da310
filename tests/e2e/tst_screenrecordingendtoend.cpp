#include "RecordingWindows.h"

#include <QtTest>

#include <algorithm>

// The shipped program records the screen through its recorder program DeskCapture while it shows
// the simulated wireless camera, driven like a user under Xvfb with a private sound server.
class ScreenRecordingEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordHaltResumeAndStroke();
    void unwritableFolderIsToldOnce();
    void killedRecorderIsToldWithItsFile();
    void soundKeepsInStepBesideBusyCores();
    void escapeOnTheOverlayThenARecording();
    void doubleClickOnStopLeavesTheToolBars();
};

using namespace recordingwindows;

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

// The recorder dies a few seconds into a recording (killed, as the system does when memory runs
// out). The recording's bar goes, and one box tells the user, naming what it recorded until then,
// which a player reads.
void ScreenRecordingEndToEndTest::killedRecorderIsToldWithItsFile()
{
    e2e::WirelessSession session;
    RunningRecording recording;
    startRunningRecording(session, &recording);
    if (QTest::currentTestFailed())
        return;
    // A few seconds on the disk: the recorder writes whole fragments of a second.
    screenrecording::waitUntil(recording.clock, recording.barShownAt + 4000);
    QVERIFY(::kill(pid_t(recording.recorder), SIGKILL) == 0);

    QString box;
    toldOfTheKeptRecording(session, recording,
        QStringLiteral("The recording could not be written completely. What it recorded is kept in \"%1\"."),
        x11::waitMs, QStringLiteral("recording-killed"), &box);
    if (QTest::currentTestFailed())
        return;
    // The overlay went with the recording.
    QCOMPARE(programWindows(true), QStringList { recording.mainWindow });
    closeWithOk(box);
    QCOMPARE(session.log().count(QStringLiteral("recording message: ")), 1);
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

    QString file;
    screenrecording::recordPreset3For(QDir(session.videoFolder()), 21000, &file);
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

namespace {

// The camera tool bar shows its icons at the foot of the screen.
bool cameraToolBarShown(const QImage& screen)
{
    return partialarea::iconColumns(screen, QRect(1240, 1029 - 15, 200, 30)).size() >= 2;
}

} // namespace

// The user opens the recording panel and thinks better of it: Escape (the panel has the keyboard
// once clicked, as a window manager gives it a window it shows). The panel goes as by its Quit, and
// the recording button works again: a recording gives a file a player reads.
void ScreenRecordingEndToEndTest::escapeOnTheOverlayThenARecording()
{
    e2e::WirelessSession session;
    QImage screen;
    QList<QPoint> tools;
    startAndWaitForThePage(session, &screen, &tools);
    if (QTest::currentTestFailed())
        return;
    screenrecording::openPanelWithPreset3(screen);
    if (QTest::currentTestFailed())
        return;
    // A click on the dimmed surroundings changes nothing but gives the panel the keyboard.
    const QRect outside = screenrecording::outsideSelection;
    x11::click(outside.center());
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Escape") });
    WAIT_VERIFY(
        qAbs(partialarea::meanGray(partialarea::screen(), outside) - partialarea::meanGray(screen, outside)) < 10,
        x11::waitMs);
    QCOMPARE(programWindows(true).size(), 1);

    const QDir videos(session.videoFolder());
    screenrecording::recordWithHaltAndStroke(videos, tools.at(1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files).size(), 1);
}

// Stop clicked twice 80 ms apart: the first stops the recording and its bar goes, the second lands on
// the board, which does not take it for a double click of its own: the tool bars stay, and the
// recording's file is whole.
void ScreenRecordingEndToEndTest::doubleClickOnStopLeavesTheToolBars()
{
    e2e::WirelessSession session;
    QImage screen;
    QList<QPoint> tools;
    startAndWaitForThePage(session, &screen, &tools);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(cameraToolBarShown(screen));
    QString file;
    screenrecording::recordPreset3For(QDir(session.videoFolder()), 3000, &file, 2);
    if (QTest::currentTestFailed())
        return;
    const QImage after = partialarea::screen();
    e2e::keepShot(after, QStringLiteral("recording-double-stop"));
    QVERIFY(cameraToolBarShown(after));
    QVERIFY(!e2e::iconCentres(after, QRect(1700, 4, 220, 32), false).isEmpty());
    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream(QStringLiteral("video"));
    QVERIFY2(video && video->frames >= 20, qPrintable(file));
}

QTEST_MAIN(ScreenRecordingEndToEndTest)
#include "tst_screenrecordingendtoend.moc"
