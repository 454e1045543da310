#pragma once

#include <QColor>
#include <QVector>

// Geometry of the round colour swatch.

// Width of a swatch's rim and of the gap to its checked ring: 2 pixels up to the reference
// scale, then growing with it.
int swatchRingWidth(double scale);

struct ColorWheelSector
{
    int startAngle; // degrees counter-clockwise from 3 o'clock
    int spanAngle;
    QColor color;
};

// The five sectors of the wheel that a transparent swatch shows, in painting order.
QVector<ColorWheelSector> colorWheelSectors();
