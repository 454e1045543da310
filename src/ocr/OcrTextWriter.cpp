/*
 * Writes recognised pages as UTF-8 text to a file that begin truncates and finish flushes and
 * closes; each failed step calls failWrite.
 */
#include "ocr/OcrTextWriter.h"

OcrTextWriter::OcrTextWriter(const QString& path)
    : OcrDocumentWriter(path)
    , file(path)
{
}

void OcrTextWriter::begin()
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failWrite();
}

void OcrTextWriter::addPage(tesseract::TessBaseAPI& engine)
{
    QByteArray page = pageText(engine).toUtf8();
    // The form feed goes only between pages, never before the first.
    if (!firstPage)
        page.prepend('\f');
    firstPage = false;
    if (file.write(page) != page.size())
        failWrite();
}

void OcrTextWriter::finish()
{
    if (!file.flush())
        failWrite();
    file.close();
    if (file.error() != QFileDevice::NoError)
        failWrite();
}
