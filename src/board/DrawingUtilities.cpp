/*
 * Image and geometry helpers for painting: outlines built from a line, per-pixel colour, lightness
 * and alpha changes, nine-slice drawing, borders, overlays and text stamps. The per-pixel helpers
 * convert to 32-bit ARGB and write a new image, so the source stays untouched. The helpers that
 * paint onto an image first take a paintable copy, so the caller's image is never drawn on either.
 */
#include "board/DrawingUtilities.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStaticText>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
// How many times boundValue lowers a value above its range before it stops.
constexpr int MaxBoundLowerings = 11;

// Folds a hue into range: 370 gives 10, -30 gives 330, and 360 itself is kept.
int wrapHue(int hue)
{
    if (hue > 360) {
        return hue % 360;
    }
    if (hue < 0) {
        return 360 - ((-hue) % 360);
    }
    return hue;
}

// QPainter cannot paint on palette or one-bit pictures.
QImage paintableCopy(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return image.convertToFormat(QImage::Format_ARGB32);
    default:
        // Other formats are copied, so painting never reaches the caller's image.
        return image.copy();
    }
}

// Draws the 3 x 3 source cells into the matching target cells, each scaled to its target size.
void drawSlices(QPainter* painter, const QImage& image, const int sourceX[3], const int sourceWidth[3],
    const int sourceY[3], const int sourceHeight[3], const int targetX[3], const int targetWidth[3],
    const int targetY[3], const int targetHeight[3])
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            painter->drawImage(QRect(targetX[column], targetY[row], targetWidth[column], targetHeight[row]), image,
                QRect(sourceX[column], sourceY[row], sourceWidth[column], sourceHeight[row]));
        }
    }
}

} // namespace

QPolygonF capsulePolygon(const QLineF& line, const double& width)
{
    const double angle = line.angle();
    const double radius = width * 0.5;
    // The offset to each side is the radius along the line's normal, with Qt's angle counted
    // counter-clockwise and y pointing down: a horizontal line of width 10 gets sides 5 above and
    // 5 below, joined by half circles round both ends.
    const double normal = (90.0 - angle) * Pi / 180.0;
    const double dx = radius * std::cos(normal);
    const double dy = radius * std::sin(normal);

    const QPointF p1 = line.p1();
    const QPointF p2 = line.p2();
    QPainterPath path;
    path.moveTo(p1.x() - dx, p1.y() - dy);
    path.lineTo(p2.x() - dx, p2.y() - dy);
    path.arcTo(QRectF(p2.x() - radius, p2.y() - radius, width, width), angle + 90.0, -180.0);
    path.lineTo(p1.x() + dx, p1.y() + dy);
    path.arcTo(QRectF(p1.x() - radius, p1.y() - radius, width, width), angle - 90.0, -180.0);
    path.closeSubpath();
    // The arcs are flattened into line segments.
    return path.toFillPolygon(QTransform());
}

