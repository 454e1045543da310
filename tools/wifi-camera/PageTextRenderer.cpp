// Renders the simulated page's printed text with the installed fonts into a PNG at build time,
// so the camera, which may run without a GUI application, only has to draw a picture.
//   lumidra-page-text OUTPUT.png
#include "SimulatedPageText.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QStringList lines = simulatedPageLines();
    QFont english(QStringLiteral("Liberation Serif"));
    QFont chinese(QStringLiteral("WenQuanYi Micro Hei"));
    for (QFont* font : { &english, &chinese }) {
        font->setPixelSize(96);
        font->setBold(true);
    }
    const QFontMetrics metrics(english);
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, QFontMetrics(line.at(0).unicode() < 0x80 ? english : chinese).horizontalAdvance(line));
    const int lineStep = metrics.lineSpacing() * 7 / 5;
    QImage text(width, lineStep * lines.size(), QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    QPainter painter(&text);
    painter.setPen(QColor(20, 20, 28));
    for (int i = 0; i < lines.size(); ++i) {
        painter.setFont(lines.at(i).at(0).unicode() < 0x80 ? english : chinese);
        painter.drawText(0, i * lineStep + metrics.ascent(), lines.at(i));
    }
    painter.end();
    return text.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
