/*
 * Runs ffprobe and ffmpeg as child processes on a recorded file and turns their output into plain
 * values: stream and format details, peak volume, an average colour or a decoded picture. Each
 * helper waits at most 60 s for its process. When the process times out or exits non-zero, the
 * helper returns its defaults: an unreadable FileInfo, -1000 dB, 0 or a null image.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

// Reads a recorded file back with ffprobe (and ffmpeg for the loudness), as a user's player would.
namespace media {

// Zero or -1 means the output had no such field for the stream, such as width on an audio stream.
struct StreamInfo
{
    QString type;
    QString codec;
    int width = 0;
    int height = 0;
    qint64 frames = 0;
    double duration = -1;
    int sampleRate = 0;
    int channels = 0;
};

struct FileInfo
{
    bool readable = false;
    QString formatName;
    double duration = -1;
    QVector<StreamInfo> streams;

    // First stream of the given codec type, such as "video" or "audio"; the pointer points into
    // streams and stays valid only while the vector is unchanged.
    const StreamInfo* stream(const QString& type) const
    {
        for (const StreamInfo& s : streams) {
            if (s.type == type)
                return &s;
        }
        return nullptr;
    }
};

// The JSON gives durations as strings, so the value is parsed from text; a missing or non-numeric
// value gives -1.
inline double number(const QJsonValue& value)
{
    bool ok = false;
    const double n = value.toString().toDouble(&ok);
    return ok ? n : -1;
}

// Counts every decoded frame (-count_frames), so a file is read to its end.
inline FileInfo probe(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-count_frames", "-show_entries",
            "format=format_name,duration:stream=codec_type,codec_name,width,height,nb_read_frames,duration,"
            "sample_rate,channels",
            "-of", "json", path });
    FileInfo info;
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return info;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const QJsonObject format = root.value("format").toObject();
    // A file counts as readable only when the output has a non-empty format section.
    info.readable = !format.isEmpty();
    info.formatName = format.value("format_name").toString();
    info.duration = number(format.value("duration"));
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject s = value.toObject();
        StreamInfo stream;
        stream.type = s.value("codec_type").toString();
        stream.codec = s.value("codec_name").toString();
        stream.width = s.value("width").toInt();
        stream.height = s.value("height").toInt();
        // nb_read_frames and sample_rate arrive as strings while width, height and channels arrive
        // as numbers, hence the different conversions.
        stream.frames = s.value("nb_read_frames").toString().toLongLong();
        stream.duration = number(s.value("duration"));
        stream.sampleRate = s.value("sample_rate").toString().toInt();
        stream.channels = s.value("channels").toInt();
        info.streams << stream;
    }
    return info;
}

struct Loudness
{
    // The loudest sample in dB below full scale; -1000 when the file has no sound or cannot be
    // read. Digital silence reads about -91 dB.
    double maxVolume = -1000;
    // Decoded samples, all channels counted.
    qint64 samples = 0;
};

inline Loudness loudness(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-nostats", "-i", path, "-map", "0:a:0", "-af", "volumedetect", "-f", "null", "-" });
    Loudness result;
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return result;
    const QString log = QString::fromLocal8Bit(process.readAllStandardError());
    // volumedetect prints its results to the standard error log; either value keeps its default
    // when its line is absent.
    const QRegularExpressionMatch volume = QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+) dB")).match(log);
    const QRegularExpressionMatch samples = QRegularExpression(QStringLiteral("n_samples: ([0-9]+)")).match(log);
    if (volume.hasMatch())
        result.maxVolume = volume.captured(1).toDouble();
    if (samples.hasMatch())
        result.samples = samples.captured(1).toLongLong();
    return result;
}

// The average colour of the picture `seconds` into the file, as 8-bit RGB.
inline QRgb averageColour(const QString& path, double seconds)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-v", "error", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1", "-vf",
            "scale=1:1:flags=area", "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    // The failure value 0 differs from opaque black, since qRgb sets alpha to 255.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return 0;
    const QByteArray rgb = process.readAllStandardOutput();
    if (rgb.size() < 3)
        return 0;
    return qRgb(uchar(rgb[0]), uchar(rgb[1]), uchar(rgb[2]));
}

// The picture `seconds` into the file; null when it cannot be read.
inline QImage frameAt(const QString& path, double seconds)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("frame.png"));
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-nostdin", "-v", "error", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1",
            picture });
    if (!folder.isValid() || !process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    // The picture is read into memory here, before the temporary folder is deleted on return.
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

} // namespace media
