#include "MediaProbe.h"
#include "RecorderOverLink.h"
#include "StandInRecorder.h"
#include "app/LogMessageHandler.h"
#include "capture/ITcpServer.h"
#include "capture/LinkMoment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <csignal>

// The recorder program DeskCapture, driven through the recording link on Xvfb with a private
// sound server.
class DeskCaptureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void recordsPausesAndNamesTheRealFile();
    void endsWithAFinishedFile_data();
    void endsWithAFinishedFile();
    void failedWritesAnnounceNothing_data();
    void failedWritesAnnounceNothing();
    void badArgumentsAreRefused();
    void commandsTakeEffectWhereGiven_data();
    void commandsTakeEffectWhereGiven();
    void stopAtTheStartNamesNoEmptyFile();
    void closeLetsTheFinishingRecorderEnd();
    void linkEndsAtEachStep_data();
    void linkEndsAtEachStep();
};

// Where the recorder is in its run when its program goes.
enum class LinkStep { Launching, Opening, Recording, Paused, Finishing };
Q_DECLARE_METATYPE(LinkStep)

namespace {

bool startRecording(
    ITcpServer* link, QSignalSpy* replies, const QString& file, const QString& program = QStringLiteral(DESK_CAPTURE))
{
    link->setRecorderProgram(program);
    link->startRecorder(file, QRect(16, 8, 320, 240));
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (standin::messages(*replies).contains(QStringLiteral("2:")))
            return true;
        QTest::qWait(20);
    }
    return false;
}

// Today's log lines that start with `start`.
QStringList logLines(const QString& start)
{
    QFile file(logFilePath(QDate::currentDate()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(start.toUtf8()))
            lines << QString::fromUtf8(line);
    }
    return lines;
}

// A window of one colour over the recorded area, at the top.
class Backdrop : public QWidget
{
public:
    Backdrop()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
        setGeometry(0, 0, 400, 300);
        setAutoFillBackground(true);
    }
    // Shows `colour`, once the screen does.
    bool show(const QColor& colour)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        QWidget::show();
        raise();
        update();
        return shown(colour, true);
    }
    // As show, on the shown window, handling no event meanwhile: as a program too busy to send.
    bool showHandlingNothing(const QColor& colour)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        repaint();
        return shown(colour, false);
    }

private:
    bool shown(const QColor& colour, bool handleEvents)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (handleEvents)
                QCoreApplication::processEvents();
            const QImage pixel = QGuiApplication::primaryScreen()->grabWindow(0, 150, 100, 1, 1).toImage();
            if (!pixel.isNull() && QColor(pixel.pixel(0, 0)) == colour)
                return true;
            QThread::msleep(10);
        }
        return false;
    }
};

// Each picture of the file, as the colour that fills it most: 'r', 'g', 'b', or '-'.
QString frameColours(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-v", "error", "-i", path, "-vf", "scale=1:1:flags=area", "-f", "rawvideo", "-pix_fmt",
            "rgb24", "-" });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    const QByteArray rgb = process.readAllStandardOutput();
    QString colours;
    for (int i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = uchar(rgb[i]), g = uchar(rgb[i + 1]), b = uchar(rgb[i + 2]);
        colours += r > 150 && g < 100 && b < 100 ? 'r'
            : g > 150 && r < 100 && b < 100      ? 'g'
            : b > 150 && r < 100 && g < 100      ? 'b'
                                                 : '-';
    }
    return colours;
}

} // namespace

void DeskCaptureTest::initTestCase()
{
    QVERIFY(QFileInfo(DESK_CAPTURE).isExecutable());
    // As the application does: the recorder started from here writes into this log.
    installLogMessageHandler();
}

