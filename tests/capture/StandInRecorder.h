#pragma once

#include "capture/ITcpServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

// Drives the scripted stand-in recorder (stand_in_recorder.cpp) through a recording link.
namespace standin {

#ifdef STAND_IN_RECORDER
inline void useStandIn(ITcpServer* link, const QByteArray& mode, int startTimeoutMs = 10000, int replyTimeoutMs = 30000)
{
    qputenv("STAND_IN_MODE", mode);
    link->setRecorderProgram(QStringLiteral(STAND_IN_RECORDER));
    link->setStartTimeout(startTimeoutMs);
    link->setStartReplyTimeout(replyTimeoutMs);
}
#endif

// The lines a stand-in wrote for `file` with `suffix` ("args": arguments, then "port=", "token=";
// "log": the commands it received).
inline QStringList lines(const QString& file, const QString& suffix)
{
    QFile in(file + "." + suffix);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The recordMessage emissions as "code:info".
inline QStringList messages(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << QString::number(args.at(0).toInt()) + ":" + args.at(1).toString();
    return out;
}

} // namespace standin
