/*
 * Loads the OCR engine's shared library at start-up and checks that its English model is in the
 * model folder, reporting both outcomes in one log line. The model folder comes from
 * TESSDATA_PREFIX, else a fixed system path.
 */
#include "ocr/OcrEngineLibrary.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace {

const char* const engineLibrary = "libtesseract.so.5";

} // namespace

QString ocrTessdataFolder()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    return prefix.isEmpty() ? QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") : prefix;
}

bool preloadOcrEngineLibrary()
{
    QLibrary library(QString::fromLatin1(engineLibrary));
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    const bool loaded = library.load();
    const QString model = ocrTessdataFolder() + QStringLiteral("/eng.traineddata");
    const bool modelFound = QFileInfo::exists(model);
    const QString path = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(engineLibrary), model);
    if (loaded && modelFound)
        qDebug().noquote() << "load OCR engine library success! path=" + path;
    else
        qDebug().noquote() << "load OCR engine library ERROR! path=" + path
                + (loaded ? QString() : QStringLiteral(" ") + library.errorString());
    // Both checks must pass, so a missing model fails the preload even when the library loaded.
    return loaded && modelFound;
}
