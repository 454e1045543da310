// The shipped screen-recording road (x11grab -> ICAVInputStream -> ICAVOutputStream) beside the
// ffmpeg command line with the same grabber, libx264 options and container, on the full 1920x1080
// screen while a window repaints it at 25 pictures a second (a child process, so that its
// painting is charged to neither recorder).
//   (1) paced: N seconds at 25 fps (default 60): pictures in the file, drops, CPU seconds and peak
//       RSS, per minute;
//   (2) unpaced: the grabber asked for 1000 fps for 10 s: pictures per second in the file.
// Run on an X server: tests/run-isolated --window build/bench/capture/bench_screenrecorder [N]
#include "../../tests/capture/RecordingRig.h"
#include "../../tests/support/MediaProbe.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Moving content: bands of colour that shift on every repaint, with noise-like stripes.
class Animator : public QWidget
{
public:
    Animator()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        connect(&timer, &QTimer::timeout, this, [this] {
            ++tick;
            update();
        });
        timer.start(40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 40)
            painter.fillRect(x, 0, 40, height(), QColor::fromHsv((x / 4 + tick * 7) % 360, 200, 220));
        painter.setPen(Qt::black);
        for (int y = (tick * 13) % 37; y < height(); y += 37)
            painter.drawLine(0, y, width(), y + (tick % 50));
        painter.drawText(50, 50, QString::number(tick));
    }

private:
    QTimer timer;
    int tick = 0;
};

// Lets the event loop run for `ms` without spinning (a busy wait would be charged to the engine).
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The machine may be shared: every figure is printed with the load it was measured under.
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    return file.readAll().split(' ').mid(0, 3).join(' ');
}

struct Usage
{
    double cpuSeconds = 0;
    double peakMb = 0;
};

double seconds(const timeval& t)
{
    return t.tv_sec + t.tv_usec / 1e6;
}

Usage usage(int who)
{
    rusage r {};
    getrusage(who, &r);
    return { seconds(r.ru_utime) + seconds(r.ru_stime), r.ru_maxrss / 1024.0 };
}

struct Result
{
    qint64 pictures = 0;
    qint64 dropped = -1;
    // Places in the grabber's schedule left empty because the capture was held back too long.
    qint64 leftOut = -1;
    double duration = 0;
    // Share of key pictures: each costs several times a predicted one.
    double keyShare = 0;
    Usage usage;
};

double keyPictureShare(const QString& file)
{
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of", "csv=p=0", file });
    if (!probe.waitForFinished(60000))
        return 0;
    const QList<QByteArray> lines = probe.readAllStandardOutput().trimmed().split('\n');
    const auto keys = std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith('K'); });
    return lines.isEmpty() ? 0 : 100.0 * keys / lines.size();
}

Result runEngine(const QString& file, int fps, int lengthMs)
{
    const Usage before = usage(RUSAGE_SELF);
    Result result;
    {
        RecordingRig rig;
        rig.input.setFrameRate(fps);
        rig.input.setVideoDevice("desktop");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (!rig.start(screen, file)) {
            std::fprintf(stderr, "engine did not start\n");
            return result;
        }
        waitMs(lengthMs);
        rig.stop();
        result.dropped = rig.output.droppedPictures();
        result.leftOut = rig.input.skippedPictures();
    }
    const Usage after = usage(RUSAGE_SELF);
    result.usage = { after.cpuSeconds - before.cpuSeconds, after.peakMb };
    const media::FileInfo info = media::probe(file);
    result.pictures = info.stream("video") ? info.stream("video")->frames : 0;
    result.duration = info.duration;
    result.keyShare = keyPictureShare(file);
    return result;
}

Result runCommandLine(const QString& file, int fps, int lengthMs)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const Usage before = usage(RUSAGE_CHILDREN);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments { "-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate",
        QString::number(fps), "-video_size", QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), "-i",
        qEnvironmentVariable("DISPLAY") + "+0,0", "-t", QString::number(lengthMs / 1000.0), "-c:v", "libx264",
        "-preset", "superfast", "-tune", "zerolatency", "-profile:v", "main", "-x264-params", "weightp=2:mixed-refs=1",
        "-qmin", "10", "-qmax", "51", "-bf", "0", "-keyint_min", "25", "-refs", "3", "-subq", "7", "-trellis", "1",
        "-g", "100", "-b:v", QString::number(screen.width() * screen.height()), "-pix_fmt", "yuv420p", "-movflags",
        "frag_keyframe+empty_moov+default_base_moof", "-frag_duration", "1000000" };
    if (fps > 100)
        arguments << "-fps_mode"
                  << "passthrough";
    arguments << file;
    ffmpeg.start("ffmpeg", arguments);
    ffmpeg.waitForFinished(lengthMs + 60000);
    const Usage after = usage(RUSAGE_CHILDREN);
    Result result;
    result.usage = { after.cpuSeconds - before.cpuSeconds, after.peakMb };
    const media::FileInfo info = media::probe(file);
    result.pictures = info.stream("video") ? info.stream("video")->frames : 0;
    result.duration = info.duration;
    result.keyShare = keyPictureShare(file);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--animate") {
        Animator animator;
        animator.show();
        return app.exec();
    }
    const int pacedSeconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    QProcess animator;
    animator.start(QCoreApplication::applicationFilePath(), { "--animate" });
    animator.waitForStarted();
    waitMs(2000);

    QTemporaryDir dir;
    const int pacedMs = pacedSeconds * 1000;
    const double perMinute = 60.0 / pacedSeconds;
    std::printf("(1) paced, 25 fps, %d s, 1920x1080, expected %d pictures\n", pacedSeconds, pacedSeconds * 25);
    const Result cli = runCommandLine(dir.filePath("cli.mp4"), 25, pacedMs);
    std::printf("  command line: %lld pictures, %.2f s, %.0f%% key, CPU %.1f s/min, peak RSS %.0f MB (load %s)\n",
        cli.pictures, cli.duration, cli.keyShare, cli.usage.cpuSeconds * perMinute, cli.usage.peakMb,
        loadAverage().constData());
    const Result engine = runEngine(dir.filePath("engine.mp4"), 25, pacedMs);
    std::printf(
        "  engine:       %lld pictures (%.1f%%), %lld dropped, %lld left out, %.2f s, %.0f%% key, CPU %.1f s/min, peak "
        "RSS %.0f MB (load %s)\n",
        engine.pictures, 100.0 * engine.pictures / (pacedSeconds * 25), engine.dropped, engine.leftOut, engine.duration,
        engine.keyShare, engine.usage.cpuSeconds * perMinute, engine.usage.peakMb, loadAverage().constData());

    const int unpacedMs = 10000;
    std::printf("(2) unpaced (grabber asked for 1000 fps), %d s\n", unpacedMs / 1000);
    const Result cliFast = runCommandLine(dir.filePath("cli-fast.mp4"), 1000, unpacedMs);
    const QByteArray cliLoad = loadAverage();
    const Result engineFast = runEngine(dir.filePath("engine-fast.mp4"), 1000, unpacedMs);
    const double cliFps = cliFast.pictures / (unpacedMs / 1000.0);
    const double engineFps = engineFast.pictures / (unpacedMs / 1000.0);
    std::printf(
        "  command line: %.1f fps (load %s); engine: %.1f fps (%lld dropped at the queue, %lld left out, load %s); "
        "ratio %.2f\n",
        cliFps, cliLoad.constData(), engineFps, engineFast.dropped, engineFast.leftOut, loadAverage().constData(),
        cliFps > 0 ? engineFps / cliFps : 0.0);

    animator.kill();
    animator.waitForFinished();
    return 0;
}
