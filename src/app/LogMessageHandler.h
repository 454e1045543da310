#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// Qt message handler: appends every message but warnings to the daily log file.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

// The daily log file of `date`.
QString logFilePath(const QDate& date);

// Appends `line` and CRLF to today's log file (UTF-8). Callers serialise through logMutex().
void appendLogLine(const QString& line);

class QMutex;
// The one mutex that serialises whole log lines across threads.
QMutex& logMutex();