void DeskCaptureTest::recordsPausesAndNamesTheRealFile()
{
    QFile::remove(logFilePath(QDate::currentDate()));
    QTemporaryDir dir;
    const QString taken = dir.filePath("录屏 one.mp4");
    {
        QFile existing(taken);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    ITcpServer link;
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    QVERIFY2(startRecording(&link, &replies, taken), qPrintable(standin::messages(replies).join(QLatin1Char(' '))));
    // The waits set how long is recorded and paused; every result below is waited for.
    QTest::qWait(1500);
    link.sendPause(true);
    QTest::qWait(1500);
    link.sendPause(false);
    QTest::qWait(1500);
    link.sendStop();
    QTRY_VERIFY_WITH_TIMEOUT(standin::messages(replies).size() >= 3, 30000);
    const QString written = dir.filePath("录屏 one_1.mp4");
    QCOMPARE(standin::messages(replies).at(2), "1:" + written);
    QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning(), 10000);

    QFile existing(taken);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));

    const media::FileInfo info = media::probe(written);
    QVERIFY(info.readable);
    const media::StreamInfo* video = info.stream("video");
    QVERIFY(video);
    QCOMPARE(video->codec, QStringLiteral("h264"));
    QCOMPARE(video->width, 320);
    QCOMPARE(video->height, 240);
    // Three seconds recorded; the pause left out.
    QVERIFY2(info.duration > 2.2 && info.duration < 4.2, qPrintable(QString::number(info.duration)));
    QVERIFY(info.stream("audio"));
    QVERIFY(media::loudness(written).maxVolume > -40);

    // The recorder's lines are in the daily log, marked as its own; its capture time once.
    const QString recorder = QStringLiteral("Debug: File:() Line:(0) [DeskCapture] ");
    QCOMPARE(logLines(recorder + "pause: ").size(), 2);
    QCOMPARE(logLines(recorder + "采集用时：").size(), 1);
}

void DeskCaptureTest::endsWithAFinishedFile_data()
{
    QTest::addColumn<bool>("terminate");
    QTest::newRow("link dropped") << false;
    QTest::newRow("terminated") << true;
}

void DeskCaptureTest::endsWithAFinishedFile()
{
    QFETCH(bool, terminate);
    QTemporaryDir dir;
    const QString file = dir.filePath("cut.mp4");
    ITcpServer link;
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    QVERIFY2(startRecording(&link, &replies, file), qPrintable(standin::messages(replies).join(QLatin1Char(' '))));
    // Two seconds recorded before the end; the end itself is waited for.
    QTest::qWait(2000);
    if (terminate)
        ::kill(pid_t(link.recorderProcessId()), SIGTERM);
    else
        link.stopServer();
    QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning(), 30000);
    // Still linked when terminated: the recording on show ends, and its file is announced.
    if (terminate)
        QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).mid(2), (QStringList { "4:", "1:" + file }), 10000);
    const media::FileInfo info = media::probe(file);
    QVERIFY(info.readable);
    QVERIFY2(info.duration > 1.2, qPrintable(QString::number(info.duration)));
    const media::StreamInfo* video = info.stream("video");
    QVERIFY(video && video->frames >= 10);
}

void DeskCaptureTest::failedWritesAnnounceNothing_data()
{
    QTest::addColumn<bool>("stopAfterwards");
    // On its own, as soon as the file can take no more; or when stopped after that.
    QTest::newRow("left running") << false;
    QTest::newRow("stopped") << true;
}

// A full disk, as the recorder meets it: a file size limit makes every write past 48 KiB fail
// (EFBIG, the signal it would raise ignored) while the recording runs.
void DeskCaptureTest::failedWritesAnnounceNothing()
{
    QFETCH(bool, stopAfterwards);
    QTemporaryDir dir;
    const int limitKiB = 48;
    const QString limited = dir.filePath("limited-recorder");
    {
        QFile script(limited);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/bash\nulimit -f %1\ntrap '' XFSZ\nexec '%2' \"$@\"\n")
                         .arg(limitKiB)
                         .arg(DESK_CAPTURE)
                         .toUtf8());
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QString file = dir.filePath("full.mp4");
    ITcpServer link;
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    QVERIFY2(
        startRecording(&link, &replies, file, limited), qPrintable(standin::messages(replies).join(QLatin1Char(' '))));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() >= limitKiB * 1024, 30000);
    if (stopAfterwards)
        link.sendStop();
    // The recorder ends by itself, drops the link and names no file.
    QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning(), 20000);
    QCOMPARE(standin::messages(replies), (QStringList { "0:", "2:", "4:" }));
}

