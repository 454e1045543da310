#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

// Pictures of printed text for the recognition tests: black lines on white at a given
// resolution, stored in the file, kept just large enough for the text so the engine is quick.
namespace textpages {

inline QImage render(const QStringList& lines, const QString& family = QStringLiteral("Liberation Serif"),
    int pointSize = 12, int dpi = 300)
{
    QFont font(family);
    font.setPixelSize(pointSize * dpi / 72);
    const QFontMetrics metrics(font);
    const int margin = dpi / 6;
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    const int lineStep = metrics.lineSpacing() * 3 / 2;
    QImage page(width + 2 * margin, lineStep * lines.size() + 2 * margin, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(margin, margin + i * lineStep + metrics.ascent(), lines.at(i));
    return page;
}

// Writes the page as PNG to `path`; false when it could not be written.
inline bool write(const QString& path, const QStringList& lines)
{
    return render(lines).save(path, "PNG");
}

// Levenshtein distance over Unicode code points.
inline int editDistance(const QString& a, const QString& b)
{
    const QVector<uint> x = a.toUcs4();
    const QVector<uint> y = b.toUcs4();
    QVector<int> row(y.size() + 1);
    for (int j = 0; j <= y.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= x.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= y.size(); ++j) {
            const int above = row[j];
            row[j] = qMin(qMin(row[j] + 1, row[j - 1] + 1), diagonal + (x[i - 1] == y[j - 1] ? 0 : 1));
            diagonal = above;
        }
    }
    return row[y.size()];
}

// Text with every run of white space made one space, trimmed.
inline QString squeezed(const QString& text)
{
    return text.simplified();
}

} // namespace textpages
