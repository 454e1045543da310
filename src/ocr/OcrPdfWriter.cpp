/*
 * Writes a searchable PDF by hand, object by object, straight to the output file. begin() writes
 * the header, catalogue and the font objects every page shares; each addPage() adds a page, its
 * content stream and its picture; finish() writes the page tree, cross-reference table and
 * trailer. offsets holds each object's file position, object n at index n − 1, so the calls must
 * come as begin, addPage per page, then finish.
 */
#include "ocr/OcrPdfWriter.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QFile>

#include <cmath>
#include <memory>

namespace {

// The objects every document has, numbered in this order; each page adds three after them.
enum : int {
    // These numbers also appear as literal references such as "4 0 R" and "7 0 R" in begin() and
    // addPage(), so this order must not change.
    catalogObject = 1,
    pagesObject,
    fontObject,
    cidFontObject,
    glyphMapObject,
    unicodeMapObject,
    fontDescriptorObject,
    fontFileObject,
};

// The glyphless font's glyphs are all this wide, in thousandths of the font size.
const int glyphWidth = 500;

QByteArray number(double value)
{
    // Two fixed decimals, never an exponent, which PDF numbers cannot have: 595.2 becomes
    // "595.20".
    return QByteArray::number(value, 'f', 2);
}

// A zlib stream, as FlateDecode reads it (qCompress puts the length in front).
QByteArray deflated(const QByteArray& data)
{
    return qCompress(data).mid(4);
}

// Words the text joins without a space, with the box they cover in the picture.
struct TextRun
{
    QString text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool spaceAfter = false;
};

// The runs of the text line the iterator is at, leaving it at the next line. The line's text
// tells where a word follows a space.
QVector<TextRun> lineRuns(tesseract::ResultIterator& it, const QString& lineText)
{
    // position is how far into lineText the words have been matched, or -1 once a word was not
    // found there.
    QVector<TextRun> runs;
    int position = 0;
    // The loop stops at the end of the results or when the iterator reaches the start of the next
    // line, where the caller picks up.
    do {
        const std::unique_ptr<char[]> utf8(it.GetUTF8Text(tesseract::RIL_WORD));
        const QString word = utf8 ? QString::fromUtf8(utf8.get()) : QString();
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        if (!word.isEmpty() && it.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) {
            bool spaced = true;
            if (position >= 0) {
                const int from = position;
                while (position < lineText.size() && lineText.at(position).isSpace())
                    ++position;
                spaced = position > from;
                if (lineText.midRef(position, word.size()) == word) {
                    position += word.size();
                } else {
                    // The line does not read as its words: a space keeps the rest apart.
                    position = -1;
                    spaced = true;
                }
            }
            // With line text "今天 好" and words "今", "天", "好": "今" starts a run, "天" follows with no
            // space and joins it, and "好" comes after a space, so the first run gets spaceAfter
            // and "好" starts a second run.
            if (runs.isEmpty() || spaced) {
                if (!runs.isEmpty())
                    runs.last().spaceAfter = true;
                runs.append({ word, left, top, right, bottom, false });
            } else {
                TextRun& run = runs.last();
                run.text += word;
                run.left = qMin(run.left, left);
                run.top = qMin(run.top, top);
                run.right = qMax(run.right, right);
                run.bottom = qMax(run.bottom, bottom);
            }
        }
    } while (it.Next(tesseract::RIL_WORD) && !it.IsAtBeginningOf(tesseract::RIL_TEXTLINE));
    return runs;
}

} // namespace

OcrPdfWriter::OcrPdfWriter(const QString& path, const QString& modelFolder)
    : OcrDocumentWriter(path)
    , file(path)
    , fontPath(modelFolder + QStringLiteral("/pdf.ttf"))
{
}

void OcrPdfWriter::write(const QByteArray& data)
{
    if (file.write(data) != data.size())
        failWrite();
}

int OcrPdfWriter::newObject()
{
    // The new object's number is its 1-based place in offsets; -1 marks it as not yet written.
    offsets.append(-1);
    return offsets.size();
}

