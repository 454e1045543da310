#include "MediaProbe.h"
#include "StandInRecorder.h"
#include "app/LogMessageHandler.h"
#include "capture/ITcpServer.h"

#include <QFile>
#include <QTemporaryDir>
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
};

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
    // Still linked when terminated: the file is announced.
    if (terminate)
        QCOMPARE(standin::messages(replies).value(2), "1:" + file);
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

QTEST_MAIN(DeskCaptureTest)
#include "tst_deskcapture.moc"