void DeskCaptureTest::badArgumentsAreRefused()
{
    QProcess recorder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ITcpServer::portVariable, "1234");
    environment.remove(ITcpServer::tokenVariable);
    recorder.setProcessEnvironment(environment);
    recorder.start(DESK_CAPTURE, { "/tmp/x.mp4", "0", "0", "320", "240", "1" });
    QVERIFY(recorder.waitForFinished(20000));
    QCOMPARE(recorder.exitCode(), 2);
    environment.insert(ITcpServer::tokenVariable, "abc");
    recorder.setProcessEnvironment(environment);
    recorder.start(DESK_CAPTURE, { "/tmp/x.mp4", "0", "0", "wide", "240", "1" });
    QVERIFY(recorder.waitForFinished(20000));
    QCOMPARE(recorder.exitCode(), 2);
    QVERIFY(!QFileInfo::exists("/tmp/x.mp4"));
    QCOMPARE(logLines(QStringLiteral("Critical: File:() Line:(0) [DeskCapture] usage: DeskCapture ")).size(), 2);
}

void DeskCaptureTest::commandsTakeEffectWhereGiven_data()
{
    // The recorder is held (stopped by a signal, as a starved machine holds it) when the command is
    // given, and goes on 3 s later: what came meanwhile is recorded or not as the command says. Or
    // the recorder captures all along and the program is the slow one.
    QTest::addColumn<QString>("command");
    QTest::newRow("stop") << "stop";
    QTest::newRow("pause") << "pause";
    QTest::newRow("resume") << "resume";
    QTest::newRow("stop, the program slow to send it") << "stop sent late";
    QTest::newRow("stop, the program held right after sending it") << "stop held after";
}

