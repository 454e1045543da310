#include "ocr/OcrEngineGlue.h"

#include "ocr/OcrEngineLibrary.h"

#include <tesseract/baseapi.h>

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

#include <malloc.h>

#include <atomic>

namespace {

// One warm instance at most: each holds its models (some 46 MB for English and Chinese), and a
// job on many pages starts one per page worker.
struct IdleEngine
{
    QMutex lock;
    std::unique_ptr<tesseract::TessBaseAPI> engine;
};

IdleEngine& idleEngine()
{
    // Never destroyed: the worker ends the instance before exit, and a page worker may still
    // hand one back while static objects go.
    static auto* idle = new IdleEngine;
    return *idle;
}

// Set when an instance has ended since the memory was last given back.
std::atomic<bool> engineEnded { false };

void endEngine(std::unique_ptr<tesseract::TessBaseAPI> engine)
{
    if (!engine)
        return;
    engine->End();
    engine.reset();
    engineEnded = true;
}

} // namespace

CAbbyyException::CAbbyyException(const QString& text)
    : text(text)
{
}

QString CAbbyyException::message() const
{
    return text;
}

void checkEngineResult(bool succeeded, const QString& message)
{
    if (!succeeded)
        throw CAbbyyException(message);
}

std::unique_ptr<tesseract::TessBaseAPI> acquireOcrEngine(const QString& languages)
{
    const QByteArray wanted = languages.toUtf8();
    const QByteArray folder = ocrTessdataFolder().toUtf8();
    std::unique_ptr<tesseract::TessBaseAPI> kept;
    {
        IdleEngine& idle = idleEngine();
        QMutexLocker locker(&idle.lock);
        kept = std::move(idle.engine);
    }
    if (kept && kept->GetInitLanguagesAsString() == wanted.toStdString())
        return kept;
    // Other languages: this job's instances replace it.
    endEngine(std::move(kept));
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Quiet: the engine writes its warnings to stderr otherwise.
    engine->SetVariable("debug_file", "/dev/null");
    checkEngineResult(engine->Init(folder.constData(), wanted.constData(), tesseract::OEM_LSTM_ONLY) == 0,
        QObject::tr("The OCR engine could not start with the languages %1.").arg(languages));
    // The library's default reads the page as one block, which joins the lines of side-by-side
    // columns; the command line's automatic layout keeps columns and blocks in reading order.
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    // Chinese, Japanese and Korean models ask for this themselves, but the engine reads only the
    // first model's settings: without it every word gets a space, where these scripts have none.
    engine->SetVariable("preserve_interword_spaces", "1");
    return engine;
}

void releaseOcrEngine(std::unique_ptr<tesseract::TessBaseAPI> engine)
{
    if (!engine)
        return;
    engine->Clear();
    IdleEngine& idle = idleEngine();
    QMutexLocker locker(&idle.lock);
    // The first instance handed back stays warm; the others of a job end.
    if (!idle.engine)
        idle.engine = std::move(engine);
    locker.unlock();
    endEngine(std::move(engine));
}

QStringList idleOcrEngineLanguages()
{
    IdleEngine& idle = idleEngine();
    QMutexLocker locker(&idle.lock);
    if (!idle.engine)
        return {};
    return { QString::fromStdString(idle.engine->GetInitLanguagesAsString()) };
}

void returnFreedOcrMemory()
{
    // The page workers' heaps keep what ended instances freed until they are trimmed. Trimming
    // takes a tenth of a second or more, so a job that ended none skips it.
    if (engineEnded.exchange(false))
        malloc_trim(0);
}

void unloadOcrEngineLibrary()
{
    std::unique_ptr<tesseract::TessBaseAPI> ending;
    {
        IdleEngine& idle = idleEngine();
        QMutexLocker locker(&idle.lock);
        ending = std::move(idle.engine);
    }
    endEngine(std::move(ending));
    returnFreedOcrMemory();
}
