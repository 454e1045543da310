#include "MediaProbe.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
    QTRY_VERIFY_WITH_TIMEOUT(recorder.canReadLine() || recorder.state() != QProcess::Running, 10000);
    QCOMPARE(recorder.readLine().trimmed(), QByteArray("recording"));
    // Three seconds of recording, then SIGKILL: no stop, no trailer.
    QTest::qWait(3000);
    recorder.kill();
    QVERIFY(recorder.waitForFinished(10000));
    QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

    const media::FileInfo info = media::probe(file);
    QVERIFY2(info.readable, qPrintable(file));
    QVERIFY(info.stream("video"));
    // Ten pictures a second.
    QVERIFY2(info.stream("video")->frames >= 20, qPrintable(QString::number(info.stream("video")->frames)));
}

QTEST_GUILESS_MAIN(TestRecorderKill)
#include "tst_recorderkill.moc"