// Red is recorded 2 s, then the command is given to a recorder that reads it 3 s late. Stop: blue
// shows meanwhile and is not recorded. Pause: blue meanwhile and 1 s more, then green, resumed and
// recorded 2 s. Resume (paused on blue): green from the resume, recorded 3 s while held and 2 s more.
// A stop from a slow program: blue shows from the click and is not recorded.
void DeskCaptureTest::commandsTakeEffectWhereGiven()
{
    QFETCH(QString, command);
    Backdrop backdrop;
    QVERIFY(backdrop.show(Qt::red));
    QTemporaryDir dir;
    const QString file = dir.filePath("held.mp4");
    ITcpServer link;
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    QVERIFY2(startRecording(&link, &replies, file), qPrintable(standin::messages(replies).join(QLatin1Char(' '))));
    QElapsedTimer clock;
    clock.start();
    // The waits only set how long each part lasts: what is recorded is read off the clock at each
    // command, every result below is waited for, and the file is checked against those readings.
    QTest::qWait(2000);
    const qint64 pid = link.recorderProcessId();
    double recorded = 0;
    if (command.startsWith("stop ")) {
        // The recorder captures all along; the program handles nothing for 1.5 s, blue on the
        // screen, between the click and sending the stop or right after sending it.
        recorded = clock.elapsed() / 1000.0;
        const qint64 givenAt = linkmoment::now();
        if (command == "stop held after")
            link.sendStop(givenAt);
        QVERIFY(backdrop.showHandlingNothing(Qt::blue));
        QThread::msleep(1500);
        if (command == "stop sent late")
            link.sendStop(givenAt);
    } else {
        if (command == "resume") {
            link.sendPause(true);
            recorded += clock.elapsed() / 1000.0;
            QVERIFY(backdrop.show(Qt::blue));
            QTest::qWait(1000);
        }
        QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        if (command == "stop") {
            recorded += clock.elapsed() / 1000.0;
            link.sendStop();
            QVERIFY(backdrop.show(Qt::blue));
        } else if (command == "pause") {
            recorded += clock.elapsed() / 1000.0;
            link.sendPause(true);
            QVERIFY(backdrop.show(Qt::blue));
        } else {
            clock.restart();
            link.sendPause(false);
            QVERIFY(backdrop.show(Qt::green));
        }
        QTest::qWait(3000);
        QVERIFY(::kill(pid_t(pid), SIGCONT) == 0);
        if (command == "pause") {
            QTest::qWait(1000);
            QVERIFY(backdrop.show(Qt::green));
            clock.restart();
            link.sendPause(false);
        }
        if (command != "stop") {
            QTest::qWait(2000);
            recorded += clock.elapsed() / 1000.0;
            link.sendStop();
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).value(2), "1:" + file, 30000);

    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream("video");
    const media::StreamInfo* audio = info.stream("audio");
    QVERIFY(video && audio);
    const QString colours = frameColours(file);
    const QString seen = QStringLiteral("recorded %1 s; pictures %2 s, sound %3 s; %4")
                             .arg(recorded)
                             .arg(video->duration)
                             .arg(audio->duration)
                             .arg(colours);
    // The recorder may have started up to half a second before it said so.
    QVERIFY2(video->duration > recorded - 0.5 && video->duration < recorded + 0.8, qPrintable(seen));
    QVERIFY2(qAbs(audio->duration - video->duration) < 0.5, qPrintable(seen));
    QVERIFY2(!colours.contains('b'), qPrintable(seen));
    QVERIFY2(colours.startsWith('r'), qPrintable(seen));
    QVERIFY2(colours.endsWith(command.startsWith("stop") ? 'r' : 'g'), qPrintable(seen));
}

// Stopped as soon as it says it started: a file it names holds a picture; one without is removed
// and the application told so.
void DeskCaptureTest::stopAtTheStartNamesNoEmptyFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("at once.mp4");
    ITcpServer link;
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    QSignalSpy empty(&link, &ITcpServer::recordingEmpty);
    link.setRecorderProgram(QStringLiteral(DESK_CAPTURE));
    QObject::connect(&link, &ITcpServer::recordMessage, &link, [&link](int code) {
        if (code == 2)
            link.sendStop();
    });
    link.startRecorder(file, QRect(16, 8, 320, 240));
    // Each within the program's own bound: the recorder's start (seconds on a busy machine), then
    // its file.
    QTRY_VERIFY_WITH_TIMEOUT(standin::messages(replies).contains(QStringLiteral("2:")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(standin::messages(replies).size() >= 3 || !empty.isEmpty(), 30000);
    if (empty.isEmpty()) {
        QCOMPARE(standin::messages(replies).value(2), "1:" + file);
        const media::FileInfo info = media::probe(file);
        QVERIFY2(info.stream("video") && info.stream("video")->frames >= 1, qPrintable(file));
    } else {
        QCOMPARE(empty.at(0).at(0).toString(), file);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(standin::messages(replies), (QStringList { "0:", "2:" }));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning(), 10000);
}

// The program closes with a wait shorter than the recorder takes to finish its file (it waits for
// the sound up to the stop, and writes out what the encoder holds): the recorder says it is at
// work, and is let finish its file whole, past that wait.
void DeskCaptureTest::closeLetsTheFinishingRecorderEnd()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("closing.mp4");
    ITcpServer link;
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    QSignalSpy unfinished(&link, &ITcpServer::recorderNotFinished);
    QVERIFY2(startRecording(&link, &replies, file), qPrintable(standin::messages(replies).join(QLatin1Char(' '))));
    QElapsedTimer recorded;
    recorded.start();
    // The wait sets how long is recorded; the file is checked against the clock's reading.
    QTest::qWait(3000);
    const int closeWaitMs = 100;
    QElapsedTimer sinceClose;
    qint64 namedMs = -1;
    QObject::connect(&link, &ITcpServer::recordMessage, &link, [&](int code) {
        if (code == 1)
            namedMs = sinceClose.elapsed();
    });
    sinceClose.start();
    link.closeRecorder(closeWaitMs);
    const double seconds = recorded.elapsed() / 1000.0;
    link.waitUntilClosed();
    QCOMPARE(unfinished.size(), 0);
    QCOMPARE(standin::messages(replies).value(2), "1:" + file);
    // The extra time was given and taken.
    QVERIFY2(namedMs > closeWaitMs, qPrintable(QString::number(namedMs)));
    QVERIFY(!logLines(QStringLiteral("Debug: File:() Line:(0) the program closes; the screen recorder is still "
                                     "finishing its file"))
                 .isEmpty());
    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream("video");
    const media::StreamInfo* audio = info.stream("audio");
    QVERIFY(video && audio);
    const QString seen = QStringLiteral("recorded %1 s; pictures %2 s, sound %3 s; named %4 ms after the close")
                             .arg(seconds)
                             .arg(video->duration)
                             .arg(audio->duration)
                             .arg(namedMs);
    QVERIFY2(video->duration > seconds - 0.5 && qAbs(audio->duration - video->duration) < 0.5, qPrintable(seen));
}

