#include "app/LogMessageHandler.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <vector>

class LogMessageHandlerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void lineFormatPerLevel_data();
    void lineFormatPerLevel();
    void writesUtf8Text();
    void concurrentWritersNeverInterleave();
    void burstThenSilenceLeavesItsCount();
    void heldCountIsWrittenAtExit_data();
    void heldCountIsWrittenAtExit();
    void processesSharingTheFileWriteWholeLines();

private:
    QByteArray readLog() const;
};

namespace {

const QString logPeer = QStringLiteral(LUMIDRA_BINARY_DIR "/tests/app/log_peer");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// How many times `text` was logged, by the lines written and the repeats they count.
int accountedFor(const QByteArray& log, const QString& text)
{
    const QRegularExpression line(QStringLiteral("^.* %1(?: \\(repeated (\\d+) times\\))? \\([^()]*\\)\r$")
                                      .arg(QRegularExpression::escape(text)));
    int count = 0;
    for (const QByteArray& piece : log.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(piece));
        if (match.hasMatch())
            count += 1 + match.captured(1).toInt();
    }
    return count;
}

} // namespace

QByteArray LogMessageHandlerTest::readLog() const
{
    return readFile(logFilePath(QDate::currentDate()));
}

void LogMessageHandlerTest::initTestCase()
{
    // As the application does: the programs started here write into this log.
    installLogMessageHandler();
    qInstallMessageHandler(nullptr);
}

void LogMessageHandlerTest::init()
{
    QFile::remove(logFilePath(QDate::currentDate()));
    qInstallMessageHandler(logMessageHandler);
}

void LogMessageHandlerTest::cleanup()
{
    qInstallMessageHandler(nullptr);
}

void LogMessageHandlerTest::lineFormatPerLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("debug") << int(QtDebugMsg) << "Debug: File:() Line:(0) hello world (";
    QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: File:() Line:(0) hello world (";
    QTest::newRow("info has an empty level word") << int(QtInfoMsg) << " File:() Line:(0) hello world (";
    QTest::newRow("warning writes nothing") << int(QtWarningMsg) << QString();
}

void LogMessageHandlerTest::lineFormatPerLevel()
{
    QFETCH(int, level);
    QFETCH(QString, expectedStart);

    // The program's own messages carry no source location.
    logMessageHandler(QtMsgType(level), QMessageLogContext(), QStringLiteral("hello world"));

    const QByteArray log = readLog();
    if (expectedStart.isEmpty()) {
        QVERIFY(log.isEmpty());
        return;
    }
    QVERIFY2(log.startsWith(expectedStart.toUtf8()), log.constData());
    QVERIFY(log.endsWith(")\r\n"));
    QCOMPARE(log.count('\n'), 1);
    const QRegularExpression time(R"(\((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{3})\)\r\n$)");
    const auto match = time.match(QString::fromUtf8(log));
    QVERIFY(match.hasMatch());
    QVERIFY(QDateTime::fromString(match.captured(1), "yyyy-MM-dd hh:mm:ss zzz").isValid());
}

void LogMessageHandlerTest::writesUtf8Text()
{
    qDebug() << "连接设备失败";
    QVERIFY(readLog().contains(QStringLiteral("连接设备失败").toUtf8()));
}

void LogMessageHandlerTest::concurrentWritersNeverInterleave()
{
    const int threads = 8;
    const int linesPerThread = 200;
    std::vector<QThread*> workers;
    for (int t = 0; t < threads; ++t) {
        workers.push_back(QThread::create([t] {
            for (int i = 0; i < linesPerThread; ++i)
                qDebug().noquote() << QStringLiteral("writer %1 line %2 end").arg(t).arg(i);
        }));
    }
    for (QThread* worker : workers)
        worker->start();
    for (QThread* worker : workers) {
        QVERIFY(worker->wait(30000));
        delete worker;
    }

    const QList<QByteArray> lines = readLog().split('\n');
    QCOMPARE(lines.size(), threads * linesPerThread + 1); // last piece after the final CRLF
    QVERIFY(lines.last().isEmpty());
    const QRegularExpression shape(R"(^Debug: File:\(.*\) Line:\(\d+\) writer \d+ line \d+ end \(.+\)\r$)");
    QSet<QString> seen;
    for (int i = 0; i < lines.size() - 1; ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        seen.insert(line.section(' ', 3, 6));
    }
    QCOMPARE(seen.size(), threads * linesPerThread);
}

