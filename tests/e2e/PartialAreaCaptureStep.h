#pragma once

// The end-to-end steps of the partial-area capture: the Photo-mode pop-up's "Partial screen
// capture", Snap, and Select on the overlay's bar leave one 800 x 600 photo more. Self-contained:
// it finds the camera tool bar's Snap and Photo-mode buttons on the screen.
#include "ClockedWait.h"
#include "X11Tools.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtTest>

namespace partialarea {

inline QImage screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The horizontal centres of the runs of columns in `strip` that hold a light icon pixel, from the
// right; runs a few columns apart are one icon.
inline QList<int> iconColumns(const QImage& image, const QRect& strip)
{
    QList<int> centres;
    int runStart = -1;
    int runEnd = -1;
    for (int x = strip.right(); x >= strip.left(); --x) {
        bool light = false;
        for (int y = strip.top(); y <= strip.bottom() && !light; ++y)
            light = qGray(image.pixel(x, y)) > 170;
        if (light) {
            if (runStart < 0)
                runStart = x;
            runEnd = x;
        } else if (runStart >= 0 && runEnd - x > 6) {
            centres << (runStart + runEnd) / 2;
            runStart = -1;
        }
    }
    if (runStart >= 0)
        centres << (runStart + runEnd) / 2;
    return centres;
}

inline double meanGray(const QImage& image, const QRect& area)
{
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3, ++n)
            sum += qGray(image.pixel(x, y));
    return n ? sum / n : 0;
}

// The middle of the camera tool bar's buttons, 1029 down on the 1920 x 1080 screen.
constexpr int barMiddle = 1029;

// Snap (the camera) and Photo-mode (the chevron beside it) on `start`, right of the bar's middle;
// the recording and OCR buttons lie further right.
inline void findPhotoButtons(const QImage& start, QPoint* snap, QPoint* photoMode)
{
    const QList<int> icons = iconColumns(start, QRect(1240, barMiddle - 15, 200, 30));
    QVERIFY2(icons.size() >= 2, qPrintable(QString::number(icons.size())));
    *photoMode = QPoint(icons.at(0), barMiddle);
    *snap = QPoint(icons.at(1), barMiddle);
    QVERIFY2(photoMode->x() - snap->x() > 40 && photoMode->x() - snap->x() < 120,
        qPrintable(QString("%1 %2").arg(snap->x()).arg(photoMode->x())));
}

// Picks the capture mode of `row` (0 the first) in the pop-up above Photo-mode, which lists the
// eight modes evenly spaced; `start` is the screen before it opens.
inline void chooseMode(const QPoint& photoMode, const QImage& start, int row)
{
    x11::click(photoMode);
    const QRect popup(photoMode.x() - 100, photoMode.y() - 300, 200, 250);
    WAIT_VERIFY(qAbs(meanGray(screen(), popup) - meanGray(start, popup)) > 3, x11::waitMs);
    x11::click(photoMode + QPoint(17, -222 + (row - 2) * 29));
}

// On the 1920 x 1080 screen at UI scale 1, with the main window maximised and `photos` holding
// what was taken so far.
inline void selectDefaultArea(const QDir& photos)
{
    const int before = photos.entryList(QDir::Files).size();
    const QImage start = screen();
    QPoint snap;
    QPoint photoMode;
    findPhotoButtons(start, &snap, &photoMode);
    if (QTest::currentTestFailed())
        return;
    // The third row is the partial capture.
    chooseMode(photoMode, start, 2);

    // Snap: the overlay dims all but the 800 x 600 selection in the middle.
    const QRect outside(200, 150, 150, 400);
    const QRect inside(700, 300, 300, 300);
    const QImage chosen = screen();
    x11::click(snap);
    const auto dimmed = [&] {
        const QImage now = screen();
        return meanGray(now, outside) < meanGray(chosen, outside) * 0.75
            && qAbs(meanGray(now, inside) - meanGray(chosen, inside)) < 10;
    };
    WAIT_VERIFY(dimmed(), x11::waitMs);

    // Select: the right-hand button of the bar inside the selection's bottom-right corner.
    x11::click(QPoint(1359 - 2 - 20, 839 - 2 - 20));
    QImage photo;
    const auto stored = [&] {
        const QStringList files = photos.entryList(QDir::Files, QDir::Time);
        if (files.size() != before + 1)
            return false;
        photo = QImage(photos.filePath(files.first()));
        return !photo.isNull();
    };
    WAIT_VERIFY(stored(), x11::waitMs);
    QCOMPARE(photo.size(), QSize(800, 600));
    // The overlay is gone again.
    WAIT_VERIFY(qAbs(meanGray(screen(), outside) - meanGray(chosen, outside)) < 10, x11::waitMs);
}

} // namespace partialarea