QImage recolorImage(const QImage& source, const QColor& from, const QColor& to, int hueTolerance)
{
    const QColor f = from.toHsl();
    const QColor t = to.toHsl();
    const int hue = from.hue();
    const int lowerEdge = hue - hueTolerance;
    const int upperEdge = hue + hueTolerance;
    const int lo = wrapHue(lowerEdge);
    const int hi = wrapHue(upperEdge);
    // When the hue window crosses 0 or 360, a hue is inside when above lo or below hi: hue 350
    // with tolerance 20 gives lo 330 and hi 10.
    const bool wraps = lowerEdge < 0 || upperEdge > 360;

    const QImage input = source.convertToFormat(QImage::Format_ARGB32);
    QImage result(input.size(), QImage::Format_ARGB32);
    for (int y = 0; y < input.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(input.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < input.width(); ++x) {
            const QRgb pixel = in[x];
            out[x] = pixel;
            QColor c = QColor(pixel).toHsl();
            const int h = c.hslHue();
            const bool outside = wraps ? (h < lo && h > hi) : (h < lo || h > hi);
            if (outside) {
                continue;
            }

            // Hue moves by to minus from in units of 0 to 1; a sum below 0 becomes 0, and one
            // above 1 is lowered through boundValue, so 1.2 gives 0.2.
            const double newHue = boundValue(0.0, 1.0, c.hslHueF() + t.hslHueF() - f.hslHueF());

            // An additive shift first; above 1 the ratio of to over from is tried, and a pixel
            // that still cannot fit keeps its colour.
            double s = c.hslSaturationF() + t.hslSaturationF() - f.hslSaturationF();
            if (s > 1.0) {
                s = c.hslSaturationF() * t.hslSaturationF() / f.hslSaturationF();
                // Also catches the 0/0 of an achromatic source colour.
                if (!(s <= 1.0)) {
                    continue;
                }
            }
            // Negative results clamp to 0.
            s = std::max(s, 0.0);

            // Additive shift, then the ratio, then a move towards white by the ratio's excess: c
            // 0.7, t 0.9, f 0.5 give 1.1 and 1.26, then 0.3 × 0.8 + 0.7 = 0.94.
            double l = c.lightnessF() + t.lightnessF() - f.lightnessF();
            if (l > 1.0) {
                l = c.lightnessF() * t.lightnessF() / f.lightnessF();
                if (l > 1.0) {
                    l = (1.0 - c.lightnessF()) * (t.lightnessF() / f.lightnessF() - 1.0) + c.lightnessF();
                    // A black source colour divides by zero; such a pixel is kept like any other
                    // that cannot be shifted.
                    if (!(l <= 1.0)) {
                        continue;
                    }
                }
            }
            l = std::max(l, 0.0);

            c.setHslF(newHue, s, l, 1.0);
            // The pixel's own alpha is put back, since the HSL colour was made opaque.
            out[x] = qRgba(c.red(), c.green(), c.blue(), qAlpha(pixel));
        }
    }
    return result;
}

double boundValue(const double& lo, const double& hi, const double& v)
{
    // An empty or reversed range, or a value already inside, returns v; below lo gives lo; above
    // hi, v is lowered by hi - lo up to MaxBoundLowerings times.
    if (lo >= hi) {
        return v;
    }
    if (v >= lo && v <= hi) {
        return v;
    }
    if (v < lo) {
        return lo;
    }
    double value = v;
    for (int i = 0; i < MaxBoundLowerings && value > hi; ++i) {
        value -= hi - lo;
    }
    return value;
}

void drawNineSlice(QPainter* painter, const QRect& target, int cornerWidth, int cornerHeight, const QImage& image)
{
    // The same corner size is cut from the image and drawn in the target.
    drawNineSliceBorders(
        painter, target, cornerWidth, cornerHeight, image, cornerWidth, cornerHeight, cornerWidth, cornerHeight);
}

void drawNineSliceBorders(QPainter* painter, const QRect& target, int cornerWidth, int cornerHeight,
    const QImage& image, int left, int top, int right, int bottom)
{
    const int w = image.width();
    const int h = image.height();
    const int width = target.width();
    const int height = target.height();

    // The image is cut at left and top from its near edges and at right and bottom from its far
    // ones; cells are laid out from the painter's origin with the target's size, corners at full
    // size and the middle stretched. A 30-wide image cut at 10 and 10 into a 100-wide target with
    // corners of 10 gives source columns 0, 10, 20 and target columns 0, 10, 90 with widths 10,
    // 80, 10.
    const int sourceX[3] = { 0, left, w - right };
    const int sourceWidth[3] = { left, w - left - right, right };
    const int sourceY[3] = { 0, top, h - bottom };
    const int sourceHeight[3] = { top, h - top - bottom, bottom };
    const int targetX[3] = { 0, cornerWidth, width - cornerWidth };
    const int targetWidth[3] = { cornerWidth, width - 2 * cornerWidth, cornerWidth };
    const int targetY[3] = { 0, cornerHeight, height - cornerHeight };
    const int targetHeight[3] = { cornerHeight, height - 2 * cornerHeight, cornerHeight };
    drawSlices(
        painter, image, sourceX, sourceWidth, sourceY, sourceHeight, targetX, targetWidth, targetY, targetHeight);
}

void drawNineSliceFile(
    QPainter* painter, const QRect& target, int cornerWidth, int cornerHeight, const QString& imagePath)
{
    // The image is loaded from the path on every call.
    drawNineSlice(painter, target, cornerWidth, cornerHeight, QImage(imagePath));
}