void LogMessageHandlerTest::burstThenSilenceLeavesItsCount()
{
    const QString text = QStringLiteral("take image request");
    for (int i = 0; i < 50; ++i)
        qDebug().noquote() << text;
    // No further line comes to carry the count.
    QTRY_COMPARE_WITH_TIMEOUT(accountedFor(readLog(), text), 50, 10000);
    QCOMPARE(readLog().count('\n'), 2);
}

void LogMessageHandlerTest::heldCountIsWrittenAtExit_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("written");
    QTest::newRow("application") << "application"
                                 << "Debug: File:() Line:(0) refused: busy";
    QTest::newRow("its recorder, marked") << "recorder"
                                          << "Debug: File:() Line:(0) [DeskCapture] refused: busy";
    QTest::newRow("a program installing the handler itself") << "handler"
                                                             << "Debug: File:() Line:(0) refused: busy";
}

void LogMessageHandlerTest::heldCountIsWrittenAtExit()
{
    QFETCH(QString, role);
    QFETCH(QString, written);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    peer.setProcessEnvironment(environment);
    peer.start(logPeer, { role, QStringLiteral("30"), QStringLiteral("refused: busy") });
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitCode(), 0);

    // The application writes into its own folder; the recorder into the log it was started from.
    const QString file = role != QLatin1String("recorder")
        ? data.filePath(QStringLiteral("log_peer/other/log_%1.txt").arg(QDate::currentDate().toString("yyyyMMdd")))
        : logFilePath(QDate::currentDate());
    const QByteArray log = readFile(file);
    QCOMPARE(accountedFor(log, QStringLiteral("refused: busy")), 30);
    QCOMPARE(log.count('\n'), 2);
    for (const QByteArray& line : log.trimmed().split('\n'))
        QVERIFY2(line.startsWith(written.toUtf8()), line.constData());
}

// The recorder appends to the application's file while the application does.
void LogMessageHandlerTest::processesSharingTheFileWriteWholeLines()
{
    const int peers = 3;
    const int lines = 200;
    // Longer than any buffer on the way to the file.
    const QString filler(20000, QLatin1Char('x'));
    std::vector<std::unique_ptr<QProcess>> recorders;
    for (int p = 0; p < peers; ++p) {
        recorders.push_back(std::make_unique<QProcess>());
        recorders.back()->start(logPeer,
            { QStringLiteral("recorder"), QString::number(lines),
                QStringLiteral("writer %1 line %2 %3 end").arg(p).arg(QStringLiteral("%1"), filler) });
    }
    for (int i = 0; i < lines; ++i)
        qDebug().noquote() << QStringLiteral("writer %1 line %2 %3 end").arg(peers).arg(i).arg(filler);
    for (const auto& recorder : recorders) {
        QVERIFY(recorder->waitForFinished(30000));
        QCOMPARE(recorder->exitCode(), 0);
    }

    const QList<QByteArray> pieces = readLog().split('\n');
    QCOMPARE(pieces.size(), (peers + 1) * lines + 1);
    QVERIFY(pieces.last().isEmpty());
    const QRegularExpression shape(QStringLiteral(
        R"(^Debug: File:\(\) Line:\(0\) (\[DeskCapture\] )?writer (\d) line (\d+) x{20000} end \(.+\)\r$)"));
    QSet<QString> seen;
    for (int i = 0; i < pieces.size() - 1; ++i) {
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(pieces.at(i)));
        QVERIFY2(match.hasMatch(), pieces.at(i).left(200).constData());
        // Only the recorders' lines are marked.
        QCOMPARE(match.captured(1).isEmpty(), match.captured(2).toInt() == peers);
        seen.insert(match.captured(2) + QLatin1Char(' ') + match.captured(3));
    }
    QCOMPARE(seen.size(), (peers + 1) * lines);
}

QTEST_GUILESS_MAIN(LogMessageHandlerTest)
#include "tst_logmessagehandler.moc"
