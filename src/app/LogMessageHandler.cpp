#include "app/LogMessageHandler.h"

#include "app/AppDataPath.h"
#include "app/LogRepeatLimiter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

namespace {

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

} // namespace

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

QString logFilePath(const QDate& date)
{
    return appDataPath(QStringLiteral("other/")) + QStringLiteral("/log_%1.txt").arg(date.toString("yyyyMMdd"));
}

void appendLogLine(const QString& line)
{
    QFile file(logFilePath(QDate::currentDate()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&file);
    // The C locale of a service or CI would garble the Chinese texts.
    stream.setCodec("UTF-8");
    stream << line << "\r\n";
    stream.flush();
    file.close();
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        return;

    QMutexLocker locker(&logMutex());
    // A line repeated many times a second, as a misbehaving peer can cause, is written once a
    // second with the count of those held back.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    static LogRepeatLimiter repeats;
    int held = 0;
    if (!repeats.admit(QString::number(int(type)) + QLatin1Char(' ') + text, clock.elapsed(), &held))
        return;
    const QString location
        = QStringLiteral("File:(%1) Line:(%2)").arg(QString::fromUtf8(context.file)).arg(context.line);
    const QString time = QStringLiteral("(%1)").arg(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss zzz"));
    appendLogLine(
        QStringLiteral("%1 %2 %3 %4").arg(levelWord(type), location, LogRepeatLimiter::withRepeats(text, held), time));
}
