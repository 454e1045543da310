#pragma once

#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Reads the text back out of the files the OCR worker writes.
namespace ocrreadback {

inline QByteArray zipEntry(const QString& archivePath, const QString& name)
{
    int error = 0;
    zip_t* archive = zip_open(archivePath.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name.toUtf8().constData(), 0)) {
            data.resize(static_cast<int>(stat.size));
            if (zip_fread(file, data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
                data.clear();
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return data;
}

// The text of every element named `element` in the XML, in document order.
inline QStringList elementTexts(const QByteArray& xml, const QString& element)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == element)
            texts << reader.readElementText();
    }
    return texts;
}

// The pages of a Word file: the paragraphs' texts, split at page breaks.
inline QStringList wordPages(const QString& path)
{
    QStringList pages { QString() };
    QXmlStreamReader reader(zipEntry(path, QStringLiteral("word/document.xml")));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.qualifiedName() == QLatin1String("w:br") && reader.attributes().value("w:type") == "page")
            pages << QString();
        else if (reader.qualifiedName() == QLatin1String("w:t"))
            pages.last() += reader.readElementText() + QLatin1Char('\n');
    }
    return pages;
}

// The pages of a spreadsheet: one sheet each, its cells' texts, one per line.
inline QStringList sheetPages(const QString& path)
{
    QStringList pages;
    for (int sheet = 1;; ++sheet) {
        const QByteArray xml = zipEntry(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
        if (xml.isEmpty())
            break;
        pages << elementTexts(xml, QStringLiteral("t")).join(QLatin1Char('\n'));
    }
    return pages;
}

// The pages of a PDF through pdftotext, which ends each page with a form feed. The text is read
// in the order it was written: laid out again by position, the lines of a turned page fall apart.
inline QStringList pdfPages(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), path, QStringLiteral("-") });
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The pages of a file the worker wrote in an export type: 0 PDF, 1 Word, 2 spreadsheet, else
// text, whose pages a form feed ends.
inline QStringList writtenPages(const QString& path, int exportType)
{
    switch (exportType) {
    case 0:
        return pdfPages(path);
    case 1:
        return wordPages(path);
    case 2:
        return sheetPages(path);
    default: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\f'));
    }
    }
}

// The pages on which a PDF shows a picture, through pdfimages.
inline QList<int> pdfPicturePages(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), path });
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    QList<int> pages;
    const QStringList rows = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& row : rows.mid(2)) {
        const QStringList columns = row.simplified().split(QLatin1Char(' '));
        if (columns.size() > 2 && columns.at(2) == QLatin1String("image"))
            pages << columns.first().toInt();
    }
    return pages;
}

} // namespace ocrreadback
