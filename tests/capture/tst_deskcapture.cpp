#include "MediaProbe.h"
#include "RecorderOverLink.h"
#include "ScreenTicks.h"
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

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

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
    void recordsWhileTheProgramDoesNotRun_data();
    void recordsWhileTheProgramDoesNotRun();
    void linkEndsAtEachStep_data();
    void linkEndsAtEachStep();
};

// Where the recorder is in its run when its program goes.
enum class LinkStep { Launching, Opening, Recording, Paused, Finishing };
Q_DECLARE_METATYPE(LinkStep)

// What the program is doing while its window thread does not run.
enum class Held { Recording, Paused, Opening, NeverSaysSent };
Q_DECLARE_METATYPE(Held)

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

// How many of today's log lines contain `text`.
int logLinesContaining(const QString& text)
{
    QFile file(logFilePath(QDate::currentDate()));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        count += line.contains(text.toUtf8()) ? 1 : 0;
    return count;
}

// A script that runs the recorder with every write past `limitKiB` failing (EFBIG, the signal it
// would raise ignored), as a full disk fails it; its path, empty when it could not be written.
QString limitedRecorder(const QString& folder, int limitKiB)
{
    const QString path = folder + QStringLiteral("/limited-recorder");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write(QStringLiteral("#!/bin/bash\nulimit -f %1\ntrap '' XFSZ\nexec '%2' \"$@\"\n")
                     .arg(limitKiB)
                     .arg(DESK_CAPTURE)
                     .toUtf8());
    script.close();
    if (!script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QString();
    return path;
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
        paintHandlingNothing(colour);
        return shown(colour, false);
    }
    // Paints `colour` on the shown window at once, without waiting for the screen to show it.
    void paintHandlingNothing(const QColor& colour)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        repaint();
    }
    // Once the screen shows `colour`; false past 20 s.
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

// The screen ticker (screen_ticker.cpp) over the recorded area, above every other window: a screen
// that goes on changing every 40 ms whatever this process does.
class ScreenTicker
{
public:
    ScreenTicker() { m_process.start(QStringLiteral(SCREEN_TICKER), { "16", "8", "320", "240" }); }
    ~ScreenTicker()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Once it is on the screen; false past 20 s.
    bool shown()
    {
        const QDeadlineTimer deadline(20000);
        QByteArray said;
        while (!said.contains("shown") && !deadline.hasExpired()) {
            m_process.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 100)));
            said += m_process.readAllStandardOutput();
        }
        return said.contains("shown");
    }

private:
    QProcess m_process;
};

// When the ticker began to show `tick`, on the recorder's clock: the latest such moment up to now.
qint64 shownAt(qint64 tick)
{
    const qint64 wrap = qint64(1) << screenticks::bits;
    const qint64 nowTick = linkmoment::now() / screenticks::tickUs;
    return (nowTick - ((nowTick - tick) % wrap + wrap) % wrap) * screenticks::tickUs;
}

// Where the screen moved on most between two pictures, less the time between them in the file (a
// pause, say): the index of the picture after it, and those seconds in `skipped`.
int largestSkip(const QList<screenticks::Picture>& pictures, double* skipped)
{
    const qint64 wrap = qint64(1) << screenticks::bits;
    int at = pictures.size();
    *skipped = 0;
    for (int i = 1; i < pictures.size(); ++i) {
        const qint64 ticks = ((pictures.at(i).tick - pictures.at(i - 1).tick) % wrap + wrap) % wrap;
        const double skip = ticks * screenticks::tickUs / 1e6 - (pictures.at(i).at - pictures.at(i - 1).at);
        if (at == pictures.size() || skip > *skipped) {
            at = i;
            *skipped = skip;
        }
    }
    return at;
}

// Where the file's sound is silent (below -50 dB) for 0.2 s or more, as ffmpeg finds it.
QStringList silences(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-nostats", "-i", path, "-map", "0:a:0", "-af", "silencedetect=n=-50dB:d=0.2", "-f", "null",
            "-" });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return { QStringLiteral("the sound could not be read") };
    QStringList found;
    const QRegularExpression start(QStringLiteral("silence_start: (-?[0-9.]+)"));
    auto match = start.globalMatch(QString::fromLocal8Bit(process.readAllStandardError()));
    while (match.hasNext())
        found << match.next().captured(1) + QStringLiteral(" s");
    return found;
}

