// The time-lapse encoder against the ffmpeg command line with the same settings, in one run:
// the same 300 camera-like frames at 1080p and 4K, ours queued as pictures until the thread has
// ended, the command line reading them as a raw BGRA file. Prints frames per second of both, their
// ratio, and whether both files carry the same x264 option string.
// `bench_timelapse memory N` feeds N fresh 1080p pictures as fast as addImage allows and prints the
// peak resident memory; the default run compares 100 with 1000.
#include "capture/IPictureVynthesisVideo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Each size's raw file holds this many frames of width × height × 4 bytes, so 300 frames at 4K
// take about 10 GB of temporary disk.
constexpr int frameCount = 300;
constexpr int fps = 30;
// Distinct pictures cycled through: a camera's frames differ, a pool keeps memory bounded.
constexpr int poolSize = 30;

// Builds poolSize distinct frames. The noise seed is fixed, so every run and both encoders see the
// same pixels.
QVector<QImage> cameraLikePool(const QSize& size)
{
    QVector<QImage> pool;
    quint32 noise = 12345;
    for (int k = 0; k < poolSize; ++k) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // A linear congruential step. Its top three bits give n in 0..7, which is added to
                // every channel.
                noise = noise * 1664525u + 1013904223u;
                const int n = int(noise >> 29);
                // Red falls from 200 at the top to about 80 at the bottom, and green from 180 to
                // 120 across the width. Blue alternates between 150 and 180 in 40-pixel bands that
                // shift 9 pixels per pool frame. qBound keeps each value within 0..255.
                line[x] = qRgb(qBound(0, 200 - y * 120 / size.height() + n, 255),
                    qBound(0, 180 - x * 60 / size.width() + n, 255),
                    qBound(0, 150 + ((x + k * 9) / 40 % 2) * 30 + n, 255));
            }
        }
        // A page with text-like lines moving a little from frame to frame.
        QPainter painter(&image);
        // The pen is 2 pixels wide at 1080p (1080 / 400) and 5 at 4K.
        painter.setPen(QPen(Qt::black, qMax(2, size.height() / 400)));
        for (int row = 0; row < 40; ++row) {
            // From one pool frame to the next, each line moves k pixels down and starts 2k pixels
            // further right.
            const int y = size.height() / 8 + row * size.height() / 55 + k;
            painter.drawLine(size.width() / 5 + k * 2, y, size.width() * 4 / 5 - (row % 5) * 30, y);
        }
        pool << image;
    }
    return pool;
}

// Searches only the first 4 MiB of the file for the text x264 writes into the stream and returns
// it up to its terminating NUL. If the file is unreadable or the text is absent, it returns an
// empty array.
QByteArray x264Options(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.read(4 * 1024 * 1024);
    const int at = data.indexOf("x264 - core");
    if (at < 0)
        return {};
    return data.mid(at, data.indexOf('\0', at) - at);
}

// Counts the video packets ffprobe reads. If ffprobe fails or prints nothing, the result is 0,
// which compare treats as a wrong count.
qint64 countFrames(const QString& file)
{
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries", "stream=nb_read_packets", "-of",
            "csv=p=0", file });
    probe.waitForFinished(120000);
    return probe.readAllStandardOutput().trimmed().toLongLong();
}

