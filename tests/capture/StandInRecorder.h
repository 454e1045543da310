#pragma once

#include "capture/ITcpServer.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Drives the scripted stand-in recorder (stand_in_recorder.cpp) through a recording link.
namespace standin {

#ifdef STAND_IN_RECORDER
inline void useStandIn(ITcpServer* link, const QByteArray& mode, int startTimeoutMs = 10000, int replyTimeoutMs = 30000,
    int fileTimeoutMs = 30000)
{
    qputenv("STAND_IN_MODE", mode);
    link->setRecorderProgram(QStringLiteral(STAND_IN_RECORDER));
    link->setStartTimeout(startTimeoutMs);
    link->setStartReplyTimeout(replyTimeoutMs);
    link->setFileReplyTimeout(fileTimeoutMs);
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

// What a recorder killed while it writes leaves of its recording: a fragmented MP4 of three
// one-second fragments (160 x 120, 10 pictures a second), cut inside the fragment after
// `wholeFragments` whole ones; with none, cut right after its header, so that no picture is in it.
// Empty when ffmpeg could not make it.
inline QByteArray cutRecording(int wholeFragments)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t", "3", "-c:v", "libx264", "-g", "10",
            "-pix_fmt", "yuv420p", "-movflags", "frag_keyframe+empty_moov+default_base_moof", "-frag_duration",
            "1000000", whole });
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    QFile file(whole);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A fragment begins with its "moof" box, whose size comes first.
    QList<int> fragments;
    for (int at = bytes.indexOf("moof"); at >= 4; at = bytes.indexOf("moof", at + 4))
        fragments << at - 4;
    if (fragments.size() <= wholeFragments)
        return {};
    const int begin = fragments.at(wholeFragments);
    if (wholeFragments == 0)
        return bytes.left(begin + 8);
    const int end = wholeFragments + 1 < fragments.size() ? fragments.at(wholeFragments + 1) : bytes.size();
    return bytes.left(begin + (end - begin) / 2);
}

// Has the stand-in in "stophang" mode write cutRecording(wholeFragments) as its file, through a file
// in `dir`; false when that could not be made.
inline bool writeCutRecording(const QTemporaryDir& dir, int wholeFragments)
{
    const QByteArray written = cutRecording(wholeFragments);
    QFile file(dir.filePath(QStringLiteral("written.bin")));
    if (written.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(written) != written.size())
        return false;
    qputenv("STAND_IN_WRITTEN", QFile::encodeName(file.fileName()));
    return true;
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