// This process's end of the connection it accepted on `port`, as the system holds it; -1 for none.
// What waits in it has come from the recorder while nothing here has read it.
int acceptedSocket(quint16 port)
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in local {};
        sockaddr_in peer {};
        socklen_t size = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != port)
            continue;
        size = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0)
            return fd;
    }
    return -1;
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
    const QString limited = limitedRecorder(dir.path(), limitKiB);
    QVERIFY(!limited.isEmpty());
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
    QTest::newRow("stop, written 50 ms after its moment") << "stop written late";
    QTest::newRow("stop, the program held right after sending it") << "stop held after";
}

// Red is recorded 2 s, then the command is given to a recorder that reads it 3 s late. Stop: blue
// shows meanwhile and is not recorded. Pause: blue meanwhile and 1 s more, then green, resumed and
// recorded 2 s. Resume (paused on blue): green from the resume, recorded 3 s while held and 2 s more.
// A stop written 50 ms after its moment, or the program held right after writing it: blue shows
// from the click and is not recorded.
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
    // How long after its moment the stop was written, in milliseconds.
    double writtenAfterMs = 0;
    if (command.startsWith("stop ")) {
        // The recorder captures all along; blue is painted at the click, and the program handles
        // nothing for 1.5 s from then.
        recorded = clock.elapsed() / 1000.0;
        const qint64 givenAt = linkmoment::now();
        if (command == "stop held after")
            link.sendStop(givenAt);
        backdrop.paintHandlingNothing(Qt::blue);
        if (command == "stop written late") {
            QThread::usleep(ulong(qMax<qint64>(0, givenAt + 50000 - linkmoment::now())));
            writtenAfterMs = (linkmoment::now() - givenAt) / 1000.0;
            link.sendStop(givenAt);
        }
        QVERIFY(backdrop.shown(Qt::blue, false));
        QThread::msleep(1500);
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
    const QString seen = QStringLiteral("recorded %1 s; stop written %2 ms after its moment; pictures %3 s, sound %4 "
                                        "s; %5")
                             .arg(recorded)
                             .arg(writtenAfterMs)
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

void DeskCaptureTest::recordsWhileTheProgramDoesNotRun_data()
{
    QTest::addColumn<Held>("held");
    QTest::addColumn<int>("holdMs");
    QTest::newRow("recording, held 0.2 s") << Held::Recording << 200;
    QTest::newRow("recording, held 1.5 s") << Held::Recording << 1500;
    QTest::newRow("recording, held 5 s") << Held::Recording << 5000;
    QTest::newRow("recording, held 150 s") << Held::Recording << 150000;
    // Resumed after the hold.
    QTest::newRow("paused, held 1.5 s") << Held::Paused << 1500;
    // Linked, its start reply not read yet.
    QTest::newRow("opening, held 5 s") << Held::Opening << 5000;
    // Hung from the start, its commands still sent: 8 s recorded.
    QTest::newRow("never says it has sent") << Held::NeverSaysSent << 8000;
}

// The program's window thread, which tells the recorder how far commands have been sent, does not
// run for a while (this thread held, handling nothing) as the recorder records the screen ticker:
// the pictures go on showing the screen as it changes and the sound goes on, from the start the
// recorder made to the stop, and what was paused is left out.
void DeskCaptureTest::recordsWhileTheProgramDoesNotRun()
{
    QFETCH(Held, held);
    QFETCH(int, holdMs);
    ScreenTicker ticker;
    QVERIFY(ticker.shown());
    QTemporaryDir dir;
    const QString file = dir.filePath("ticks.mp4");
    // Moments on the recorder's clock, read at each step; the holds and waits only set how long
    // each step lasts, every result is waited for, and the file is checked against these readings.
    qint64 startReplyAt = -1;
    qint64 pausedAt = -1;
    qint64 resumedAt = -1;
    qint64 stoppedAt = -1;
    if (held == Held::NeverSaysSent) {
        RecorderOverLink recorder(QStringLiteral(DESK_CAPTURE));
        recorder.neverSaySent();
        QVERIFY(recorder.launch(file));
        QVERIFY(recorder.waitFor("2", 30000));
        startReplyAt = linkmoment::now();
        QTest::qWait(holdMs);
        stoppedAt = recorder.command("1");
        QVERIFY(recorder.waitFor("1;", 30000));
        QVERIFY(recorder.process().waitForFinished(10000));
    } else {
        ITcpServer link;
        QSignalSpy replies(&link, &ITcpServer::recordMessage);
        QObject::connect(&link, &ITcpServer::recordMessage, &link, [&](int code) {
            if (code == 2 && startReplyAt < 0)
                startReplyAt = linkmoment::now();
            if (code != 0 || held != Held::Opening)
                return;
            // Held as soon as linked. When the start reply comes is read off the system's queue of
            // the link: nothing here reads it meanwhile.
            const int socket = acceptedSocket(link.serverPort());
            const qint64 until = linkmoment::now() + holdMs * 1000;
            while (linkmoment::now() < until) {
                int queued = 0;
                if (startReplyAt < 0 && socket >= 0 && ::ioctl(socket, FIONREAD, &queued) == 0 && queued > 0)
                    startReplyAt = linkmoment::now();
                QThread::msleep(5);
            }
        });
        QVERIFY2(startRecording(&link, &replies, file), qPrintable(standin::messages(replies).join(QLatin1Char(' '))));
        if (held != Held::Opening) {
            QTest::qWait(2000);
            if (held == Held::Paused) {
                pausedAt = linkmoment::now();
                link.sendPause(true);
            }
            QThread::msleep(ulong(holdMs));
            if (held == Held::Paused) {
                resumedAt = linkmoment::now();
                link.sendPause(false);
            }
        }
        QTest::qWait(2000);
        stoppedAt = linkmoment::now();
        link.sendStop(stoppedAt);
        QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).value(2), "1:" + file, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning(), 10000);
    }

    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream("video");
    const media::StreamInfo* audio = info.stream("audio");
    QVERIFY(video && audio);
    const QList<screenticks::Picture> pictures = screenticks::pictures(file, 320, 240);
    QVERIFY2(pictures.size() >= 2, qPrintable(file));
    const double pausedFor = pausedAt < 0 ? 0 : (resumedAt - pausedAt) / 1e6;
    const double recorded = (stoppedAt - startReplyAt) / 1e6 - pausedFor;
    // Paused, the screen moves on between two pictures: each stretch is measured by itself. The
    // first picture is measured by where it begins (below): the file's start, which waits for the
    // sound's encoder, stretches it whatever the program does.
    const QList<screenticks::Picture> later = pictures.mid(1);
    double skipped = 0;
    const int resumedFrom = held == Held::Paused ? largestSkip(later, &skipped) : later.size();
    const double stray = std::max(
        screenticks::largestStray(later.mid(0, resumedFrom)), screenticks::largestStray(later.mid(resumedFrom)));
    const double gap = screenticks::longestGap(later);
    const double begins = (shownAt(pictures.first().tick) - startReplyAt) / 1e6;
    const double ends = (shownAt(pictures.last().tick) - stoppedAt) / 1e6;
    const QStringList silent = silences(file);
    const QString seen = QStringLiteral("recorded %1 s, paused %2 s; pictures %3 s, from %4 s after the start reply to "
                                        "%5 s after the stop, skipping %6 s at the resume, straying %7 s with gaps of "
                                        "%8 s from the second on; sound %9 s, silent at: %10; pictures: %11")
                             .arg(recorded)
                             .arg(pausedFor)
                             .arg(video->duration)
                             .arg(begins)
                             .arg(ends)
                             .arg(skipped)
                             .arg(stray)
                             .arg(gap)
                             .arg(audio->duration)
                             .arg(silent.join(QLatin1String(", ")))
                             .arg(screenticks::described(pictures));
    // The recorder starts right before it says so.
    QVERIFY2(video->duration > recorded - 0.5 && video->duration < recorded + 0.8, qPrintable(seen));
    // Two picture intervals at the most, at 10 pictures a second: the file begins where the recorder
    // began and ends at the stop, the pause left out.
    QVERIFY2(qAbs(begins) <= 0.2, qPrintable(seen));
    QVERIFY2(ends <= 0 && ends >= -0.2, qPrintable(seen));
    QVERIFY2(qAbs(skipped - pausedFor) <= 0.2, qPrintable(seen));
    // The sound in step with the pictures within 0.1 s, its length counted in whole sound frames
    // (1024 samples), and heard all through.
    QVERIFY(audio->sampleRate > 0);
    QVERIFY2(qAbs(audio->duration - video->duration) <= 0.1 + 1024.0 / audio->sampleRate, qPrintable(seen));
    QVERIFY2(silent.isEmpty(), qPrintable(seen));
    // No picture stands still or is missing through the hold.
    QVERIFY2(stray >= 0 && stray <= 0.2 && gap <= 0.2, qPrintable(seen));
}

