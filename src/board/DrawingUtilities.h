#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPixmap>
#include <QPolygonF>
#include <QRect>
#include <QString>

class QPainter;

// Outline of the segment thickened to `width` with round ends; a zero-length line gives a
// circle of diameter `width`.
QPolygonF capsulePolygon(const QLineF& line, const double& width);

// Shifts every pixel whose hue lies within `hueTolerance` degrees of `from` by the HSL
// difference between `from` and `to`; other pixels and every alpha are kept. Meant for
// cursor-sized pictures.
QImage recolorImage(const QImage& source, const QColor& from, const QColor& to, int hueTolerance);

// v inside [lo, hi]; below lo gives lo; above hi is lowered by (hi - lo) up to 11 times.
// With lo >= hi, v unchanged.
double boundValue(const double& lo, const double& hi, const double& v);

// Nine-slice drawing from the painter's origin: corners keep their size, edges stretch in one
// direction and the centre in both. Only the target's size is used.
void drawNineSlice(QPainter* painter, const QRect& target, int cornerWidth, int cornerHeight, const QImage& image);
// As drawNineSlice, with the source cut at its own borders instead of the corner size.
void drawNineSliceBorders(QPainter* painter, const QRect& target, int cornerWidth, int cornerHeight,
    const QImage& image, int left, int top, int right, int bottom);
void drawNineSliceFile(
    QPainter* painter, const QRect& target, int cornerWidth, int cornerHeight, const QString& imagePath);

QImage drawRoundedBorder(const QImage& image, const QColor& color, int penWidth, double xRadius, double yRadius);
// HSL lightness times factor; fully transparent pixels are kept as they are.
QImage scaleLightness(const QImage& image, bool allowAboveOne, double factor);
// Alpha times factor, kept to its low 8 bits.
QImage scaleAlpha(const QImage& image, double factor);
QPixmap mirrorPixmap(const QPixmap& pixmap, bool horizontal, bool vertical);
// The base faded to `opacity` with the overlay scaled into (x, y, width, height) on top.
QPixmap overlayPixmap(const QPixmap& base, double opacity, const QPixmap& overlay, int x, int y, int width, int height);
// The picture at imagePath with `text` in small bold red letters at its centre, a little lower
// when `lowered`. A picture that does not load gives a null pixmap.
QPixmap stampText(const QString& imagePath, const QString& text, bool lowered);
