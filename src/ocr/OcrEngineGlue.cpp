#include "ocr/OcrEngineGlue.h"

#include "ocr/OcrEngineLibrary.h"

#include <tesseract/baseapi.h>

#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include <vector>

namespace {

struct IdleEngines
{
    QMutex lock;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> engines;
};

IdleEngines& idleEngines()
{
    // Never destroyed: the worker ends the instances before exit, and a page worker may still
    // hand one back while static objects go.
    static auto* idle = new IdleEngines;
    return *idle;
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
    {
        IdleEngines& idle = idleEngines();
        QMutexLocker locker(&idle.lock);
        for (auto it = idle.engines.begin(); it != idle.engines.end(); ++it) {
            if ((*it)->GetInitLanguagesAsString() == wanted.toStdString()) {
                std::unique_ptr<tesseract::TessBaseAPI> engine = std::move(*it);
                idle.engines.erase(it);
                return engine;
            }
        }
    }
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Quiet: the engine writes its warnings to stderr otherwise.
    engine->SetVariable("debug_file", "/dev/null");
    checkEngineResult(engine->Init(folder.constData(), wanted.constData(), tesseract::OEM_LSTM_ONLY) == 0,
        QObject::tr("The OCR engine could not start with the languages %1.").arg(languages));
    return engine;
}

void releaseOcrEngine(std::unique_ptr<tesseract::TessBaseAPI> engine)
{
    if (!engine)
        return;
    engine->Clear();
    IdleEngines& idle = idleEngines();
    QMutexLocker locker(&idle.lock);
    idle.engines.push_back(std::move(engine));
}

int idleOcrEngineCount()
{
    IdleEngines& idle = idleEngines();
    QMutexLocker locker(&idle.lock);
    return static_cast<int>(idle.engines.size());
}

void unloadOcrEngineLibrary()
{
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> ending;
    {
        IdleEngines& idle = idleEngines();
        QMutexLocker locker(&idle.lock);
        ending.swap(idle.engines);
    }
    for (auto& engine : ending)
        engine->End();
}
