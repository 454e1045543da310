/*
 * Draws what the simulated camera sees: a light sheet centred on a dark desk, with the prebuilt
 * text image scaled into its upper part. The plain page is cached for one size under a mutex, so a
 * stream frame only copies it, and live frames get a moving marker painted onto that copy.
 */
#include "SimulatedPage.h"

#include <QColor>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QRect>

namespace {

QRect sheetRect(const QSize& size)
{
    // The sheet takes 9/10 of the height, and its width follows a 1000:1414 portrait ratio unless
    // 9/10 of the width is narrower: at 1920 x 1080 the height is 972 and the width min(1728, 687)
    // = 687, at left 616 and top 54.
    const int sheetHeight = size.height() * 9 / 10;
    const int sheetWidth = qMin(size.width() * 9 / 10, sheetHeight * 1000 / 1414);
    return QRect((size.width() - sheetWidth) / 2, (size.height() - sheetHeight) / 2, sheetWidth, sheetHeight);
}

// The page without the marker; the stream asks for it every frame, so it is drawn once per size.
QImage drawPage(const QSize& size)
{
    static const QImage text(QStringLiteral(SIMULATED_PAGE_TEXT));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(58, 60, 66));
    QPainter painter(&picture);
    const QRect sheet = sheetRect(size);
    painter.fillRect(sheet, QColor(250, 250, 246));
    if (text.isNull()) {
        qWarning("simulated page: no text picture at %s", SIMULATED_PAGE_TEXT);
        return picture;
    }
    const int margin = qMax(2, sheet.width() / 12);
    // The text may fill at most three quarters of the height inside the margins, which leaves
    // blank paper below it.
    const QSize room(sheet.width() - 2 * margin, (sheet.height() - 2 * margin) * 3 / 4);
    const QImage scaled = text.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(sheet.left() + margin, sheet.top() + margin, scaled);
    return picture;
}

} // namespace

QImage simulatedPage(const QSize& size, int tick)
{
    // One cache shared by every caller and guarded by the lock; a new size replaces it, so
    // switching between two sizes redraws each time.
    static QMutex lock;
    static QImage cached;
    QImage picture;
    {
        QMutexLocker locker(&lock);
        if (cached.size() != size)
            cached = drawPage(size);
        picture = cached;
    }
    // Painting on the copy detaches it from the cached image, so the marker never reaches the
    // cache.
    if (tick >= 0) {
        QPainter painter(&picture);
        const QRect sheet = sheetRect(size);
        // At 1080 rows the side is (1080 - 972) / 4 = 27 and the travel is 616 - 27 = 589, so x
        // wraps to stay left of the sheet, in the desk strip just below it.
        const int side = qMax(2, (size.height() - sheet.height()) / 4);
        const int travel = qMax(1, sheet.left() - side);
        const int x = (tick * side) % travel;
        painter.fillRect(x, size.height() - 2 * side, side, side, QColor(90, 160, 230));
    }
    return picture;
}