void DeskCaptureTest::linkEndsAtEachStep_data()
{
    QTest::addColumn<LinkStep>("step");
    QTest::addColumn<int>("runs");
    QTest::newRow("launching") << LinkStep::Launching << 1;
    // Dropped 0 to 2.2 s after the token: through the seconds the capture takes to open, and past.
    QTest::newRow("linked, opening its capture, 12 runs") << LinkStep::Opening << 12;
    QTest::newRow("recording") << LinkStep::Recording << 1;
    QTest::newRow("paused") << LinkStep::Paused << 1;
    QTest::newRow("finishing") << LinkStep::Finishing << 1;
}

// The program goes (its link closed, as when it is killed) at a step of the recorder's run: the
// recorder ends by itself within its bound, and leaves a file that shows a picture, or none.
void DeskCaptureTest::linkEndsAtEachStep()
{
    QFETCH(LinkStep, step);
    QFETCH(int, runs);
    // The recorder's own bound once its link has gone, and a little for the process to go.
    const int boundMs = 30000 + 5000;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString file = dir.filePath("orphan.mp4");
        RecorderOverLink recorder(QStringLiteral(DESK_CAPTURE));
        QVERIFY(recorder.launch(file));
        if (step != LinkStep::Launching)
            QVERIFY(recorder.waitFor("0;", 20000));
        if (step == LinkStep::Opening)
            QTest::qWait(run * 200);
        if (step >= LinkStep::Recording) {
            QVERIFY(recorder.waitFor("2", 30000));
            QTest::qWait(1000);
        }
        if (step == LinkStep::Paused) {
            recorder.command("2");
            QTest::qWait(500);
        }
        if (step == LinkStep::Finishing)
            recorder.command("1");
        recorder.drop();
        const QString seen = QStringLiteral("run %1").arg(run);
        QVERIFY2(recorder.process().waitForFinished(boundMs), qPrintable(seen + ": the recorder is left running"));
        if (step >= LinkStep::Recording)
            QVERIFY2(QFile::exists(file), qPrintable(seen));
        if (!QFile::exists(file))
            continue;
        const media::FileInfo info = media::probe(file);
        const media::StreamInfo* video = info.stream("video");
        QVERIFY2(info.readable && video && video->frames >= 1,
            qPrintable(seen + QStringLiteral(": a file of %1 bytes without a picture").arg(QFileInfo(file).size())));
    }
}

QTEST_MAIN(DeskCaptureTest)
#include "tst_deskcapture.moc"
