#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// Qt message handler: appends every message but warnings to the daily log file.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

// The environment variable through which a program started by the application finds the
// application's log folder.
extern const char* const logFolderVariable;

// Installs logMessageHandler for the application, whose log folder the programs it starts
// inherit. Call before other threads run.
void installLogMessageHandler();
// Installs logMessageHandler for a program started by the application: its lines go to the
// application's daily log, each marked with `source`. False, and nothing installed, when the
// program was not started that way. Call before other threads run.
bool joinApplicationLog(const QString& source);

// The daily log file of `date`.
QString logFilePath(const QDate& date);

// Appends `line` and CRLF to today's log file (UTF-8) in one write, so that the lines of the
// processes sharing the file stay whole. Callers serialise through logMutex().
void appendLogLine(const QString& line);

class QMutex;
// The one mutex that serialises whole log lines across threads.
QMutex& logMutex();
