/*
 * Builds a minimal .docx. begin starts the document XML in memory, and addPage appends one
 * paragraph per recognised line, with a page-break paragraph between pages. finish closes the XML
 * and writes it, with two fixed package parts, into a new zip archive through libzip. Nothing
 * reaches the disk before finish, so it must follow begin and every addPage call.
 */
#include "ocr/OcrWordWriter.h"

#include <zip.h>

#include <QStringList>

namespace {

const char contentTypes[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "</Types>";

const char packageRelations[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/>"
      "</Relationships>";

const char documentStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                             "<w:body>";

const char documentEnd[] = "<w:sectPr/></w:body></w:document>";

// XML 1.0 has no place for most control characters; the engine may still return one.
QString xmlText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Keeps tab and every code unit from 0x20 up, so newline, carriage return and other
        // control characters vanish: "a\x01<b" becomes "a&lt;b" after escaping.
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
            clean.append(c);
    }
    return clean.toHtmlEscaped();
}

// Adds a copy of `data` to the archive under `name`.
bool addEntry(zip_t* archive, const char* name, const QByteArray& data)
{
    // A freep of 0 makes libzip read straight from data's bytes without taking or freeing them,
    // which is why they must stay alive until zip_close.
    zip_source_t* source = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    if (!source)
        return false;
    if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // libzip hands a source that failed to be added back to the caller, so it is freed here.
        zip_source_free(source);
        return false;
    }
    return true;
}

} // namespace

OcrWordWriter::OcrWordWriter(const QString& path)
    : OcrDocumentWriter(path)
{
}

void OcrWordWriter::begin()
{
    body = documentStart;
}

void OcrWordWriter::addPage(tesseract::TessBaseAPI& engine)
{
    // Three pages give two break paragraphs: one after page one's lines and one after page two's.
    if (!firstPage)
        body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    firstPage = false;
    for (const QString& line : pageLines(engine))
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + xmlText(line).toUtf8() + "</w:t></w:r></w:p>";
}

void OcrWordWriter::finish()
{
    body += documentEnd;
    int error = 0;
    // ZIP_TRUNCATE empties any existing file at path, so the archive holds only the three entries
    // added below.
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        failWrite();
    // The buffers must outlive zip_close, which reads them.
    const QByteArray types(contentTypes);
    const QByteArray relations(packageRelations);
    const bool added = addEntry(archive, "[Content_Types].xml", types) && addEntry(archive, "_rels/.rels", relations)
        && addEntry(archive, "word/document.xml", body);
    if (!added) {
        zip_discard(archive);
        failWrite();
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it is discarded here.
        zip_discard(archive);
        failWrite();
    }
}
