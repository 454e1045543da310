/*
 * Recognises a job's pages on worker threads that share a next-page counter, a written counter and
 * the first failure under one mutex. Each worker claims a page and reads and recognises it outside
 * the lock. It then waits until all earlier pages are written, so the writer gets them in page
 * order. run() joins the workers before throwing, so no thread still touches the writer.
 */
#include "ocr/OcrPageRun.h"

#include "ocr/OcrDocumentWriter.h"
#include "ocr/OcrEngineGlue.h"
#include "ocr/OcrPageSource.h"

#include <tesseract/baseapi.h>

#include <QDir>
#include <QObject>

#include <omp.h>

#include <thread>
#include <vector>

OcrPageRun::OcrPageRun(
    const QVector<OcrPage>& pages, const QString& models, OcrDocumentWriter& writer, std::function<void()> pageWritten)
    : pages(pages)
    , models(models)
    , writer(writer)
    , pageWritten(std::move(pageWritten))
{
}

void OcrPageRun::run(int workers)
{
    // With 3 pages and 8 requested there are 3 workers; with no pages there is still 1, which
    // finds nothing to do.
    workers = qBound(1, workers, qMax(1, pages.size()));
    if (workers == 1) {
        work(false);
    } else {
        std::vector<std::thread> threads;
        threads.reserve(static_cast<size_t>(workers));
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([this] { work(true); });
        for (std::thread& thread : threads)
            thread.join();
    }
    // Runs only after every worker has released its engine.
    returnFreedOcrMemory();
    if (failed)
        throw CAbbyyException(failure);
}

void OcrPageRun::fail(const QString& message)
{
    std::lock_guard<std::mutex> guard(lock);
    // Only the first message is kept; notify_all wakes workers waiting for their turn so they see
    // the failure and stop.
    if (!failed) {
        failed = true;
        failure = message;
    }
    turn.notify_all();
}

void OcrPageRun::work(bool ownThread)
{
    // The engine's OpenMP threads would multiply with the page workers; the limit holds for
    // this thread only.
    if (ownThread)
        omp_set_max_active_levels(0);
    std::unique_ptr<tesseract::TessBaseAPI> engine;
    try {
        engine = acquireOcrEngine(models);
    } catch (const CAbbyyException& error) {
        fail(error.message());
        return;
    }
    for (;;) {
        int index = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (failed || nextPage >= pages.size())
                break;
            index = nextPage++;
        }
        const OcrPage& page = pages.at(index);
        PixPtr picture = OcrPageSource::readPage(page.path, page.frame);
        if (!picture) {
            fail(QObject::tr("Cannot read the picture %1.").arg(QDir::toNativeSeparators(page.path)));
            break;
        }
        engine->SetImage(picture.get());
        if (engine->Recognize(nullptr) != 0) {
            fail(QObject::tr("The text of %1 could not be recognised.").arg(QDir::toNativeSeparators(page.path)));
            break;
        }
        std::unique_lock<std::mutex> guard(lock);
        // A worker that finished early holds its recognised page here until written reaches its
        // index.
        turn.wait(guard, [&] { return failed || written == index; });
        if (failed)
            break;
        try {
            writer.addPage(*engine);
        } catch (const CAbbyyException& error) {
            // The lock is already held here, so the failure is set directly; calling fail() would
            // lock the same mutex again.
            failed = true;
            failure = error.message();
            turn.notify_all();
            break;
        }
        ++written;
        pageWritten();
        turn.notify_all();
    }
    // Every exit after a successful acquire reaches this release.
    releaseOcrEngine(std::move(engine));
}
