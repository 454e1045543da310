#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

const QString peerPath = QStringLiteral(LUMIDRA_BINARY_DIR "/tests/app/restart_peer");

QStringList outputLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A zombie has ended; only its parent's reaping is left.
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

class RestartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void restartedProcessOwnsTheGuard();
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
    QTRY_COMPARE_WITH_TIMEOUT(outputLines(output).size(), 2, 30000);
    const QStringList lines = outputLines(output);
    const QRegularExpressionMatch firstLine = primary.match(lines[0]);
    const QRegularExpressionMatch successorLine = primary.match(lines[1]);
    QVERIFY2(firstLine.hasMatch() && successorLine.hasMatch(), qPrintable(lines.join(QLatin1Char('|'))));
    const qint64 successor = successorLine.captured(1).toLongLong();
    QVERIFY(successor != first.processId());
    QVERIFY(!processGone(successor));

    // The successor holds the guard: a further start hands over to it.
    QProcess probe;
    probe.start(peerPath, QStringList());
    QVERIFY(probe.waitForFinished(30000));
    const int probeExit = probe.exitCode();
    const QByteArray probeOutput = probe.readAllStandardOutput().trimmed();

    ::kill(pid_t(successor), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(successor), 30000);
    QCOMPARE(probeExit, 1);
    QCOMPARE(probeOutput, QByteArray("secondary"));
}

QTEST_GUILESS_MAIN(RestartTest)
#include "tst_restart.moc"
