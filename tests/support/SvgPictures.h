#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// How many pixels an SVG picture covers (alpha above half) rendered into a square of `side`
// pixels: a valid but empty document covers none.
inline int opaquePixelsOf(QSvgRenderer& renderer, int side)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    renderer.render(&painter);
    painter.end();
    int opaque = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            opaque += qAlpha(canvas.pixel(x, y)) > 128;
    return opaque;
}
