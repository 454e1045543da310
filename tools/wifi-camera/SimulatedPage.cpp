#include "SimulatedPage.h"

#include <QColor>
#include <QPainter>
#include <QRect>

QImage simulatedPage(const QSize& size, int tick)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(58, 60, 66));
    QPainter painter(&picture);
    const int sheetHeight = size.height() * 9 / 10;
    const int sheetWidth = qMin(size.width() * 9 / 10, sheetHeight * 1000 / 1414);
    const QRect sheet((size.width() - sheetWidth) / 2, (size.height() - sheetHeight) / 2, sheetWidth, sheetHeight);
    painter.fillRect(sheet, QColor(250, 250, 246));
    // Text lines as dark bars of varying length.
    const int margin = qMax(2, sheetWidth / 10);
    const int lineStep = qMax(4, sheetHeight / 30);
    int line = 0;
    for (int y = sheet.top() + margin; y + lineStep < sheet.bottom() - margin; y += lineStep, ++line) {
        const int length = (sheetWidth - 2 * margin) * (60 + (line * 37) % 40) / 100;
        painter.fillRect(sheet.left() + margin, y, length, qMax(1, lineStep / 2), QColor(30, 30, 40));
    }
    if (tick >= 0) {
        const int side = qMax(2, (size.height() - sheetHeight) / 4);
        const int travel = qMax(1, sheet.left() - side);
        const int x = (tick * side) % travel;
        painter.fillRect(x, size.height() - 2 * side, side, side, QColor(90, 160, 230));
    }
    return picture;
}