QImage drawRoundedBorder(const QImage& image, const QColor& color, int penWidth, double xRadius, double yRadius)
{
    // A null image gives a null image rather than a painter on nothing.
    if (image.isNull()) {
        return QImage();
    }
    QImage result = paintableCopy(image);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(color, penWidth));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by the pen width plus half the radius: pen 4 and radius 10 inset it
    // by 9 on each side.
    const int insetX = int(penWidth + xRadius * 0.5);
    const int insetY = int(penWidth + yRadius * 0.5);
    const QRect bounds = result.rect();
    painter.drawRoundedRect(
        QRect(bounds.x() + insetX, bounds.y() + insetY, bounds.width() - 2 * insetX, bounds.height() - 2 * insetY),
        xRadius, yRadius, Qt::AbsoluteSize);
    return result;
}

QImage scaleLightness(const QImage& image, bool allowAboveOne, double factor)
{
    const QImage input = image.convertToFormat(QImage::Format_ARGB32);
    QImage result(input.size(), QImage::Format_ARGB32);
    for (int y = 0; y < input.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(input.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < input.width(); ++x) {
            const QRgb pixel = in[x];
            // Fully transparent pixels are copied as they are.
            if (qAlpha(pixel) == 0) {
                out[x] = pixel;
                continue;
            }
            QColor c = QColor(pixel).toHsl();
            // Factor 0.5 halves the lightness; factor 2 on lightness 0.7 gives 1.4, which ends as
            // 1.
            double lightness = c.lightnessF() * factor;
            if (!allowAboveOne) {
                lightness = std::min(lightness, 1.0);
            }
            // HSL cannot hold a lightness above 1: it is white, as 1 is.
            c.setHslF(c.hslHueF(), c.hslSaturationF(), std::clamp(lightness, 0.0, 1.0));
            out[x] = qRgba(c.red(), c.green(), c.blue(), qAlpha(pixel));
        }
    }
    return result;
}

QImage scaleAlpha(const QImage& image, double factor)
{
    const QImage input = image.convertToFormat(QImage::Format_ARGB32);
    QImage result(input.size(), QImage::Format_ARGB32);
    for (int y = 0; y < input.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(input.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < input.width(); ++x) {
            const QRgb pixel = in[x];
            // The low 8 bits of the integer part, without overflowing int for large factors.
            int alpha = int(std::fmod(std::trunc(factor * qAlpha(pixel)), 256.0));
            // fmod keeps the sign: factor 2 on alpha 200 gives 400, kept as 144, and factor -0.5
            // on 255 gives -127, moved up to 129.
            if (alpha < 0) {
                alpha += 256;
            }
            out[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha);
        }
    }
    return result;
}

QPixmap mirrorPixmap(const QPixmap& pixmap, bool horizontal, bool vertical)
{
    // Horizontal swaps left and right, vertical swaps top and bottom.
    return QPixmap::fromImage(pixmap.toImage().mirrored(horizontal, vertical));
}

QPixmap overlayPixmap(const QPixmap& base, double opacity, const QPixmap& overlay, int x, int y, int width, int height)
{
    // A null base gives a null pixmap.
    if (base.isNull()) {
        return QPixmap();
    }
    // The base's alpha is scaled by opacity first, then the overlay is drawn over it, scaled into
    // the given rectangle.
    QImage image = scaleAlpha(base.toImage(), opacity);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(QRect(x, y, width, height), overlay);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap stampText(const QString& imagePath, const QString& text, bool lowered)
{
    const QImage loaded(imagePath);
    // A path that does not load gives a null pixmap.
    if (loaded.isNull()) {
        return QPixmap();
    }
    QImage image = paintableCopy(loaded);

    QFont font(QStringLiteral("Arial"), 10);
    font.setWeight(QFont::Bold);
    QStaticText staticText(text);
    // Laid out ahead so its size is known and it can be centred on the image.
    staticText.prepare(QTransform(), font);
    const QSizeF textSize = staticText.size();
    const QPoint centre = image.rect().center();
    const int x = int(centre.x() - textSize.width() / 2);
    const int y = int(centre.y() - textSize.height() / 2);

    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(Qt::red));
    // Drawn one pixel right of centre, and three pixels lower when lowered.
    painter.drawStaticText(x + 1, lowered ? y + 3 : y, staticText);
    painter.end();
    return QPixmap::fromImage(image);
}
