#pragma once

// Finding things on the screen the end-to-end tests drive: shares of pixels and icons in strips.
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <functional>

namespace e2e {

inline QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Keeps `screen` as <name>.png in the folder LUMIDRA_E2E_SHOTS names, when it names one: what a
// failed run saw.
inline void keepShot(const QImage& screen, const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMIDRA_E2E_SHOTS");
    if (!folder.isEmpty())
        screen.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Share of the pixels in `area` that pass `test`.
inline double share(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return 0.0;
    int hits = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            hits += test(image.pixel(x, y)) ? 1 : 0;
    }
    return double(hits) / (double(inside.width()) * inside.height());
}

// The simulated camera's page: a light sheet printed with dark text.
inline bool isPaper(QRgb pixel)
{
    return qRed(pixel) > 220 && qGreen(pixel) > 220 && qBlue(pixel) > 210;
}

inline bool isInk(QRgb pixel)
{
    return qRed(pixel) < 70 && qGreen(pixel) < 70 && qBlue(pixel) < 80;
}

inline bool isBright(QRgb pixel)
{
    return qGray(pixel) > 170;
}

// Centres of the light icons in a strip of the screen, in the order the strip runs: runs of
// lines (rows of a vertical strip, columns of a horizontal one) that hold bright pixels, with
// gaps of a few lines joined.
inline QList<QPoint> iconCentres(const QImage& image, const QRect& strip, bool vertical)
{
    QList<QPoint> centres;
    const int first = vertical ? strip.top() : strip.right();
    const int last = vertical ? strip.bottom() : strip.left();
    const int step = vertical ? 1 : -1;
    int runStart = -1;
    int runEnd = -1;
    const auto close = [&]() {
        if (runStart < 0)
            return;
        const int middle = (runStart + runEnd) / 2;
        centres << (vertical ? QPoint(strip.center().x(), middle) : QPoint(middle, strip.center().y()));
        runStart = -1;
    };
    for (int line = first; line != last + step; line += step) {
        const QRect across
            = vertical ? QRect(strip.left(), line, strip.width(), 1) : QRect(line, strip.top(), 1, strip.height());
        if (share(image, across, isBright) > 0.0) {
            if (runStart < 0)
                runStart = line;
            runEnd = line;
        } else if (runStart >= 0 && qAbs(line - runEnd) > 6) {
            close();
        }
    }
    close();
    return centres;
}

// The board tool bar along the right edge of the maximised main window, top down: Move, Pen, ...
inline QList<QPoint> boardTools(const QImage& screen)
{
    return iconCentres(screen, QRect(1865, 45, 50, 600), true);
}

} // namespace e2e
