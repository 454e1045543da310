/*
 * Tests the single-instance guard through singleinstance_peer. A first process prints "primary". A
 * later one passes its argument to the first and exits 1, printing "secondary delivered". A
 * 5000-character argument gets "secondary failed" while the first keeps running. After the owner
 * is killed with SIGKILL, the next start becomes primary. waitForLine reads a peer's output until
 * the wanted line appears.
 */
#include <QProcess>
#include <QtTest>

#include <signal.h>

namespace {

const QString peerPath = QStringLiteral(LUMIDRA_BINARY_DIR "/tests/app/singleinstance_peer");

// Reads trimmed lines and skips any that do not match. It stops at a match, at the deadline, or
// when no data arrives in the remaining time, and then logs the last line seen.
bool waitForLine(QProcess& process, const QByteArray& line, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    QByteArray seen;
    while (!deadline.hasExpired()) {
        if (process.canReadLine()) {
            seen = process.readLine().trimmed();
            if (seen == line)
                return true;
            // Lines already buffered are read before waiting for more data.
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
};

void SingleInstanceTest::secondProcessMessagesFirstAndLeaves()
{
    QProcess first;
    first.start(peerPath, QStringList());
    QVERIFY(waitForLine(first, "primary"));

    QProcess second;
    second.start(peerPath, QStringList { "raise_window_noop" });
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("secondary delivered"));
    // The first process echoes the message it received, which proves delivery.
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
    QVERIFY(second.waitForFinished(30000));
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
    QVERIFY(first.waitForFinished(30000));

    QProcess next;
    next.start(peerPath, QStringList());
    // SIGKILL gives the owner no chance to release anything, so becoming primary here shows the
    // guard ends with the process.
    QVERIFY(waitForLine(next, "primary"));

    QProcess third;
    third.start(peerPath, QStringList());
    QVERIFY(third.waitForFinished(30000));
    // The new owner must also accept messages from later starts.
    QCOMPARE(third.readAllStandardOutput().trimmed(), QByteArray("secondary delivered"));

    next.kill();
    next.waitForFinished();
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
