#pragma once

#include <QRectF>

// Geometry of a pop-up's title band and close box, shared by painting and mouse handling.
// `width` is the pop-up's width; s, sx and sy are the uniform, horizontal and vertical UI scale.

// Height of the title band; presses are compared against this unrounded value.
qreal titleBandHeight(double sy);

// Height of the title band as it is painted, truncated to whole pixels.
int titleBandPaintHeight(double sy);

// Side of the square close box in whole pixels.
int closeBoxSide(double sx);

// The close box that presses and releases are tested against.
QRectF closeBoxRect(int width, double s, double sx, double sy);

// Where the close box is drawn: pressed in by a tenth of its side while armed.
QRectF closeBoxPaintRect(int width, double s, double sx, double sy, bool armed);

// The rectangle the title text is aligned in.
QRectF titleTextRect(int width, double s, double sy);
