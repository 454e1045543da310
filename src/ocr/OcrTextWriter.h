#pragma once

#include "ocr/OcrDocumentWriter.h"

#include <QFile>

// Plain UTF-8 text, the pages split by a form feed.
class OcrTextWriter : public OcrDocumentWriter
{
public:
    explicit OcrTextWriter(const QString& path);

    void begin() override;
    void addPage(tesseract::TessBaseAPI& engine) override;
    void finish() override;

private:
    QFile file;
    bool firstPage = true;
};
