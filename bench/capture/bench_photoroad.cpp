// Times the photo road behind the GUI thread: composing a photo (annotations over the picture,
// the document cut-out, the view turn), writing it as PNG and JPEG, and the whole latency from
// queuing a job to the announced, written file, at 1080p and 4K. Also what queuing costs the GUI
// thread while the worker is busy, as in a timed series. The GUI thread's rendering of the
// annotations is timed by bench_boardrepaint.
// The reference beside the writers is OpenCV's cv::imwrite of the same photo (PNG at compression
// 1, JPEG at the same quality). Every figure carries the load average of its run ("load"), since
// the machine may be shared; file sizes come as "bytes", PNG also beside Qt's writer ("qt_bytes").
#include "app/SettingsVariables.h"
#include "capture/IImageTansformThread.h"
#include "capture/PhotoFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <vector>

namespace {

// The one-minute load average, reported with each figure.
void reportLoad(benchmark::State& state)
{
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    state.counters["load"] = load;
}

QSize sizeOf(int height)
{
    return height == 2160 ? QSize(3840, 2160) : QSize(1920, 1080);
}

// A camera-like picture (gradients compress like a page, unlike a flat fill) with a few strokes.
ImageTask makeTask(const QSize& size, const QString& folder, bool outline, int rotation)
{
    ImageTask task;
    task.image = QImage(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(task.image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, ((x ^ y) >> 2) & 0xff);
    }
    task.boardImage = QImage(size, QImage::Format_ARGB32);
    task.boardImage.fill(Qt::transparent);
    QPainter painter(&task.boardImage);
    painter.setPen(QPen(Qt::red, 5));
    for (int i = 0; i < 20; ++i)
        painter.drawLine(i * 40, 100, size.width() - i * 60, size.height() - 100);
    painter.end();
    task.rotation = rotation;
    task.folder = folder;
    if (outline) {
        const double w = size.width();
        const double h = size.height();
        task.outlineAngle = 84;
        task.outline = { QPointF(0.2 * w, 0.1 * h), QPointF(0.8 * w, 0.15 * h), QPointF(0.18 * w, 0.9 * h),
            QPointF(0.78 * w, 0.95 * h) };
    }
    return task;
}

void composeArgs(benchmark::internal::Benchmark* b)
{
    for (int height : { 1080, 2160 })
        for (int outline : { 0, 1 })
            b->Args({ height, outline });
}

void BM_ComposePhoto(benchmark::State& state)
{
    const ImageTask task = makeTask(sizeOf(int(state.range(0))), QString(), state.range(1) != 0, 90);
    for (auto _ : state)
        benchmark::DoNotOptimize(composePhoto(task));
    reportLoad(state);
}
BENCHMARK(BM_ComposePhoto)->Apply(composeArgs)->ArgNames({ "height", "outline" })->Unit(benchmark::kMillisecond);

void BM_WritePhoto(benchmark::State& state, const char* format)
{
    QTemporaryDir dir;
    const QImage photo = composePhoto(makeTask(sizeOf(int(state.range(0))), QString(), false, 0));
    const int quality = QByteArray(format) == "jpeg" ? 100 : -1;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString path = writePhotoFile(photo, dir.path() + "/", format, QDateTime::currentDateTime(), quality);
        if (path.isEmpty())
            state.SkipWithError("not written");
        bytes = QFileInfo(path).size();
        QFile::remove(path);
    }
    state.counters["bytes"] = double(bytes);
    if (QByteArray(format) == "png") {
        // What Qt's own writer made of the same photo before.
        const QString path = dir.path() + "/qt.png";
        QImageWriter(path, "png").write(photo);
        state.counters["qt_bytes"] = double(QFileInfo(path).size());
    }
    reportLoad(state);
}
BENCHMARK_CAPTURE(BM_WritePhoto, png, "png")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WritePhoto, jpeg, "jpeg")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// The reference: OpenCV writing the same photo, its 32-bit pixels taken as they lie in memory.
void BM_ReferenceImwrite(benchmark::State& state, const char* format)
{
    QTemporaryDir dir;
    const QImage photo = composePhoto(makeTask(sizeOf(int(state.range(0))), QString(), false, 0));
    const cv::Mat pixels(
        photo.height(), photo.width(), CV_8UC4, const_cast<uchar*>(photo.constBits()), size_t(photo.bytesPerLine()));
    const bool png = QByteArray(format) == "png";
    const std::vector<int> parameters = png ? std::vector<int> { cv::IMWRITE_PNG_COMPRESSION, 1 }
                                            : std::vector<int> { cv::IMWRITE_JPEG_QUALITY, 100 };
    const std::string path = (dir.path() + "/reference." + format).toStdString();
    for (auto _ : state) {
        if (!cv::imwrite(path, pixels, parameters))
            state.SkipWithError("not written");
    }
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(path)).size());
    reportLoad(state);
}
BENCHMARK_CAPTURE(BM_ReferenceImwrite, png, "png")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceImwrite, jpeg, "jpeg")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// From the job queued to the thumbnail and path announced: the file is complete by then.
// "first_ms" is the session's first photo, which also sets up the worker's canvases.
void BM_SnapToWrittenFile(benchmark::State& state, const char* format)
{
    QTemporaryDir dir;
    photoFormat = format;
    IImageTansformThread thread(nullptr, nullptr);
    thread.start();
    const ImageTask task = makeTask(sizeOf(int(state.range(0))), dir.path() + "/", true, 0);
    QString written;
    QObject::connect(
        &thread, &IImageTansformThread::sgCaptureImage, &thread, [&](QImage, QString path) { written = path; },
        Qt::DirectConnection);
    const auto snap = [&] {
        written.clear();
        QEventLoop loop;
        QObject::connect(&thread, &IImageTansformThread::sgCaptureImage, &loop, &QEventLoop::quit);
        thread.addTask(task);
        loop.exec();
    };
    // The first photo of a session also sets up the worker's canvases: timed apart.
    QElapsedTimer first;
    first.start();
    snap();
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    QFile::remove(written);
    for (auto _ : state) {
        snap();
        state.PauseTiming();
        QFile::remove(written);
        state.ResumeTiming();
    }
    reportLoad(state);
}
BENCHMARK_CAPTURE(BM_SnapToWrittenFile, png, "png")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SnapToWrittenFile, jpeg, "jpeg")
    ->Arg(1080)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What each photo of a timed series costs the GUI thread while the worker compresses 4K PNGs.
void BM_QueueWhileBusy(benchmark::State& state)
{
    QTemporaryDir dir;
    photoFormat = "png";
    IImageTansformThread thread(nullptr, nullptr);
    thread.start();
    const ImageTask task = makeTask(QSize(3840, 2160), dir.path() + "/", false, 0);
    for (auto _ : state)
        thread.addTask(task);
    // Deleting the thread drops what is still queued.
}
BENCHMARK(BM_QueueWhileBusy)->Iterations(50)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<QImage>();
    uiScale = 1.0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
