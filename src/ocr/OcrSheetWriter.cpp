#include "ocr/OcrSheetWriter.h"

#include <xlsxwriter.h>

#include <QFileInfo>
#include <QStringList>

OcrSheetWriter::OcrSheetWriter(const QString& path)
    : OcrDocumentWriter(path)
{
}

OcrSheetWriter::~OcrSheetWriter()
{
    // A job that failed part way: the half-written file is removed by the job.
    if (workbook)
        workbook_close(workbook);
}

void OcrSheetWriter::begin()
{
    // Rows go to a temporary file beside the output as they are written, so a long job does
    // not keep its text in memory.
    temporaryFolder = QFileInfo(path).absolutePath().toLocal8Bit();
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temporaryFolder.data();
    workbook = workbook_new_opt(path.toLocal8Bit().constData(), &options);
    if (!workbook)
        failWrite();
}

void OcrSheetWriter::addPage(tesseract::TessBaseAPI& engine)
{
    ++pages;
    const QByteArray name = QStringLiteral("Page %1").arg(pages).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
    if (!sheet)
        failWrite();
    lxw_row_t row = 0;
    for (const QString& line : pageLines(engine)) {
        if (worksheet_write_string(sheet, row++, 0, line.toUtf8().constData(), nullptr) != LXW_NO_ERROR)
            failWrite();
    }
}

void OcrSheetWriter::finish()
{
    if (pages == 0 && !workbook_add_worksheet(workbook, nullptr))
        failWrite();
    const lxw_error result = workbook_close(workbook);
    workbook = nullptr;
    if (result != LXW_NO_ERROR)
        failWrite();
}