void DeskCaptureTest::linkEndsAtEachStep_data()
{
    QTest::addColumn<LinkStep>("step");
    QTest::addColumn<int>("runs");
    // Recording, how long before the drop.
    QTest::addColumn<int>("recordedMs");
    // Every write past this fails, as on a full disk; -1 for no limit.
    QTest::addColumn<int>("limitKiB");
    // From the drop to the recorder's exit. A recorder that never linked ends at once; one linked
    // opens its capture if it was at it (4 s on a busy machine), then finishes its file (its sound
    // awaited up to 5 s past the stop), well within the 30 s after which it gives up on the file.
    QTest::addColumn<int>("boundMs");
    QTest::newRow("launching") << LinkStep::Launching << 1 << 0 << -1 << 5000;
    // Dropped 0 to 2.2 s after the token: through the seconds the capture takes to open, and past.
    QTest::newRow("linked, opening its capture, 12 runs") << LinkStep::Opening << 12 << 0 << -1 << 10000;
    QTest::newRow("recording") << LinkStep::Recording << 1 << 1000 << -1 << 10000;
    QTest::newRow("paused") << LinkStep::Paused << 1 << 1000 << -1 << 10000;
    QTest::newRow("finishing") << LinkStep::Finishing << 1 << 1000 << -1 << 10000;
    // The file's header fits in 2 KiB, its first fragment (a second of recording) does not: it is
    // written at the finish, once the link has gone, and fails; read, the file shows no picture.
    QTest::newRow("a write failure after the link has gone") << LinkStep::Recording << 1 << 300 << 2 << 10000;
}

