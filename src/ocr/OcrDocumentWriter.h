#pragma once

#include <QString>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// Writes the recognised pages of one job into a file, page by page in page order. Failures
// throw CAbbyyException.
class OcrDocumentWriter
{
public:
    virtual ~OcrDocumentWriter() = default;

    // A writer for an engine format code (4 PDF, 8 Word, 3 spreadsheet, 6 text) that writes to
    // `path`; the PDF writer reads its font from `modelFolder`.
    static std::unique_ptr<OcrDocumentWriter> create(int formatCode, const QString& path, const QString& modelFolder);
    // The suffix of a format code's files, with the dot.
    static QString suffix(int formatCode);

    virtual void begin() = 0;
    // The page the engine has just recognised.
    virtual void addPage(tesseract::TessBaseAPI& engine) = 0;
    virtual void finish() = 0;
    // Where the file was written: the path given, except where the writer names it itself.
    virtual QString writtenPath() const;

    // A line of the engine's text with one space where the engine saw the words apart (it counts
    // the gap's width in spaces) and none where it did not, nor between two characters of the
    // scripts written without spaces (Chinese, Japanese).
    static QString spacedLine(const QString& line);

protected:
    explicit OcrDocumentWriter(const QString& path);
    // The engine's text of the page, its lines without the empty ones.
    static QStringList pageLines(tesseract::TessBaseAPI& engine);
    static QString pageText(tesseract::TessBaseAPI& engine);
    [[noreturn]] void failWrite() const;

    QString path;
};
