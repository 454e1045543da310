#include "ocr/OcrDocumentWriter.h"

#include "ocr/OcrEngineGlue.h"
#include "ocr/OcrPdfWriter.h"
#include "ocr/OcrSheetWriter.h"
#include "ocr/OcrTextWriter.h"
#include "ocr/OcrWordWriter.h"

#include <tesseract/baseapi.h>

#include <QDir>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

OcrDocumentWriter::OcrDocumentWriter(const QString& path)
    : path(path)
{
}

std::unique_ptr<OcrDocumentWriter> OcrDocumentWriter::create(
    int formatCode, const QString& path, const QString& modelFolder)
{
    switch (formatCode) {
    case 4:
        return std::make_unique<OcrPdfWriter>(path, modelFolder);
    case 3:
        return std::make_unique<OcrSheetWriter>(path);
    case 6:
        return std::make_unique<OcrTextWriter>(path);
    default:
        return std::make_unique<OcrWordWriter>(path);
    }
}

QString OcrDocumentWriter::suffix(int formatCode)
{
    switch (formatCode) {
    case 4:
        return QStringLiteral(".pdf");
    case 3:
        return QStringLiteral(".xlsx");
    case 6:
        return QStringLiteral(".txt");
    default:
        return QStringLiteral(".docx");
    }
}

QString OcrDocumentWriter::writtenPath() const
{
    return path;
}

QString OcrDocumentWriter::spacedLine(const QString& line)
{
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    return QString(line).replace(spaces, QStringLiteral(" ")).trimmed();
}

QString OcrDocumentWriter::pageText(tesseract::TessBaseAPI& engine)
{
    std::unique_ptr<char[]> text(engine.GetUTF8Text());
    if (!text)
        return {};
    QStringList lines = QString::fromUtf8(text.get()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = spacedLine(line);
    return lines.join(QLatin1Char('\n'));
}

QStringList OcrDocumentWriter::pageLines(tesseract::TessBaseAPI& engine)
{
    QStringList lines;
    for (const QString& line : pageText(engine).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

void OcrDocumentWriter::failWrite() const
{
    throw CAbbyyException(QObject::tr("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
}
