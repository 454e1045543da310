#include "ocr/OcrDocumentWriter.h"

#include "ocr/OcrEngineGlue.h"
#include "ocr/OcrPdfWriter.h"
#include "ocr/OcrSheetWriter.h"
#include "ocr/OcrTextWriter.h"
#include "ocr/OcrWordWriter.h"

#include <tesseract/baseapi.h>

#include <QDir>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <iterator>

namespace {

// Han, kana, bopomofo and the CJK and full-width punctuation and symbols: scripts that put no
// space between words. Hangul is left out, since Korean separates its words with spaces.
bool writtenWithoutSpaces(uint c)
{
    static const struct
    {
        uint first;
        uint last;
    } ranges[] = {
        { 0x2E80, 0x2FDF }, // radicals
        { 0x2FF0, 0x303F }, // ideographic description, CJK symbols and punctuation
        { 0x3040, 0x312F }, // hiragana, katakana, bopomofo
        { 0x3190, 0x33FF }, // kanbun to CJK compatibility (hangul jamo lie before)
        { 0x3400, 0x4DBF }, // ideographs, extension A
        { 0x4E00, 0x9FFF }, // ideographs
        { 0xF900, 0xFAFF }, // compatibility ideographs
        { 0xFE10, 0xFE1F }, // vertical forms
        { 0xFE30, 0xFE6F }, // compatibility and small forms
        { 0xFF00, 0xFF9F }, // full-width forms, half-width punctuation and katakana
        { 0xFFE0, 0xFFEF }, // full-width signs (half-width hangul lies before)
        { 0x1B000, 0x1B16F }, // kana supplements
        { 0x1F200, 0x1F2FF }, // enclosed ideographs
        { 0x20000, 0x3FFFF }, // ideographs, extensions B and later
    };
    const auto end = std::end(ranges);
    const auto range = std::find_if(std::begin(ranges), end, [c](const auto& r) { return c <= r.last; });
    return range != end && c >= range->first;
}

} // namespace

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
    const QVector<uint> text = line.toUcs4();
    QVector<uint> spaced;
    spaced.reserve(text.size());
    bool gap = false;
    for (const uint c : text) {
        if (QChar::isSpace(c)) {
            gap = true;
            continue;
        }
        // Never a space between two characters of these scripts: the engine takes the blank half
        // of a full-width comma or stop for one, mostly on a photographed page.
        if (gap && !spaced.isEmpty() && !(writtenWithoutSpaces(spaced.last()) && writtenWithoutSpaces(c)))
            spaced.append(' ');
        gap = false;
        spaced.append(c);
    }
    return QString::fromUcs4(spaced.constData(), spaced.size());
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
