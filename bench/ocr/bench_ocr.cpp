// Text recognition beside the `tesseract` command line, on the same pictures and language in
// the same run:
//   1. one 1080p text page (resolution in the file), text and PDF: a fresh worker (engine
//      started by the job) and a warm one (second job) against `tesseract page.png out -l eng`;
//   2. ten pages: the page workers' speed-up over one worker, against the ideal
//      10 / ceil(10 / cores), and the job against the command line run as parallel processes
//      (xargs -P cores, OMP_THREAD_LIMIT=1);
//   3. peak resident memory of a 50-page job against a 10-page job, each in a process of its own;
//   4. resident memory once a job has ended, English and Chinese: a 10-page job (a page worker
//      and an engine per core) against a one-page job (one engine), each in a process of its own;
//      the difference should stay within one engine, the growth of the one-page job.
// Run without OMP_THREAD_LIMIT. Usage: bench_ocr
#include "ocr/IOcrEngine.h"
#include "ocr/OcrDocumentWriter.h"
#include "ocr/OcrPageRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

const QStringList words { "recognition", "turns", "printed", "pages", "into", "text", "that", "can", "be", "searched",
    "copied", "and", "edited", "every", "line", "is", "read", "in", "order", "with", "its", "words", "digits", "1984",
    "marks", "commas", "points" };

// A 1920 x 1080 page of text at 300 dpi, the resolution stored in the file; `seed` varies it.
QImage textPage(int seed)
{
    QImage page(1920, 1080, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(50);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int y = 60 + metrics.ascent();
    int index = seed * 7;
    while (y < 1080 - 40) {
        QString line;
        for (;;) {
            const QString next = line.isEmpty() ? words.at(index % words.size())
                                                : line + QLatin1Char(' ') + words.at(index % words.size());
            if (metrics.horizontalAdvance(next) > 1920 - 120)
                break;
            line = next;
            ++index;
        }
        painter.drawText(60, y, line);
        y += metrics.lineSpacing() * 3 / 2;
    }
    return page;
}

QStringList writePages(const QString& folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << QStringLiteral("%1/page%2.png").arg(folder).arg(i, 2, 10, QLatin1Char('0'));
        textPage(i).save(paths.last());
    }
    return paths;
}

// Seconds one job takes on `engine`, or -1 when it failed.
double runJob(IOcrEngine& engine, const QStringList& pictures, const QString& output, int type,
    const QString& language = QStringLiteral("English"))
{
    OcrParameter job;
    job.imageFiles = pictures;
    job.outputFile = output;
    job.exportType = static_cast<IOcrFrame::ExportFileType>(type);
    job.language = language;
    QEventLoop loop;
    bool succeeded = false;
    const auto done = QObject::connect(&engine, &IOcrEngine::sgOcrImageProgress, &loop, [&](int value) {
        if (value == 100) {
            succeeded = true;
            loop.quit();
        }
    });
    const auto failed = QObject::connect(&engine, &IOcrEngine::sgOcrImageError, &loop, [&](const QString& text) {
        QTextStream(stderr) << "job failed: " << text << '\n';
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    engine.startOcr(job);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QObject::disconnect(done);
    QObject::disconnect(failed);
    return succeeded ? seconds : -1.0;
}

double runCommand(
    const QString& command, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command });
    shell.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return shell.exitCode() == 0 ? seconds : -1.0;
}

// The pages on `workers` page workers into a text file, without the job around them.
double runPages(const QStringList& pictures, const QString& output, int workers)
{
    QVector<OcrPage> pages;
    for (const QString& picture : pictures)
        pages.append({ picture, 0 });
    std::unique_ptr<OcrDocumentWriter> writer = OcrDocumentWriter::create(6, output, QString());
    writer->begin();
    OcrPageRun run(pages, QStringLiteral("eng"), *writer, [] {});
    QElapsedTimer timer;
    timer.start();
    run.run(workers);
    writer->finish();
    return timer.nsecsElapsed() / 1e9;
}

// Best of `runs` timings: the machine is shared.
template<typename F> double best(int runs, F measure)
{
    double fastest = -1.0;
    for (int i = 0; i < runs; ++i) {
        const double seconds = measure();
        if (seconds >= 0 && (fastest < 0 || seconds < fastest))
            fastest = seconds;
    }
    return fastest;
}

void report(const char* what, double ours, double reference)
{
    std::printf("%-46s ours %7.3f s  reference %7.3f s  ratio %.2f\n", what, ours, reference, ours / reference);
}

