#include <QProcess>
#include <QtTest>

#include <signal.h>

namespace {

const QString peerPath = QStringLiteral(LUMIDRA_BINARY_DIR "/tests/app/singleinstance_peer");
const QString programPath = QStringLiteral(LUMIDRA_BINARY_DIR "/lumidra");

bool waitForLine(QProcess& process, const QByteArray& line, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    QByteArray seen;
    while (!deadline.hasExpired()) {
        if (process.canReadLine()) {
            seen = process.readLine().trimmed();
            if (seen == line)
                return true;
            continue;
        }
        if (!process.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    qWarning() << "expected" << line << "last seen" << seen;
    return false;
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondProcessMessagesFirstAndLeaves();
    void oversizedMessageIsRefused();
    void killedOwnerFreesTheGuard();
    void programLeavesWithOneWhenAnotherRuns();
    void programWithoutCameraExitsCleanly();
};

void SingleInstanceTest::secondProcessMessagesFirstAndLeaves()
{
    QProcess first;
    first.start(peerPath, QStringList());
    QVERIFY(waitForLine(first, "primary"));

    QProcess second;
    second.start(peerPath, QStringList { "raise_window_noop" });
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("secondary delivered"));
    QVERIFY(waitForLine(first, "message raise_window_noop"));
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

void SingleInstanceTest::oversizedMessageIsRefused()
{
    QProcess first;
    first.start(peerPath, QStringList());
    QVERIFY(waitForLine(first, "primary"));

    QProcess second;
    second.start(peerPath, QStringList { QString(5000, QLatin1Char('x')) });
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("secondary failed"));
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

void SingleInstanceTest::killedOwnerFreesTheGuard()
{
    QProcess first;
    first.start(peerPath, QStringList());
    QVERIFY(waitForLine(first, "primary"));
    ::kill(pid_t(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(10000));

    QProcess next;
    next.start(peerPath, QStringList());
    QVERIFY(waitForLine(next, "primary"));

    QProcess third;
    third.start(peerPath, QStringList());
    QVERIFY(third.waitForFinished(10000));
    QCOMPARE(third.readAllStandardOutput().trimmed(), QByteArray("secondary delivered"));

    next.kill();
    next.waitForFinished();
}

void SingleInstanceTest::programLeavesWithOneWhenAnotherRuns()
{
    // The first program runs for two seconds without a camera, long enough for a second start.
    QProcess first;
    first.start(programPath, QStringList());
    QVERIFY(first.waitForStarted());
    const QString serverSocket = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/Lumidra.socket";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(serverSocket), 5000);

    QProcess second;
    second.start(programPath, QStringList());
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);

    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
}

void SingleInstanceTest::programWithoutCameraExitsCleanly()
{
    QProcess program;
    program.start(programPath, QStringList());
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QString logFolder = qEnvironmentVariable("XDG_DATA_HOME") + "/lumidra/other/";
    QFile log(logFolder + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("Debug: File:() Line:(0) not find device quit app. ("));
    QVERIFY(text.contains("current software version: V1.0.20623_2020.10.27"));
    QVERIFY(text.contains("load OCR engine library"));
    QVERIFY(QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/lumidra/photo").exists());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
