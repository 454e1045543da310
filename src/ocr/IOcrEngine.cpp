/*
 * Runs text recognition on a single engine object that lives on its own worker thread: startOcr
 * and destroyEngine only emit signals, which reach the slots on that thread, and recognize does
 * the job there. A job lists every frame of every picture as a page and has an OcrPageRun write
 * them through an OcrDocumentWriter into a reserved file beside the target. That file is then
 * renamed onto the target. Progress goes out as percentages, and any failure caught on the way is
 * reported through sgOcrImageError.
 */
#include "ocr/IOcrEngine.h"

#include "ocr/OcrDocumentWriter.h"
#include "ocr/OcrEngineGlue.h"
#include "ocr/OcrEngineLibrary.h"
#include "ocr/OcrLanguages.h"
#include "ocr/OcrPageRun.h"
#include "ocr/OcrPageSource.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

namespace {

// Reserves a fresh name beside the output for the file being written and removes what is left
// of it unless the job put it in place. The reservation is made like any new file, so the
// output gets the user's usual permissions.
class PendingOutput
{
public:
    explicit PendingOutput(const QString& target)
    {
        // Up to 100 names like `out.pdf.3fa01c.part` are tried. NewOnly fails on a name already
        // taken, while a failure with no file there means the folder itself cannot be written,
        // which no other name helps.
        for (int attempt = 0; attempt < 100 && path.isEmpty(); ++attempt) {
            const QString candidate
                = QStringLiteral("%1.%2.part")
                      .arg(target)
                      .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
            QFile file(candidate);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                path = candidate;
            else if (!file.exists())
                break;
        }
        if (path.isEmpty())
            throw CAbbyyException(IOcrEngine::tr("Cannot write %1.").arg(QDir::toNativeSeparators(target)));
        written = path;
    }
    // Removes the reservation, and also what the writer wrote unless the job cleared `written`
    // after putting it in place.
    ~PendingOutput()
    {
        QFile::remove(path);
        if (!written.isEmpty())
            QFile::remove(written);
    }

    QString path;
    QString written;
};

} // namespace

IOcrEngine* IOcrEngine::instance()
{
    static IOcrEngine engine;
    return &engine;
}

IOcrEngine::IOcrEngine()
    : QObject(nullptr)
    , engineLoaded(false)
    , workerThread(new QThread)
{
    // Queued calls to this object's slots now run on the worker thread, the long recognition
    // included.
    moveToThread(workerThread);
    workerThread->start(QThread::InheritPriority);
    // Needed to carry these types through the queued connections below.
    qRegisterMetaType<OcrParameter>("OcrParameter");
    qRegisterMetaType<IOcrFrame::ExportFileType>("IOcrFrame::ExportFileType");
    connect(this, SIGNAL(sgDestoryOcrEngine()), this, SLOT(slDestoryOcrEngine()));
    connect(this, SIGNAL(sgStartOcrImage(OcrParameter)), this, SLOT(slStartOcrImage(OcrParameter)));
}

// Waits for a job under way to end before the library is unloaded.
IOcrEngine::~IOcrEngine()
{
    workerThread->quit();
    workerThread->wait();
    delete workerThread;
    unloadOcrEngineLibrary();
}

void IOcrEngine::startOcr(const OcrParameter& job)
{
    emit sgStartOcrImage(job);
}

void IOcrEngine::destroyEngine()
{
    emit sgDestoryOcrEngine();
}

void IOcrEngine::slStartOcrImage(OcrParameter job)
{
    const OcrParameter copy = job;
    recognize(copy);
}

void IOcrEngine::slDestoryOcrEngine()
{
    unloadEngine();
}

void IOcrEngine::reportError(const QString& text)
{
    qDebug().noquote() << text;
    emit sgOcrImageError(text);
}

bool IOcrEngine::initEngine()
{
    try {
        setupEngine();
    } catch (const CAbbyyException& error) {
        reportError(error.message());
        return false;
    }
    return true;
}

