#include "RecordingWindows.h"
#include "ScreenTicks.h"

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
    void recordingGoesOnWhileTheProgramIsStopped();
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

namespace {

// The program's process `pid`, stopped by a signal as a debugger or a starved machine would hold
// it; continued at the latest when the test ends.
class StoppedProgram
{
public:
    explicit StoppedProgram(qint64 pid)
        : pid(pid)
        , stopped(::kill(pid_t(pid), SIGSTOP) == 0)
    {
    }
    ~StoppedProgram() { goOn(); }
    StoppedProgram(const StoppedProgram&) = delete;
    StoppedProgram& operator=(const StoppedProgram&) = delete;

    bool isStopped() const { return stopped; }
    // Whether the kernel holds it now: "T" in its state.
    bool held() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) == "T";
    }
    bool goOn()
    {
        if (!stopped)
            return true;
        stopped = false;
        return ::kill(pid_t(pid), SIGCONT) == 0;
    }

private:
    const qint64 pid;
    bool stopped;
};

// How far `tick` lies after `from` on the ticker's clock, which wraps.
qint64 ticksAfter(qint64 from, qint64 tick)
{
    const qint64 wrap = qint64(1) << screenticks::bits;
    return ((tick - from) % wrap + wrap) % wrap;
}

// Whether the `width` x `height` gray picture shows the ticker: each of its cells all black or all
// white, also off its centre, where the page and the desk show shades.
bool showsTheTicker(const uchar* picture, int width, int height)
{
    const int cellWidth = width / screenticks::side;
    const int cellHeight = height / screenticks::side;
    for (int cell = 0; cell < screenticks::bits; ++cell) {
        const int x = (cell % screenticks::side) * cellWidth + cellWidth / 2;
        const int y = (cell / screenticks::side) * cellHeight + cellHeight / 2;
        const bool white = picture[y * width + x] > 128;
        for (const QPoint& off :
            { QPoint(0, 0), QPoint(-cellWidth / 4, -cellHeight / 4), QPoint(cellWidth / 4, -cellHeight / 4),
                QPoint(-cellWidth / 4, cellHeight / 4), QPoint(cellWidth / 4, cellHeight / 4) }) {
            const uchar value = picture[(y + off.y()) * width + x + off.x()];
            if (white ? value < 200 : value > 55)
                return false;
        }
    }
    return true;
}

// For each picture of the video in `path`, `width` x `height`, whether it shows the ticker.
QList<bool> tickerPictures(const QString& path, int width, int height)
{
    const QByteArray gray = screenticks::grayPictures(path);
    const int size = width * height;
    QList<bool> shown;
    for (int i = 0; (i + 1) * size <= gray.size(); ++i)
        shown << showsTheTicker(reinterpret_cast<const uchar*>(gray.constData()) + qint64(i) * size, width, height);
    return shown;
}

} // namespace