void OcrPdfWriter::writeObject(int number, const QByteArray& body)
{
    offsets[number - 1] = file.pos();
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void OcrPdfWriter::writeStream(int number, const QByteArray& entries, const QByteArray& data)
{
    offsets[number - 1] = file.pos();
    write(QByteArray::number(number) + " 0 obj\n<< " + entries + " /Length " + QByteArray::number(data.size())
        + " >>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

void OcrPdfWriter::begin()
{
    // The font file is opened and read before the output file is opened and truncated.
    QFile font(fontPath);
    if (!font.open(QIODevice::ReadOnly))
        failWrite();
    const QByteArray fontData = font.readAll();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failWrite();
    write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    // Reserves numbers 1 to 8 for the fixed objects; the page tree, number 2, stays unwritten
    // until finish() knows the pages.
    while (offsets.size() < fontFileObject)
        newObject();
    writeObject(catalogObject, "<< /Type /Catalog /Pages 2 0 R >>");
    writeObject(fontObject,
        "<< /Type /Font /Subtype /Type0 /BaseFont /GlyphLessFont /Encoding /Identity-H"
        " /DescendantFonts [ 4 0 R ] /ToUnicode 6 0 R >>");
    writeObject(cidFontObject,
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /GlyphLessFont"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        " /FontDescriptor 7 0 R /CIDToGIDMap 5 0 R /DW "
            + QByteArray::number(glyphWidth) + " >>");
    // Every character code shows the font's one glyph.
    QByteArray glyphMap;
    // 65536 codes at two bytes each: 2 << 16 is 131072 bytes.
    glyphMap.reserve(2 << 16);
    for (int code = 0; code < (1 << 16); ++code)
        glyphMap.append('\0').append('\1');
    writeStream(glyphMapObject, "/Filter /FlateDecode", deflated(glyphMap));
    // The codes are the text's UTF-16 units; a range may not cross its first byte.
    QByteArray unicodeMap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // The ranges go in blocks of at most 100 per beginbfrange: 100, 100, then 56, covering all 256
    // first bytes.
    for (int high = 0; high < 256; high += 100) {
        const int count = qMin(100, 256 - high);
        unicodeMap += QByteArray::number(count) + " beginbfrange\n";
        for (int i = high; i < high + count; ++i) {
            const QByteArray first = QByteArray::number(i, 16).rightJustified(2, '0').toUpper();
            // Each range maps codes to the same Unicode value: for i = 10, "<0A00> <0AFF> <0A00>"
            // maps 0A00 through 0AFF to U+0A00 onward.
            unicodeMap += "<" + first + "00> <" + first + "FF> <" + first + "00>\n";
        }
        unicodeMap += "endbfrange\n";
    }
    unicodeMap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
    writeStream(unicodeMapObject, QByteArray(), unicodeMap);
    writeObject(fontDescriptorObject,
        "<< /Type /FontDescriptor /FontName /GlyphLessFont /Flags 5 /FontBBox [ 0 0 " + QByteArray::number(glyphWidth)
            + " 1000 ] /ItalicAngle 0 /Ascent 1000 /Descent -1 /CapHeight 1000 /StemV 80 /FontFile2 8 0 R >>");
    writeStream(fontFileObject, "/Length1 " + QByteArray::number(fontData.size()), fontData);
}

QByteArray OcrPdfWriter::textLayer(tesseract::TessBaseAPI& engine, double pointsPerPixel, double height)
{
    const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return {};
    // Render mode 3 draws the text invisibly, so only the picture shows while the text can still
    // be selected and searched.
    QByteArray text = "BT\n3 Tr\n";
    while (!it->Empty(tesseract::RIL_BLOCK)) {
        if (it->Empty(tesseract::RIL_WORD)) {
            if (!it->Next(tesseract::RIL_WORD))
                break;
            continue;
        }
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        const bool placed = it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)
            && it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2);
        const std::unique_ptr<char[]> line(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        const QString lineText = spacedLine(line ? QString::fromUtf8(line.get()) : QString());
        // lineRuns moves the iterator to the next line, so it runs before the placement check;
        // skipping it would leave the loop on the same line.
        const QVector<TextRun> runs = lineRuns(*it, lineText);
        if (!placed)
            continue;
        // The runs sit on the line's baseline, turned with it; the font is as tall as the line.
        const double slope = x2 != x1 ? double(y2 - y1) / (x2 - x1) : 0.0;
        // Picture y grows downwards and PDF y upwards, hence the minus: a baseline from (100, 500)
        // to (1100, 510) has slope 0.01 and an angle of about −0.01 radians.
        const double angle = -std::atan(slope);
        // At 300 dpi pointsPerPixel is 0.24, so a line box 50 pixels high gives a 12-point font;
        // anything under 1 point becomes 1.
        const double fontSize = qMax(1.0, (bottom - top) * pointsPerPixel);
        for (const TextRun& run : runs) {
            QByteArray glyphs;
            for (const QChar c : run.text)
                glyphs += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
            if (run.spaceAfter)
                glyphs += "0020";
            const double x = run.left * pointsPerPixel;
            // The baseline's height at the run's left edge, flipped from the picture's top to the
            // page's bottom.
            const double y = height - (y1 + slope * (run.left - x1)) * pointsPerPixel;
            // Dividing by the cosine gives the run's length along the turned baseline, not just
            // across the page.
            const double width = (run.right - run.left) * pointsPerPixel / std::cos(angle);
            // Tz scales glyph widths so the run fills its box: 5 characters at 12 points measure 5
            // × 12 × 0.5 = 30 points, so a 36-point box gives 120.
            const double stretch = 100.0 * width / (run.text.size() * fontSize * glyphWidth / 1000.0);
            text += "/F1 " + number(fontSize) + " Tf " + number(std::cos(angle)) + " " + number(std::sin(angle)) + " "
                + number(-std::sin(angle)) + " " + number(std::cos(angle)) + " " + number(x) + " " + number(y) + " Tm "
                + number(stretch) + " Tz [ <" + glyphs + "> ] TJ\n";
        }
    }
    return text + "ET\n";
}

bool OcrPdfWriter::imageObject(tesseract::TessBaseAPI& engine, QByteArray& entries, QByteArray& data)
{
    Pix* picture = engine.GetInputImage();
    L_COMP_DATA* compressed = nullptr;
    // Leptonica picks the encoding and compresses the picture; a failure or a null result gives
    // false.
    if (!picture || l_generateCIDataForPdf(nullptr, picture, 0, &compressed) != 0 || !compressed)
        return false;
    // The guard frees the compressed data on every return below, including the unsupported-colour
    // one.
    const std::unique_ptr<L_COMP_DATA, void (*)(L_COMP_DATA*)> owner(
        compressed, [](L_COMP_DATA* cid) { l_CIDataDestroy(&cid); });
    QByteArray colours;
    // A colour map becomes an indexed space whose highest index is ncolors − 1; without a map,
    // only 1 or 3 samples per pixel are taken.
    if (compressed->ncolors > 0)
        colours = "[ /Indexed /DeviceRGB " + QByteArray::number(compressed->ncolors - 1) + " "
            + QByteArray(compressed->cmapdatahex) + " ]";
    else if (compressed->spp == 1)
        colours = "/DeviceGray";
    else if (compressed->spp == 3)
        colours = "/DeviceRGB";
    else
        return false;
    entries = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(compressed->w) + " /Height "
        + QByteArray::number(compressed->h) + " /BitsPerComponent " + QByteArray::number(compressed->bps)
        + " /ColorSpace " + colours;
    switch (compressed->type) {
    case L_JPEG_ENCODE:
        entries += " /Filter /DCTDecode";
        break;
    case L_G4_ENCODE:
        entries += " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " + QByteArray::number(compressed->w)
            + (compressed->minisblack ? " /BlackIs1 true" : "") + " >>";
        break;
    case L_FLATE_ENCODE:
        entries += " /Filter /FlateDecode";
        if (compressed->predictor)
            entries += " /DecodeParms << /Predictor 14 /Colors " + QByteArray::number(compressed->spp) + " /Columns "
                + QByteArray::number(compressed->w) + " /BitsPerComponent " + QByteArray::number(compressed->bps)
                + " >>";
        // A one-bit picture marks black with 1; PDF's grey takes 0 for black.
        if (compressed->ncolors == 0 && compressed->bps == 1)
            entries += " /Decode [ 1 0 ]";
        break;
    default:
        return false;
    }
    // The bytes are copied into the QByteArray before the guard frees the compressed data on
    // return.
    data = QByteArray(reinterpret_cast<const char*>(compressed->datacomp), static_cast<int>(compressed->nbytescomp));
    return true;
}

void OcrPdfWriter::addPage(tesseract::TessBaseAPI& engine)
{
    Pix* picture = engine.GetInputImage();
    const int resolution = engine.GetSourceYResolution();
    QByteArray imageEntries;
    QByteArray imageData;
    // A page without a picture, without a positive resolution or without an encodable image goes
    // to failWrite.
    if (!picture || resolution <= 0 || !imageObject(engine, imageEntries, imageData))
        failWrite();
    // Points are 1/72 inch: 2480 × 3508 pixels at 300 dpi give 0.24 points per pixel and a 595.2
    // by 841.92 point page.
    const double pointsPerPixel = 72.0 / resolution;
    const double width = pixGetWidth(picture) * pointsPerPixel;
    const double height = pixGetHeight(picture) * pointsPerPixel;
    // Three numbers per page, in a row after the fixed eight: the first page gets 9, 10 and 11.
    const int page = newObject();
    const int contents = newObject();
    const int image = newObject();
    pageObjects.append(page);
    writeObject(page,
        "<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 " + number(width) + " " + number(height) + " ] /Contents "
            + QByteArray::number(contents) + " 0 R /Resources << /XObject << /Im1 " + QByteArray::number(image)
            + " 0 R >> /Font << /F1 3 0 R >> /ProcSet [ /PDF /Text /ImageB /ImageI /ImageC ] >> >>");
    // The cm operator stretches the unit-square image to the whole page; q and Q keep that scale
    // away from the text layer.
    const QByteArray content = "q " + number(width) + " 0 0 " + number(height) + " 0 0 cm /Im1 Do Q\n"
        + textLayer(engine, pointsPerPixel, height);
    writeStream(contents, "/Filter /FlateDecode", deflated(content));
    writeStream(image, imageEntries, imageData);
}

void OcrPdfWriter::finish()
{
    QByteArray kids;
    for (int page : qAsConst(pageObjects))
        kids += QByteArray::number(page) + " 0 R ";
    writeObject(
        pagesObject, "<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(pageObjects.size()) + " >>");
    const qint64 table = file.pos();
    // One entry per object plus the free entry for object 0, each with a 10-digit offset: an
    // object at byte 15 reads "0000000015 00000 n".
    QByteArray xref = "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : qAsConst(offsets))
        xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    xref += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(table) + "\n%%EOF\n";
    write(xref);
    if (!file.flush())
        failWrite();
    file.close();
    if (file.error() != QFileDevice::NoError)
        failWrite();
}
