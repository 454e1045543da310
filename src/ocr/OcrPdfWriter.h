#pragma once

#include "ocr/OcrDocumentWriter.h"

#include <QByteArray>
#include <QFile>
#include <QVector>

// A searchable PDF: each page's picture under an invisible layer of its text, set in the
// models' glyphless font so that any script can be searched and copied. The engine's own PDF
// renderer puts a space after every word, also between the words of Chinese, Japanese and
// Korean, which have none; this layer has a space only where the text has one.
class OcrPdfWriter : public OcrDocumentWriter
{
public:
    OcrPdfWriter(const QString& path, const QString& modelFolder);

    void begin() override;
    void addPage(tesseract::TessBaseAPI& engine) override;
    void finish() override;

private:
    // The page's text as PDF text operators, in points on a page `height` high.
    static QByteArray textLayer(tesseract::TessBaseAPI& engine, double pointsPerPixel, double height);
    // The page's picture as an image object's dictionary entries and data; false when the
    // picture cannot be encoded.
    static bool imageObject(tesseract::TessBaseAPI& engine, QByteArray& entries, QByteArray& data);

    int newObject();
    void writeObject(int number, const QByteArray& body);
    void writeStream(int number, const QByteArray& entries, const QByteArray& data);
    void write(const QByteArray& data);

    QFile file;
    QString fontPath;
    QVector<qint64> offsets;
    QVector<int> pageObjects;
};