// The whole program stops for 1.5 s in the middle of a recording (SIGSTOP, as a debugger or a
// starved machine holds it) and goes on. The recorder is a program of its own: it goes on taking
// the screen meanwhile, which a ticker in a process of its own shows changing over all the recorded
// area. The file shows the screen as it went, neither held still nor skipping, and its sound lasts
// as long as its pictures.
void ScreenRecordingEndToEndTest::recordingGoesOnWhileTheProgramIsStopped()
{
    e2e::WirelessSession session;
    QImage screen;
    QList<QPoint> tools;
    startAndWaitForThePage(session, &screen, &tools);
    if (QTest::currentTestFailed())
        return;
    const QDir videos(session.videoFolder());
    const QStringList before = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
    QElapsedTimer clock;
    QRect bar;
    qint64 barShownAt = 0;
    screenrecording::startPreset3Recording(partialarea::screen(), &clock, &bar, &barShownAt);
    if (QTest::currentTestFailed())
        return;

    // The ticker over exactly the recorded area, clear of the control bar the user clicks.
    const QRect area = screenrecording::presetSelection;
    QVERIFY2(!bar.intersects(area),
        qPrintable(QStringLiteral("bar %1,%2 %3 x %4").arg(bar.x()).arg(bar.y()).arg(bar.width()).arg(bar.height())));
    const qint64 tickerFrom = screenticks::tickNow();
    QProcess ticker;
    const e2e::ProcessGuard tickerGuard { ticker };
    ticker.start(QStringLiteral(SCREEN_TICKER),
        { QString::number(area.x()), QString::number(area.y()), QString::number(area.width()),
            QString::number(area.height()) });
    QVERIFY(ticker.waitForStarted(x11::waitMs));
    QByteArray said;
    WAIT_VERIFY((said += ticker.readAllStandardOutput()).contains("shown"), x11::waitMs);

    // A second of the ticker recorded, then the program held 1.5 s by the clock.
    screenrecording::waitUntil(clock, clock.elapsed() + 1000);
    qint64 stoppedAt = 0;
    qint64 wentOnAt = 0;
    qint64 stoppedTick = 0;
    qint64 wentOnTick = 0;
    {
        StoppedProgram program(session.program().processId());
        QVERIFY(program.isStopped());
        WAIT_VERIFY(program.held(), x11::waitMs);
        stoppedAt = clock.elapsed();
        stoppedTick = screenticks::tickNow();
        screenrecording::waitUntil(clock, stoppedAt + 1500);
        QVERIFY(program.goOn());
        wentOnAt = clock.elapsed();
        wentOnTick = screenticks::tickNow();
    }

    // 2 s more, then the ticker goes before Stop: the result box is found by what changes in
    // the selection, as the page shows again there.
    screenrecording::waitUntil(clock, wentOnAt + 2000);
    ticker.kill();
    QVERIFY(ticker.waitForFinished(x11::waitMs));
    const qint64 tickerTo = screenticks::tickNow();
    const QRect middle(860, 440, 200, 200);
    QImage recordingScreen;
    const auto pageShown = [&] {
        recordingScreen = partialarea::screen();
        return x11::findWindows(
                   { QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("screen_ticker") })
                   .isEmpty()
            && e2e::share(recordingScreen, middle, e2e::isPaper) > 0.4
            && e2e::share(recordingScreen, middle, e2e::isInk) > 0.03;
    };
    WAIT_VERIFY(pageShown(), x11::waitMs);
    QString file;
    screenrecording::stopAndCloseTheBox(videos, before, bar, recordingScreen, &file);
    if (QTest::currentTestFailed())
        return;

    // The pictures that show the ticker, from the first to the last.
    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream(QStringLiteral("video"));
    const media::StreamInfo* audio = info.stream(QStringLiteral("audio"));
    QVERIFY2(video && audio, qPrintable(file));
    QCOMPARE(QSize(video->width, video->height), area.size());
    const QList<screenticks::Picture> all = screenticks::pictures(file, area.width(), area.height());
    const QList<bool> showing = tickerPictures(file, area.width(), area.height());
    QVERIFY2(!all.isEmpty() && all.size() == showing.size(),
        qPrintable(QStringLiteral("%1 pictures, %2 decoded").arg(all.size()).arg(showing.size())));
    int first = -1;
    int last = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (showing.at(i) && ticksAfter(tickerFrom, all.at(i).tick) <= ticksAfter(tickerFrom, tickerTo)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    QVERIFY2(first >= 0, qPrintable(screenticks::described(all)));
    const QList<screenticks::Picture> ticking = all.mid(first, last - first + 1);
    const double stray = screenticks::largestStray(ticking);
    const double gap = screenticks::longestGap(ticking);
    const QString seen = QStringLiteral("stopped %1 s at %2 s; ticker in pictures %3 to %4 of %5; largest stray "
                                        "%6 s, longest gap %7 s; pictures %8 s, sound %9 s")
                             .arg(double(wentOnAt - stoppedAt) / 1000)
                             .arg(double(stoppedAt - barShownAt) / 1000)
                             .arg(first)
                             .arg(last)
                             .arg(all.size())
                             .arg(stray)
                             .arg(gap)
                             .arg(video->duration)
                             .arg(audio->duration);
    qInfo().noquote() << seen;
    const QString told = seen + QStringLiteral("\n") + screenticks::described(ticking);
    // The ticker's pictures reach from before the stop to after it.
    QVERIFY2(ticksAfter(ticking.first().tick, stoppedTick) <= ticksAfter(ticking.first().tick, ticking.last().tick)
            && ticksAfter(ticking.first().tick, wentOnTick) <= ticksAfter(ticking.first().tick, ticking.last().tick),
        qPrintable(told + QStringLiteral("\nstopped at tick %1, went on at tick %2").arg(stoppedTick).arg(wentOnTick)));
    // No still stretch or skip, no gap, longer than two of its 10 pictures a second.
    QVERIFY2(stray <= 0.2, qPrintable(told));
    QVERIFY2(gap <= 0.2, qPrintable(told));
    // In step within 0.1 s; the sound's length counts in whole sound frames (1024 samples).
    QVERIFY(audio->sampleRate > 0);
    QVERIFY2(qAbs(audio->duration - video->duration) <= 0.1 + 1024.0 / audio->sampleRate, qPrintable(seen));
}

QTEST_MAIN(ScreenRecordingEndToEndTest)
#include "tst_screenrecordingendtoend.moc"