// The program goes (its link closed, as when it is killed) at a step of the recorder's run: the
// recorder ends by itself within the bound of that step, never by giving up on its file, and
// leaves a file that shows a picture, or none.
void DeskCaptureTest::linkEndsAtEachStep()
{
    QFETCH(LinkStep, step);
    QFETCH(int, runs);
    QFETCH(int, recordedMs);
    QFETCH(int, limitKiB);
    QFETCH(int, boundMs);
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        QTemporaryDir scripts;
        const QString file = dir.filePath("orphan.mp4");
        const QString program = limitKiB < 0 ? QStringLiteral(DESK_CAPTURE) : limitedRecorder(scripts.path(), limitKiB);
        QVERIFY(!program.isEmpty());
        const int givenUp = logLinesContaining(QStringLiteral("file not finished"));
        RecorderOverLink recorder(program);
        QVERIFY(recorder.launch(file));
        if (step != LinkStep::Launching)
            QVERIFY(recorder.waitFor("0;", 20000));
        if (step == LinkStep::Opening)
            QTest::qWait(run * 200);
        if (step >= LinkStep::Recording) {
            QVERIFY(recorder.waitFor("2", 30000));
            QTest::qWait(recordedMs);
        }
        if (step == LinkStep::Paused) {
            recorder.command("2");
            QTest::qWait(500);
        }
        if (step == LinkStep::Finishing)
            recorder.command("1");
        // One that ended by itself before (its start failed) is no recorder left running.
        QVERIFY2(recorder.process().state() != QProcess::NotRunning,
            qPrintable(QStringLiteral("run %1: the recorder ended before its link was dropped, exit code %2")
                           .arg(run)
                           .arg(recorder.process().exitCode())));
        recorder.drop();
        QElapsedTimer sinceDrop;
        sinceDrop.start();
        const bool ended = recorder.process().waitForFinished(boundMs);
        const QString seen = QStringLiteral("run %1: %2 ms from the drop").arg(run).arg(sinceDrop.elapsed());
        QVERIFY2(ended, qPrintable(seen + ": the recorder is left running"));
        QVERIFY2(logLinesContaining(QStringLiteral("file not finished")) == givenUp,
            qPrintable(seen + ": the recorder gave up on its file"));
        if (limitKiB >= 0) {
            QVERIFY2(!QFile::exists(file),
                qPrintable(seen + QStringLiteral(": a file of %1 bytes left").arg(QFileInfo(file).size())));
            continue;
        }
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
