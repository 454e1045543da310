// How late a command to the screen recorder reaches it: the application's link (ITcpServer)
// launches the real recorder, which records a WIDTHxHEIGHT area (default 320x240), and gives it N pauses and resumes
// (default 200) 50 to 150 ms apart, then a stop; the recorder logs how long after its moment it
// read each one. Beside BUSY processes that spin (default: one per core), as on a machine with every
// core busy. Prints the lags (median, 99th percentile, largest) and the recorder's peak memory and
// CPU time, the cost of what it holds back while a command may still be on its way.
// Run on an X server with sound:
//   tests/run-isolated --window --sound build/bench/capture/bench_commandlag RECORDER [N] [BUSY] [WIDTHxHEIGHT]
#include "app/LogMessageHandler.h"
#include "capture/ITcpServer.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Handles events for `ms`.
void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QString statusLine(qint64 pid, const char* key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(qstrlen(key))).simplified();
    }
    return QString();
}

double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime, the 14th and 15th fields of the line.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / 100.0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: bench_commandlag RECORDER [N] [BUSY] [WIDTHxHEIGHT]\n");
        return 2;
    }
    const int commands = arguments.size() > 1 ? arguments.at(1).toInt() : 200;
    const int busyCount = arguments.size() > 2 ? arguments.at(2).toInt() : QThread::idealThreadCount();
    const QStringList size = arguments.value(3, QStringLiteral("320x240")).split(QLatin1Char('x'));
    const QRect area(0, 0, size.value(0).toInt(), size.value(1).toInt());
    installLogMessageHandler();
    QFile::remove(logFilePath(QDate::currentDate()));

    std::vector<std::unique_ptr<QProcess>> busy;
    for (int i = 0; i < busyCount; ++i) {
        busy.push_back(std::make_unique<QProcess>());
        busy.back()->start(QStringLiteral("sh"), { "-c", "while :; do :; done" });
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lag.mp4"));
    ITcpServer link;
    int stage = 0;
    QObject::connect(&link, &ITcpServer::recordMessage, &link, [&](int code) {
        if (code == 2 || code == 1)
            stage = code == 2 ? 1 : 2;
    });
    link.setRecorderProgram(arguments.at(0));
    link.startRecorder(file, area);
    if (!waitFor([&] { return stage == 1; }, 60000)) {
        std::fprintf(stderr, "the recorder did not start\n");
        return 1;
    }
    const qint64 pid = link.recorderProcessId();
    QElapsedTimer recorded;
    recorded.start();
    for (int i = 0; i < commands; ++i) {
        spin(50 + int(QRandomGenerator::global()->bounded(100)));
        link.sendPause(i % 2 == 0);
    }
    spin(200);
    const QString peak = statusLine(pid, "VmHWM:");
    const double cpu = cpuSeconds(pid);
    const double seconds = recorded.elapsed() / 1000.0;
    link.sendStop();
    if (!waitFor([&] { return stage == 2; }, 60000))
        std::fprintf(stderr, "the recorder named no file\n");
    waitFor([&] { return !link.isRecorderRunning(); }, 10000);
    for (auto& process : busy)
        process->kill();
    for (auto& process : busy)
        process->waitForFinished(5000);

    std::printf("recorder over %.1f s: peak memory %s, CPU %.2f s\n", seconds, qPrintable(peak), cpu);
    QFile log(logFilePath(QDate::currentDate()));
    if (!log.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no log\n");
        return 1;
    }
    const QRegularExpression line(QStringLiteral("command (\\d) read ([0-9.]+) ms after it was given"));
    std::vector<double> lags;
    for (auto match = line.globalMatch(QString::fromUtf8(log.readAll())); match.hasNext();)
        lags.push_back(match.next().captured(2).toDouble());
    if (lags.empty()) {
        std::fprintf(stderr, "the recorder logged no command's lag\n");
        return 1;
    }
    std::sort(lags.begin(), lags.end());
    const auto at = [&](double share) { return lags.at(std::min(lags.size() - 1, size_t(share * lags.size()))); };
    std::printf("busy processes %d, commands read %zu\n", busyCount, lags.size());
    std::printf("lag ms: median %.1f, 99th percentile %.1f, largest %.1f\n", at(0.5), at(0.99), lags.back());
    return 0;
}
