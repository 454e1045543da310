#include "ocr/OcrPdfWriter.h"

#include <tesseract/renderer.h>

OcrPdfWriter::OcrPdfWriter(const QString& path, const QString& modelFolder)
    : OcrDocumentWriter(path)
    , renderer(std::make_unique<tesseract::TessPDFRenderer>(
          path.toLocal8Bit().constData(), modelFolder.toLocal8Bit().constData()))
{
}

OcrPdfWriter::~OcrPdfWriter() = default;

void OcrPdfWriter::begin()
{
    if (!renderer->BeginDocument(""))
        failWrite();
}

void OcrPdfWriter::addPage(tesseract::TessBaseAPI& engine)
{
    if (!renderer->AddImage(&engine))
        failWrite();
}

void OcrPdfWriter::finish()
{
    // The renderer closes its file as it is destroyed.
    const bool ended = renderer->EndDocument();
    renderer.reset();
    if (!ended)
        failWrite();
}

QString OcrPdfWriter::writtenPath() const
{
    return path + QStringLiteral(".pdf");
}