// Child mode: one job over `count` pages, then the peak resident memory in kB on stdout.
int peakMemoryJob(int count)
{
    QTemporaryDir folder;
    const QStringList pictures = writePages(folder.path(), count);
    IOcrEngine engine;
    if (runJob(engine, pictures, folder.filePath(QStringLiteral("out.pdf")), 0) < 0)
        return 1;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

// The resident memory now, in kB.
long residentMemory()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Child mode: the resident memory in kB before and after one English and Chinese job over
// `count` pages, on stdout.
int residentAfterJob(int count)
{
    QTemporaryDir folder;
    const QStringList pictures = writePages(folder.path(), count);
    IOcrEngine engine;
    const long before = residentMemory();
    if (runJob(engine, pictures, folder.filePath(QStringLiteral("out.txt")), 3, QStringLiteral("English,ChinesePRC"))
        < 0)
        return 1;
    std::printf("%ld %ld\n", before, residentMemory());
    return 0;
}

QList<long> childFigures(const char* mode, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(mode), QString::number(count) });
    child.waitForFinished(-1);
    QList<long> figures;
    for (const QString& figure : QString::fromLatin1(child.readAllStandardOutput()).simplified().split(' '))
        figures << figure.toLong();
    return figures;
}

long childPeakMemory(int count)
{
    return childFigures("--peak-memory", count).value(0);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--peak-memory")
        return peakMemoryJob(QByteArray(argv[2]).toInt());
    if (argc == 3 && QByteArray(argv[1]) == "--resident-after")
        return residentAfterJob(QByteArray(argv[2]).toInt());
    if (qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        std::printf("note: OMP_THREAD_LIMIT is set; the figures assume it is not\n");

    QTemporaryDir folder;
    const int cores = QThread::idealThreadCount();
    std::printf("cores: %d\n", cores);

    // 1. One page.
    const QString page = writePages(folder.path(), 1).first();
    for (const auto& [type, format] :
        { std::pair<int, QString>(3, QStringLiteral("txt")), std::pair<int, QString>(0, QStringLiteral("pdf")) }) {
        const QString reference
            = QStringLiteral("tesseract %1 %2/cli -l eng %3 2>/dev/null").arg(page, folder.path(), format);
        const double cli = best(3, [&] { return runCommand(reference); });
        const double fresh = best(3, [&] {
            IOcrEngine engine;
            return runJob(engine, { page }, folder.filePath(QStringLiteral("fresh.") + format), type);
        });
        IOcrEngine warmEngine;
        runJob(warmEngine, { page }, folder.filePath(QStringLiteral("warm.") + format), type);
        const double warm = best(
            3, [&] { return runJob(warmEngine, { page }, folder.filePath(QStringLiteral("warm.") + format), type); });
        report(qPrintable(QStringLiteral("1 page %1, fresh worker").arg(format)), fresh, cli);
        report(qPrintable(QStringLiteral("1 page %1, warm worker").arg(format)), warm, cli);
    }

    // 2. Ten pages.
    const QStringList ten = writePages(folder.path(), 10);
    runPages(ten.mid(0, 1), folder.filePath(QStringLiteral("prime.txt")), 1);
    const double one = best(2, [&] { return runPages(ten, folder.filePath(QStringLiteral("one.txt")), 1); });
    const double many = best(2, [&] { return runPages(ten, folder.filePath(QStringLiteral("many.txt")), cores); });
    const double ideal = 10.0 / std::ceil(10.0 / cores);
    std::printf(
        "10 pages: one worker %.3f s, %d workers %.3f s, speed-up %.2f, ideal %.2f, share %.2f (target >= 0.8)\n", one,
        cores, many, one / many, ideal, one / many / ideal);
    QProcessEnvironment single = QProcessEnvironment::systemEnvironment();
    single.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    const QString parallel
        = QStringLiteral("ls %1/page*.png | xargs -P %2 -I{} sh -c 'tesseract {} {}.cli -l eng txt 2>/dev/null'")
              .arg(folder.path())
              .arg(cores);
    const double cliParallel = best(2, [&] { return runCommand(parallel, single); });
    IOcrEngine tenEngine;
    const double job = best(2, [&] { return runJob(tenEngine, ten, folder.filePath(QStringLiteral("ten.txt")), 3); });
    report("10 pages text, job vs xargs -P", job, cliParallel);

    // 3. Peak memory.
    const long ten_kb = childPeakMemory(10);
    const long fifty_kb = childPeakMemory(50);
    std::printf("peak RSS: 10 pages %ld kB, 50 pages %ld kB, ratio %.2f (target <= 1.10)\n", ten_kb, fifty_kb,
        double(fifty_kb) / ten_kb);

    // 4. Memory kept after a job.
    const QList<long> onePage = childFigures("--resident-after", 1);
    const QList<long> tenPages = childFigures("--resident-after", 10);
    if (onePage.size() == 2 && tenPages.size() == 2) {
        const long engine = onePage.at(1) - onePage.at(0);
        std::printf("RSS after the job: 1 page %ld kB, 10 pages %ld kB, difference %ld kB, one engine about %ld kB "
                    "(target: difference <= one engine)\n",
            onePage.at(1), tenPages.at(1), tenPages.at(1) - onePage.at(1), engine);
    }
    return 0;
}
