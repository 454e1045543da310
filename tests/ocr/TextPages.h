#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTransform>

// Pictures of printed text for the recognition tests: black lines on white at a given
// resolution, stored in the file, kept just large enough for the text so the engine is quick.
// Lines that begin with a Chinese character are set in a Chinese font, as on the simulated
// camera's page.
namespace textpages {

inline QImage render(const QStringList& lines, const QString& family = QStringLiteral("Liberation Serif"),
    int pointSize = 12, int dpi = 300)
{
    QFont font(family);
    QFont chinese(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pointSize * dpi / 72);
    chinese.setPixelSize(font.pixelSize());
    const auto fontOf = [&](const QString& line) -> const QFont& {
        return !line.isEmpty() && line.at(0).script() == QChar::Script_Han ? chinese : font;
    };
    const QFontMetrics metrics(font);
    const int margin = dpi / 6;
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, QFontMetrics(fontOf(line)).horizontalAdvance(line));
    const int lineStep = metrics.lineSpacing() * 3 / 2;
    QImage page(width + 2 * margin, lineStep * lines.size() + 2 * margin, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i) {
        painter.setFont(fontOf(lines.at(i)));
        painter.drawText(margin, margin + i * lineStep + metrics.ascent(), lines.at(i));
    }
    return page;
}

// Two columns of lines side by side, each line level with the one beside it and a third of an
// inch of white between the columns, as on a page set in two columns.
inline QImage renderColumns(const QStringList& left, const QStringList& right, int pointSize = 12, int dpi = 300)
{
    const QImage first = render(left, QStringLiteral("Liberation Serif"), pointSize, dpi);
    const QImage second = render(right, QStringLiteral("Liberation Serif"), pointSize, dpi);
    QImage page(first.width() + second.width(), qMax(first.height(), second.height()), QImage::Format_Grayscale8);
    page.fill(Qt::white);
    page.setDotsPerMeterX(first.dotsPerMeterX());
    page.setDotsPerMeterY(first.dotsPerMeterY());
    QPainter painter(&page);
    painter.drawImage(0, 0, first);
    painter.drawImage(first.width(), 0, second);
    return page;
}

// The page as a camera sees it when laid down by hand: turned by `degrees` on white, whole.
inline QImage turned(const QImage& page, double degrees)
{
    QTransform turn;
    turn.rotate(degrees);
    const QSize size = turn.mapRect(QRectF(page.rect())).size().toSize() + QSize(2, 2);
    QImage photo(size, page.format());
    photo.fill(Qt::white);
    photo.setDotsPerMeterX(page.dotsPerMeterX());
    photo.setDotsPerMeterY(page.dotsPerMeterY());
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    return photo;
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
