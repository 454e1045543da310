/*
 * Uses the restart_peer helper to test restarting. With "restart" the first process starts a
 * successor and exits 0, and that successor must then hold the single-instance guard: a further
 * plain start prints "secondary" and exits 1. With "unstartable" as well, run from a copy it
 * deletes, the restart must fail and leave a Critical line in the log under XDG_DATA_HOME.
 * outputLines and processGone watch, through the output file and /proc, a process the test did not
 * start itself.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

const QString peerPath = QStringLiteral(LUMIDRA_BINARY_DIR "/tests/app/restart_peer");

// Returns the file's non-empty lines, or an empty list while the file cannot be opened, so it can
// be polled before output arrives.
QStringList outputLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A process counts as gone when its /proc stat file cannot be opened or its state letter is Z.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A zombie has ended; only its parent's reaping is left.
    const QByteArray text = stat.readAll();
    // The state letter sits two bytes past the last ')', so a command name containing ')' cannot
    // shift it.
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

class RestartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void restartedProcessOwnsTheGuard();
    void failedRestartIsLogged();
};

void RestartTest::restartedProcessOwnsTheGuard()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("output"));

    QProcess first;
    // The successor inherits the output file, so its lines arrive there too.
    first.setStandardOutputFile(output);
    first.start(peerPath, QStringList { QStringLiteral("restart") });
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);

    const QRegularExpression primary(QStringLiteral("^primary (\\d+)$"));
    // The successor writes its line after the first process has exited, so the line count is
    // polled until both are there.
    QTRY_COMPARE_WITH_TIMEOUT(outputLines(output).size(), 2, 30000);
    const QStringList lines = outputLines(output);
    const QRegularExpressionMatch firstLine = primary.match(lines[0]);
    const QRegularExpressionMatch successorLine = primary.match(lines[1]);
    QVERIFY2(firstLine.hasMatch() && successorLine.hasMatch(), qPrintable(lines.join(QLatin1Char('|'))));
    const qint64 successor = successorLine.captured(1).toLongLong();
    // A different pid shows a new process answered, not the first one.
    QVERIFY(successor != first.processId());
    // The successor must still be running, or the probe below would not test its guard.
    QVERIFY(!processGone(successor));

    // The successor holds the guard: a further start hands over to it.
    QProcess probe;
    probe.start(peerPath, QStringList());
    QVERIFY(probe.waitForFinished(30000));
    // Results are read before the successor is stopped and compared only after, so a failed
    // compare cannot leave the successor running.
    const int probeExit = probe.exitCode();
    const QByteArray probeOutput = probe.readAllStandardOutput().trimmed();

    ::kill(pid_t(successor), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(successor), 30000);
    QCOMPARE(probeExit, 1);
    QCOMPARE(probeOutput, QByteArray("secondary"));
}

void RestartTest::failedRestartIsLogged()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A copy of its own, which it removes before it restarts.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    const QString copy = dir.filePath(QStringLiteral("bin/restart_peer"));
    QVERIFY(QFile::copy(peerPath, copy));

    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
    peer.setProcessEnvironment(environment);
    peer.start(copy, { QStringLiteral("restart"), QStringLiteral("unstartable") });
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(copy));

    // The peer logs under XDG_DATA_HOME in restart_peer/other, in a file named by today's date.
    QFile log(
        dir.filePath(QStringLiteral("restart_peer/other/log_%1.txt").arg(QDate::currentDate().toString("yyyyMMdd"))));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const QRegularExpression failed(
        QStringLiteral("^Critical: File:\\(\\) Line:\\(0\\) restart failed: could not start "),
        QRegularExpression::MultilineOption);
    QVERIFY2(failed.match(QString::fromUtf8(text)).hasMatch(), text.constData());
}

QTEST_GUILESS_MAIN(RestartTest)
#include "tst_restart.moc"
