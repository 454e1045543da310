#include "ClockedWait.h"
#include "MediaProbe.h"
#include "X11Tools.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The recorder's next line; empty when it ended or said nothing in time. Lines come late on a busy
// machine: the recorder's start-up alone (loading a few hundred libraries) takes a third of a
// second when idle and many seconds beside busy cores, which also hold its encoder back.
QByteArray nextLine(QProcess& recorder)
{
    clocked::waitFor([&] { return recorder.canReadLine() || recorder.state() != QProcess::Running; }, x11::waitMs);
    return recorder.readLine().trimmed();
}

} // namespace

// A recorder killed without warning leaves a file a player opens, with what it had recorded.
class TestRecorderKill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killed_data();
    void killed();

private:
    QTemporaryDir dir;
};

void TestRecorderKill::killed_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("mp4") << "killed.mp4";
    QTest::newRow("mov") << "killed.mov";
    QTest::newRow("flv") << "killed.flv";
    QTest::newRow("avi") << "killed.avi";
}

void TestRecorderKill::killed()
{
    QFETCH(QString, name);
    const QString file = dir.filePath(name);
    QProcess recorder;
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder.start(QStringLiteral(RECORDER_KILL_FIXTURE), { file });
    QVERIFY(recorder.waitForStarted());
    QCOMPARE(nextLine(recorder), QByteArray("recording"));
    // Once three seconds of pictures have been encoded, SIGKILL: no stop, no trailer.
    QCOMPARE(nextLine(recorder), QByteArray("recorded"));
    recorder.kill();
    QVERIFY(recorder.waitForFinished(10000));
    QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

    const media::FileInfo info = media::probe(file);
    QVERIFY2(info.readable, qPrintable(file));
    QVERIFY(info.stream("video"));
    // Ten pictures a second; an mp4 or mov loses the fragment still open (a second at most).
    QVERIFY2(info.stream("video")->frames >= 20, qPrintable(QString::number(info.stream("video")->frames)));
}

QTEST_GUILESS_MAIN(TestRecorderKill)
#include "tst_recorderkill.moc"
