#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <ctime>

// The screen ticker's clock and what a recording of it shows: each picture of a file, where it
// sits in the file and which tick it shows, read back with ffprobe and ffmpeg.
namespace screenticks {

constexpr int side = 4;
constexpr int bits = side * side;
constexpr qint64 tickUs = 40000;

// The tick of the monotonic clock now.
inline qint64 tickNow()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const qint64 us = qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    return (us / tickUs) & ((qint64(1) << bits) - 1);
}

// Every picture of the video in `path`, each as its 8-bit grey values one after another, the
// pictures in the order they show; empty when it cannot be decoded.
inline QByteArray grayPictures(const QString& path)
{
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-v", "error", "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "rawvideo",
            "-pix_fmt", "gray", "-" });
    if (!decode.waitForFinished(60000) || decode.exitCode() != 0)
        return {};
    return decode.readAllStandardOutput();
}

struct Picture
{
    // Seconds from the file's start.
    double at = 0;
    // The tick it shows.
    qint64 tick = 0;
};

// Every picture of the video in `path`, whose pictures are `width` x `height` and show the ticker
// over all of them; empty when it cannot be read.
inline QList<Picture> pictures(const QString& path, int width, int height)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts_time", "-of", "csv=p=0", path });
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {};
    // A frame's side data (x264's first) prints an empty line, and a trailing column on its own.
    QList<QByteArray> times;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            times << line.split(',').first();
    }
    const QByteArray gray = grayPictures(path);
    const int size = width * height;
    QList<Picture> result;
    for (int i = 0; (i + 1) * size <= gray.size() && i < times.size(); ++i) {
        const uchar* picture = reinterpret_cast<const uchar*>(gray.constData()) + qint64(i) * size;
        qint64 tick = 0;
        for (int bit = 0; bit < bits; ++bit) {
            const int x = (bit % side) * (width / side) + width / side / 2;
            const int y = (bit / side) * (height / side) + height / side / 2;
            if (picture[y * width + x] > 128)
                tick |= qint64(1) << bit;
        }
        result << Picture { times.at(i).trimmed().toDouble(), tick };
    }
    return result;
}

// Seconds by which pictures stray from the screen they should show: each picture's tick against
// its place in the file, less the median of those (the recording's start); the largest, still
// stretches (a picture shown on while the screen went on) and jumps (a stretch of the screen
// missing) alike. -1 without pictures.
inline double largestStray(const QList<Picture>& pictures)
{
    if (pictures.isEmpty())
        return -1;
    const qint64 wrap = qint64(1) << bits;
    QList<double> offsets;
    qint64 unwrapped = pictures.first().tick;
    qint64 last = pictures.first().tick;
    for (const Picture& picture : pictures) {
        // A tick that wrapped around since the last picture.
        unwrapped += (picture.tick - last + wrap) % wrap;
        last = picture.tick;
        offsets << unwrapped * tickUs / 1e6 - picture.at;
    }
    QList<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.at(sorted.size() / 2);
    double largest = 0;
    for (double offset : offsets)
        largest = std::max(largest, std::abs(offset - median));
    return largest;
}

// The longest time between two pictures in the file, in seconds.
inline double longestGap(const QList<Picture>& pictures)
{
    double longest = 0;
    for (int i = 1; i < pictures.size(); ++i)
        longest = std::max(longest, pictures.at(i).at - pictures.at(i - 1).at);
    return longest;
}

// The pictures, as "at:tick", for a failure's message.
inline QString described(const QList<Picture>& pictures)
{
    QStringList parts;
    for (const Picture& picture : pictures)
        parts << QStringLiteral("%1:%2").arg(picture.at, 0, 'f', 2).arg(picture.tick);
    return parts.join(QLatin1Char(' '));
}

} // namespace screenticks
