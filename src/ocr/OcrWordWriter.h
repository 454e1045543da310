#pragma once

#include "ocr/OcrDocumentWriter.h"

#include <QByteArray>

// A minimal Word document (.docx): a paragraph per line, a page break between pages.
class OcrWordWriter : public OcrDocumentWriter
{
public:
    explicit OcrWordWriter(const QString& path);

    void begin() override;
    void addPage(tesseract::TessBaseAPI& engine) override;
    void finish() override;

private:
    QByteArray body;
    bool firstPage = true;
};
