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
    QImage screen;
    QList<QPoint> tools;
    startAndWaitForThePage(session, &screen, &tools);
    if (QTest::currentTestFailed())
        return;
    const QStringList fullScreen = programWindows(true);
    QCOMPARE(fullScreen.size(), 1);
    const QString mainWindow = fullScreen.first();
    const QDir videos(session.videoFolder());
    QElapsedTimer clock;
    QRect bar;
    qint64 barShownAt = 0;
    screenrecording::startPreset3Recording(partialarea::screen(), &clock, &bar, &barShownAt);
    if (QTest::currentTestFailed())
        return;
    const qint64 recorder = childNamed(session.program().processId(), "DeskCapture");
    QVERIFY(recorder > 0);
    // A few seconds on the disk: the recorder writes whole fragments of a second.
    screenrecording::waitUntil(clock, barShownAt + 4000);
    const HeldRecorder held(recorder);
    QVERIFY(held.held);

    // Stop, right of Halt.
    x11::click(QPoint(bar.left() + 30 + 66, bar.center().y()));
    QStringList boxes;
    WAIT_VERIFY(!(boxes = programWindows(false)).isEmpty(), fileReplyWaitMs + 10000);
    e2e::keepShot(e2e::grabScreen(), QStringLiteral("recording-unfinished"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(transientFor(boxes.first()), mainWindow);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(recorder)));
    const QStringList files = videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString file = videos.filePath(files.first());
    const QString logged
        = QStringLiteral("recording message: The screen recorder did not finish the recording. What it "
                         "recorded is kept in \"%1\".")
              .arg(file);
    WAIT_COMPARE(session.log().count(logged), 1, x11::waitMs);
    QCOMPARE(session.log().count(QStringLiteral("recording message: ")), 1);
    // A player reads what it recorded until it stopped answering.
    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream(QStringLiteral("video"));
    QVERIFY2(video, qPrintable(file));
    QCOMPARE(QSize(video->width, video->height), QSize(800, 600));
    QVERIFY2(video->frames >= 10, qPrintable(QString::number(video->frames)));

    closeWithOk(boxes.first());
    screenrecording::recordWithHaltAndStroke(videos, tools.at(1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(videos.entryList({ QStringLiteral("*.mp4") }, QDir::Files).size(), 2);
    QCOMPARE(session.log().count(QStringLiteral("recording message: ")), 1);
}

QTEST_MAIN(HangingRecorderEndToEndTest)
#include "tst_hangingrecorderendtoend.moc"
