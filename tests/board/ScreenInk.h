#pragma once

// Finding a drawn figure on the real screen and dragging with xdotool, for the window tests of
// the figure tools.

#include "X11Tools.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace screenink {

inline bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// The screen rectangle that holds the blue pixels within the search area.
inline QRect blueBounds(const QRect& area)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QRect found;
    const QRect inside = area & screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (isBlue(screen.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

inline bool near(int a, int b, int tolerance = 6)
{
    return std::abs(a - b) <= tolerance;
}

inline bool sameEdges(const QRect& seen, const QRect& expected)
{
    return near(seen.left(), expected.left()) && near(seen.right(), expected.right())
        && near(seen.top(), expected.top()) && near(seen.bottom(), expected.bottom());
}

inline QString text(const QRect& r)
{
    return QStringLiteral("(%1, %2) to (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

inline void xdo(const QStringList& arguments)
{
    x11::tool(QStringLiteral("xdotool"), arguments);
}

inline QString number(int value)
{
    return QString::number(value);
}

} // namespace screenink
