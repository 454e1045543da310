#include "RecordingWindows.h"

#include <QtTest>

// The shipped program with a recorder, DeskCapture, that stops answering (stopped by a signal, as
// a debugger or a starved machine would hold it), at its start or in the middle of a recording.
// The program waits for it a bounded time, then ends it and tells the user once; the next recording
// works. Each test waits out one of the program's bounds.
class HangingRecorderEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hangingRecorderIsEndedAndTold();
    void recorderHangingAtStopIsEndedAndItsFileKept();
    void closingWhileTheRecorderOwesItsFile();
};

using namespace recordingwindows;

// The recorder links, then hangs while it opens the screen and the sound (stopped by a signal, as
// a debugger or a starved machine would hold it). The program may not wait for it without end:
// at its bounded wait for the recorder's start it ends the recorder, leaves no file and tells the
// user once; the next recording works.
void HangingRecorderEndToEndTest::hangingRecorderIsEndedAndTold()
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
    const HeldRecorder held(recorder);
    QVERIFY(held.held);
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

// The recorder stops answering a few seconds into a recording (stopped by a signal, as a debugger or
// a starved machine would hold it) and the user presses Stop. The program waits a bounded time for
// the recorder's file, then ends the recorder, keeps what reached the disk (a player reads it) and
// tells the user once; the next recording works.
void HangingRecorderEndToEndTest::recorderHangingAtStopIsEndedAndItsFileKept()
{
    // The program's wait for the recorder's file, from Stop.
    const int fileReplyWaitMs = 30000;
    e2e::WirelessSession session;
    RunningRecording recording;
    startRunningRecording(session, &recording);
    if (QTest::currentTestFailed())
        return;
    const QDir videos(session.videoFolder());
    // A few seconds on the disk: the recorder writes whole fragments of a second.
    screenrecording::waitUntil(recording.clock, recording.barShownAt + 4000);
    const HeldRecorder held(recording.recorder);
    QVERIFY(held.held);
    recording.clickStop();
    // What it recorded until it stopped answering is kept.
    QString box;
    toldOfTheKeptRecording(session, recording,
        QStringLiteral("The screen recorder did not finish the recording. What it recorded is kept in \"%1\"."),
        fileReplyWaitMs + 10000, QStringLiteral("recording-unfinished"), &box);
    if (QTest::currentTestFailed())
        return;

    closeWithOk(box);
    screenrecording::recordWithHaltAndStroke(videos, recording.tools.at(1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files).size(), 2);
    QCOMPARE(session.log().count(QStringLiteral("recording message: ")), 1);
}

// The recorder stops answering right after it started, the user presses Stop and, the recording's
// file still owed, closes the program once the short wait the close gives a recorder from its Stop
// has passed. The window goes at once, the program is gone within seconds, the recorder with it, and
// no file a player cannot read is left behind.
void HangingRecorderEndToEndTest::closingWhileTheRecorderOwesItsFile()
{
    // What the close gives a recorder from its Stop.
    const int closeWaitMs = 3000;
    e2e::WirelessSession session;
    RunningRecording recording;
    startRunningRecording(session, &recording);
    if (QTest::currentTestFailed())
        return;
    const qint64 recorder = recording.recorder;
    const QDir videos(session.videoFolder());
    const HeldRecorder held(recorder);
    QVERIFY(held.held);
    recording.clickStop();
    const qint64 stoppedAt = recording.clock.elapsed();
    WAIT_VERIFY(programWindows(true).size() == 1, x11::waitMs);
    screenrecording::waitUntil(recording.clock, stoppedAt + closeWaitMs + 1000);
    QCOMPARE(programWindows(false), QStringList());
    const QStringList written = videos.entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    const QString file = videos.filePath(written.first());

    QElapsedTimer closing;
    closing.start();
    closeTheProgram();
    if (QTest::currentTestFailed())
        return;
    // At once: before the wait a recorder is given, whose Stop is long past.
    WAIT_VERIFY(programWindows(true).isEmpty() && programWindows(false).isEmpty(), closeWaitMs);
    const qint64 windowGoneMs = closing.elapsed();
    QVERIFY(session.program().waitForFinished(closeWaitMs + 2000));
    qInfo().noquote()
        << QStringLiteral("window gone after %1 ms, program after %2 ms").arg(windowGoneMs).arg(closing.elapsed());
    QCOMPARE(session.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.program().exitCode(), 0);
    session.stopCamera();
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(recorder)));
    // What it wrote before it stopped answering: kept when a player reads it, removed otherwise,
    // and the log says which.
    QCOMPARE(unreadableVideos(videos), QStringList());
    const QString log = session.log();
    const bool kept = log.contains(QStringLiteral("recording file of a recorder that did not finish kept: ") + file);
    const bool removed = log.contains(
        QStringLiteral("recording file of a recorder that did not finish, without a picture, removed: ") + file);
    QVERIFY2(kept != removed, qPrintable(log.right(3000)));
    QCOMPARE(QFileInfo::exists(file), kept);
}

QTEST_MAIN(HangingRecorderEndToEndTest)
#include "tst_hangingrecorderendtoend.moc"