void IOcrEngine::setupEngine()
{
    const QString folder = ocrTessdataFolder();
    // The PDF writer's font lives with the models; a folder without it holds no usable models.
    checkEngineResult(QFileInfo::exists(folder + QStringLiteral("/pdf.ttf")),
        tr("The OCR engine could not be loaded: no models in %1.").arg(QDir::toNativeSeparators(folder)));
}

bool IOcrEngine::unloadEngine()
{
    try {
        unloadOcrEngineLibrary();
    } catch (const CAbbyyException& error) {
        reportError(error.message());
        return false;
    }
    return true;
}

// Maps the export type to the writer's format code; any unlisted type takes the default code.
int IOcrEngine::exportFormat(int exportType)
{
    switch (static_cast<unsigned>(exportType)) {
    case IOcrFrame::EXPORT_FILE_PDF:
        return 4;
    case IOcrFrame::EXPORT_FILE_EXCEL:
        return 3;
    case IOcrFrame::EXPORT_FILE_TEXT:
        return 6;
    default:
        return 8;
    }
}

QString IOcrEngine::outputPath(const QString& chosen, int formatCode)
{
    // A name that already has a suffix is kept: `scan` gets the writer's suffix, while `scan.pdf`
    // and `notes.v2` stay as they are.
    if (!QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + OcrDocumentWriter::suffix(formatCode);
}

bool IOcrEngine::recognize(OcrParameter job)
{
    // Set up once, at the first job; a failed setup is reported and tried again at the next job.
    if (!engineLoaded) {
        if (!initEngine())
            return false;
        engineLoaded = true;
    }
    emit sgOcrImageProgress(10);
    try {
        const QString folder = ocrTessdataFolder();
        const QString models = ocrModelLanguages(job.language, folder);
        emit sgOcrImageProgress(20);
        emit sgOcrImageProgress(30);

        QVector<OcrPage> pages;
        for (const QString& picture : qAsConst(job.imageFiles)) {
            // A picture holding several frames gives a page each; one with none fails the check.
            const int frames = OcrPageSource::pageCount(picture);
            checkEngineResult(frames > 0, tr("Cannot read the picture %1.").arg(QDir::toNativeSeparators(picture)));
            for (int frame = 0; frame < frames; ++frame)
                pages.append({ picture, frame });
            emit sgOcrImageProgress(40);
        }
        emit sgOcrImageProgress(50);
        checkEngineResult(!pages.isEmpty(), tr("There is no picture to recognise."));

        const int format = exportFormat(job.exportType);
        const QString target = outputPath(job.outputFile, format);
        // Reserved before the writer is made, so an exception leaving the block has the destructor
        // remove what was written.
        PendingOutput output(target);
        std::unique_ptr<OcrDocumentWriter> writer = OcrDocumentWriter::create(format, output.path, folder);
        // The writer may write to a path of its own, so that path is the one renamed and, on
        // failure, removed.
        output.written = writer->writtenPath();
        writer->begin();
        OcrPageRun run(pages, models, *writer, [this] { emit sgOcrImageProgress(60); });
        // One page keeps the engine's own threads; more pages get a worker per core.
        run.run(pages.size() == 1 ? 1 : QThread::idealThreadCount());
        emit sgOcrImageProgress(70);
        writer->finish();
        emit sgOcrImageProgress(80);
        // rename replaces an existing file in one step, so it is never lost half-way.
        checkEngineResult(
            std::rename(QFile::encodeName(output.written).constData(), QFile::encodeName(target).constData()) == 0,
            tr("Cannot write %1.").arg(QDir::toNativeSeparators(target)));
        // The file is in place, so the destructor leaves it alone.
        output.written.clear();
        emit sgOcrImageProgress(95);
    } catch (const CAbbyyException& error) {
        reportError(error.message());
        return false;
    }
    emit sgOcrImageProgress(100);
    return true;
}
