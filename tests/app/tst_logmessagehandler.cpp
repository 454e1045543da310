#include "app/LogMessageHandler.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <vector>

class LogMessageHandlerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void lineFormatPerLevel_data();
    void lineFormatPerLevel();
    void writesUtf8Text();
    void concurrentWritersNeverInterleave();

private:
    QByteArray readLog() const;
};

QByteArray LogMessageHandlerTest::readLog() const
{
    QFile file(logFilePath(QDate::currentDate()));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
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

QTEST_GUILESS_MAIN(LogMessageHandlerTest)
#include "tst_logmessagehandler.moc"
