#pragma once

#include "ocr/OcrDocumentWriter.h"

namespace tesseract {
class TessPDFRenderer;
}

// A searchable PDF: each page's picture under an invisible layer of its text. The engine's
// renderer adds ".pdf" to the name it is given, so it is given the path without it.
class OcrPdfWriter : public OcrDocumentWriter
{
public:
    OcrPdfWriter(const QString& path, const QString& modelFolder);
    ~OcrPdfWriter() override;

    void begin() override;
    void addPage(tesseract::TessBaseAPI& engine) override;
    void finish() override;
    QString writtenPath() const override;

private:
    std::unique_ptr<tesseract::TessPDFRenderer> renderer;
};
