#pragma once

#include "ocr/OcrDocumentWriter.h"

#include <QByteArray>

typedef struct lxw_workbook lxw_workbook;

// A spreadsheet (.xlsx): a sheet per page, a row per line.
class OcrSheetWriter : public OcrDocumentWriter
{
public:
    explicit OcrSheetWriter(const QString& path);
    ~OcrSheetWriter() override;

    void begin() override;
    void addPage(tesseract::TessBaseAPI& engine) override;
    void finish() override;

private:
    QByteArray temporaryFolder;
    lxw_workbook* workbook = nullptr;
    int pages = 0;
};
