/*
 * Supplies the swatch rim width and the five equal 72-degree sectors, in painting order, that make
 * up the colour wheel.
 */
#include "ui/kit/ColorSwatchGeometry.h"

int swatchRingWidth(double scale)
{
    return scale > 1 ? static_cast<int>(2 * scale) : 2;
}

QVector<ColorWheelSector> colorWheelSectors()
{
    return {
        { 0, 72, QColor(Qt::red) },
        { 72, 72, QColor(Qt::blue) },
        { 144, 72, QColor(Qt::yellow) },
        { 216, 72, QColor(Qt::magenta) },
        { 288, 72, QColor(Qt::green) },
    };
}
