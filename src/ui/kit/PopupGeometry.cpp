/*
 * Derives the title band, close box and title text rectangles from the width and the scales.
 */
#include "ui/kit/PopupGeometry.h"

qreal titleBandHeight(double sy)
{
    return 30 * sy;
}

int titleBandPaintHeight(double sy)
{
    return static_cast<int>(30 * sy);
}

int closeBoxSide(double sx)
{
    return static_cast<int>(20 * sx);
}

QRectF closeBoxRect(int width, double s, double sx, double sy)
{
    const int side = closeBoxSide(sx);
    // Example: width 400 with all scales 1 gives side 20 and a 20 x 20 box at (370, 5).
    return QRectF(width - 10 * s - side, (30 * sy - side) / 2, side, side);
}

QRectF closeBoxPaintRect(int width, double s, double sx, double sy, bool armed)
{
    const QRectF box = closeBoxRect(width, s, sx, sy);
    if (!armed)
        return box;
    // A side of 20 moves the box 2 px right and down.
    const int shift = closeBoxSide(sx) / 10;
    return box.translated(shift, shift);
}

QRectF titleTextRect(int width, double s, double sy)
{
    return QRectF(10 * s, 0, width - 20 * s, 30 * sy);
}
