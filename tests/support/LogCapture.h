/*
 * Installs a Qt message handler for the object's lifetime. The handler keeps debug messages from
 * any thread in a mutex-guarded list and passes other message types to the handler it replaced;
 * the destructor reinstates that handler.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the program's log lines from every thread while it exists.
class LogCapture
{
public:
    LogCapture()
    {
        instance = this;
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        instance = nullptr;
    }

    QStringList lines() const
    {
        // Returns a copy taken under the lock, so callers can iterate while other threads keep
        // logging.
        QMutexLocker locker(&mutex);
        return captured;
    }
    // Lines that start with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : lines()) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }
    bool contains(const QString& prefix) const { return !linesStartingWith(prefix).isEmpty(); }
    void clear()
    {
        QMutexLocker locker(&mutex);
        captured.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Debug messages are kept and not forwarded; warnings and worse still reach the previous
        // handler.
        if (instance && type == QtDebugMsg) {
            QMutexLocker locker(&instance->mutex);
            instance->captured << text;
            return;
        }
        if (instance && instance->previous)
            instance->previous(type, context, text);
    }

    static inline LogCapture* instance = nullptr;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList captured;
};
