#include "app/LogMessageHandler.h"

#include "app/AppDataPath.h"
#include "app/LogRepeatLimiter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <cstdlib>
#include <thread>

const char* const logFolderVariable = "LUMIDRA_LOG_FOLDER";

namespace {

// What the handler keeps between messages. Never destroyed: other threads may still log while
// the process ends.
struct LogState
{
    QMutex mutex;
    QElapsedTimer clock;
    // A line repeated many times a second, as a misbehaving peer can cause, is written once a
    // second with the count of those held back.
    LogRepeatLimiter repeats;
    // Wakes the writer of held repeats when a line starts holding them, and at the end.
    QWaitCondition wakeWriter;
    bool writerStarted = false;
    bool ended = false;
    // Set for a program that writes into the application's log.
    QString folder;
    QString source;
};

LogState& state()
{
    static LogState* log = new LogState;
    return *log;
}

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    default:
        return QString();
    }
}

QString stamped(const QString& line, int repeats, const QDateTime& time)
{
    return QStringLiteral("%1 (%2)").arg(
        LogRepeatLimiter::withRepeats(line, repeats), time.toString("yyyy-MM-dd hh:mm:ss zzz"));
}

// Under the log mutex. Each held line carries the time of the repeat it stands for.
void writeHeld(const QList<LogRepeatLimiter::Held>& held)
{
    if (held.isEmpty())
        return;
    LogState& log = state();
    const qint64 now = log.clock.elapsed();
    const QDateTime wall = QDateTime::currentDateTime();
    for (const LogRepeatLimiter::Held& line : held)
        appendLogLine(stamped(line.line, line.repeats, wall.addMSecs(line.atMs - now)));
}

// A burst that stops would otherwise leave its count unwritten until the line came again.
void writeHeldWhenDue()
{
    LogState& log = state();
    QMutexLocker locker(&log.mutex);
    while (!log.ended) {
        const qint64 due = log.repeats.nextDue();
        const qint64 now = log.clock.elapsed();
        if (due < 0)
            log.wakeWriter.wait(&log.mutex);
        else if (due > now)
            log.wakeWriter.wait(&log.mutex, QDeadlineTimer(due - now));
        else
            writeHeld(log.repeats.takeDue(now));
    }
}

// Run as the application object goes, while its name still finds the log folder.
void writeAllHeld()
{
    LogState& log = state();
    QMutexLocker locker(&log.mutex);
    log.ended = true;
    log.wakeWriter.wakeAll();
    writeHeld(log.repeats.takeAll());
}

// A process can end without its application object going (exit(), or no such object): the
// writer then stops before the libraries it calls are torn down.
void endWriter()
{
    LogState& log = state();
    QMutexLocker locker(&log.mutex);
    log.ended = true;
    log.wakeWriter.wakeAll();
}

// The application object going writes what is still held.
void startWriter()
{
    qAddPostRoutine(writeAllHeld);
    std::atexit(endWriter);
    std::thread(writeHeldWhenDue).detach();
}

// The log folder, created when missing.
QString logFolder()
{
    const QString& folder = state().folder;
    if (folder.isEmpty())
        return appDataPath(QStringLiteral("other/"));
    QDir(folder).mkpath(QStringLiteral("."));
    return folder;
}

} // namespace

QMutex& logMutex()
{
    return state().mutex;
}

void installLogMessageHandler()
{
    qputenv(logFolderVariable, QFile::encodeName(logFolder()));
    qInstallMessageHandler(logMessageHandler);
}

bool joinApplicationLog(const QString& source)
{
    const QString folder = QFile::decodeName(qgetenv(logFolderVariable));
    if (folder.isEmpty())
        return false;
    state().folder = folder;
    state().source = source;
    qInstallMessageHandler(logMessageHandler);
    return true;
}

QString logFilePath(const QDate& date)
{
    return logFolder() + QStringLiteral("/log_%1.txt").arg(date.toString("yyyyMMdd"));
}

void appendLogLine(const QString& line)
{
    QFile file(logFilePath(QDate::currentDate()));
    // Appended unbuffered, so the whole line is one write that no other process can split.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    // UTF-8: the C locale of a service or CI would garble the Chinese texts.
    file.write((line + QStringLiteral("\r\n")).toUtf8());
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        return;

    LogState& log = state();
    QMutexLocker locker(&log.mutex);
    if (!log.clock.isValid())
        log.clock.start();
    const QString location
        = QStringLiteral("File:(%1) Line:(%2)").arg(QString::fromUtf8(context.file)).arg(context.line);
    const QString marked = log.source.isEmpty() ? text : QStringLiteral("[%1] %2").arg(log.source, text);
    const QString line = QStringLiteral("%1 %2 %3").arg(levelWord(type), location, marked);
    if (type == QtFatalMsg)
        writeHeld(log.repeats.takeAll());
    int repeats = 0;
    if (!log.repeats.admit(line, log.clock.elapsed(), &repeats)) {
        // The first repeat held gives the writer of held counts a time to wait for.
        if (repeats == 1 && !log.ended) {
            if (!log.writerStarted) {
                log.writerStarted = true;
                startWriter();
            }
            log.wakeWriter.wakeAll();
        }
        return;
    }
    appendLogLine(stamped(line, repeats, QDateTime::currentDateTime()));
}