// Returns true only when both files hold frameCount frames and carry the same non-empty option
// string.
bool compare(const QSize& size, const QString& dir, QTextStream& out)
{
    const QVector<QImage> pool = cameraLikePool(size);

    // The raw file is written before either timer starts, so its cost is charged to neither side.
    const QString raw = dir + "/frames.bgra";
    {
        QFile file(raw);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (int i = 0; i < frameCount; ++i) {
            const QImage& image = pool.at(i % poolSize);
            // RGB32 rows are exactly width × 4 bytes, with no padding. On a little-endian machine
            // the pixels lie in memory as B, G, R, A, which is what ffmpeg's bgra input expects.
            file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        }
    }

    const QString ours = dir + "/ours.mp4";
    // The timed span runs from thread start until the thread has ended after finish, so it covers
    // encoding every queued picture, not just queuing them.
    QElapsedTimer timer;
    timer.start();
    IPictureVynthesisVideo video;
    video.setParams(ours, size.width(), size.height(), fps);
    video.start();
    for (int i = 0; i < frameCount; ++i)
        video.addImage(pool.at(i % poolSize));
    video.finish(nullptr);
    video.wait();
    const double oursSeconds = timer.nsecsElapsed() / 1e9;

    const QString theirs = dir + "/cli.mp4";
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList args { "-y", "-v", "error", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
        QString("%1x%2").arg(size.width()).arg(size.height()), "-r", QString::number(fps), "-i", raw, "-sws_flags",
        "bicubic", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "superfast", "-tune", "zerolatency",
        "-profile:v", "high", "-b:v", "4M", "-g", "100", "-keyint_min", "25", "-bf", "0", "-b_qfactor", "1", "-refs",
        "3", "-subq", "7", "-trellis", "1", "-qmin", "10", "-qmax", "51", theirs };
    // This timer also includes starting the ffmpeg process and reading the raw file.
    timer.restart();
    cli.start("ffmpeg", args);
    cli.waitForFinished(-1);
    const double cliSeconds = timer.nsecsElapsed() / 1e9;
    // Only the raw input is removed here. Both encoded files stay in place to be probed.
    QFile::remove(raw);

    const qint64 oursFrames = countFrames(ours);
    const qint64 cliFrames = countFrames(theirs);
    const QByteArray oursSei = x264Options(ours);
    const QByteArray cliSei = x264Options(theirs);
    const double oursFps = frameCount / oursSeconds;
    const double cliFps = frameCount / cliSeconds;
    out << QString("%1x%2: ours %3 fps (%4 frames), ffmpeg %5 fps (%6 frames), ratio %7\n")
               .arg(size.width())
               .arg(size.height())
               .arg(oursFps, 0, 'f', 1)
               .arg(oursFrames)
               .arg(cliFps, 0, 'f', 1)
               .arg(cliFrames)
               .arg(oursFps / cliFps, 0, 'f', 2);
    // An empty string counts as a mismatch, even if both files lack the text.
    const bool sameOptions = !oursSei.isEmpty() && oursSei == cliSei;
    out << "  same x264 options: " << (sameOptions ? "yes" : "NO") << "\n";
    if (!sameOptions)
        out << "  ours: " << oursSei << "\n  cli:  " << cliSei << "\n";
    out.flush();
    return oursFrames == frameCount && cliFrames == frameCount && sameOptions;
}

// ru_maxrss is the process's peak resident size. On Linux it is in kilobytes, and it never
// decreases.
long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// This is the child side of memoryOf. It prints the peak in KB on stdout and exits 1 if the
// encoder reports failure.
int memoryRun(int pictures, const QString& dir)
{
    const QVector<QImage> pool = cameraLikePool(QSize(1920, 1080));
    IPictureVynthesisVideo video;
    video.setParams(dir + "/memory.mp4", 1920, 1080, fps);
    video.start();
    // Fresh pixels each time, as every camera picture is.
    for (int i = 0; i < pictures; ++i)
        video.addImage(pool.at(i % poolSize).copy());
    video.finish(nullptr);
    video.wait();
    std::printf("%ld\n", peakResidentKb());
    return video.failed() ? 1 : 0;
}

// Each count runs in its own process because the peak never falls. Measuring 1000 pictures after
// 100 in the same process would hide any difference.
long memoryOf(int pictures)
{
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(), { "memory", QString::number(pictures) });
    run.waitForFinished(-1);
    return run.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    // Memory mode applies only when the arguments are exactly "memory" and a count.
    if (args.size() == 3 && args.at(1) == "memory")
        return memoryRun(args.at(2).toInt(), dir.path());

    QTextStream out(stdout);
    bool ok = true;
    if (!args.contains("--no-speed")) {
        for (const QSize& size : { QSize(1920, 1080), QSize(3840, 2160) })
            ok = compare(size, dir.path(), out) && ok;
    }
    const long after100 = memoryOf(100);
    const long after1000 = memoryOf(1000);
    // Growth as a percentage of the 100-picture peak: for example, 400 MB rising to 420 MB prints
    // 5.0 %. qMax guards against a child that printed nothing and so parsed to 0.
    out << QString("peak resident memory, 1080p: %1 MB after 100 pictures, %2 MB after 1000 (%3 %)\n")
               .arg(after100 / 1024)
               .arg(after1000 / 1024)
               .arg(100.0 * (after1000 - after100) / qMax(1L, after100), 0, 'f', 1);
    // Only the speed comparisons decide the exit code. The memory figures are printed but never
    // checked.
    return ok ? 0 : 1;
}
