/*
 * Tests the free drawing functions: capsule outlines around a segment, hue-window recolouring,
 * value wrapping, alpha and lightness scaling, nine-slice drawing, pixmap overlays and text
 * stamped on a picture. Pixel functions are fed one-pixel images from onePixel. Their results are
 * compared as hexadecimal strings, so a failure prints both pixel values readably. The drawing
 * functions paint into small canvases cleared to transparent, so pixels they do not touch keep
 * alpha 0. Most checks are data-driven, one row per edge case.
 */
#include "app/FontSubstitutions.h"
#include "board/DrawingUtilities.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

QImage onePixel(QRgb pixel)
{
    // The image uses the non-premultiplied ARGB32 format, so the colour channels of a transparent
    // pixel survive. Rows such as "transparent red keeps alpha" need this.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    return image;
}

// Bounds of the pixels that are mostly red, or a null rectangle.
QRect redBounds(const QImage& image)
{
    // Bounds start as a null rectangle. Uniting it with the first matching pixel gives that
    // pixel's 1 x 1 rectangle, and each later match grows it. Anti-aliased text edges fail the
    // thresholds and are left out.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace

class DrawingUtilitiesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void capsuleBounds_data();
    void capsuleBounds();
    void capsuleKeepsWidthAcrossTheLine_data();
    void capsuleKeepsWidthAcrossTheLine();
    void recolorPixel_data();
    void recolorPixel();
    void recolorHueWindow_data();
    void recolorHueWindow();
    void pencilCursorTintsWhole();
    void boundValueCases_data();
    void boundValueCases();
    void scaleAlphaCases_data();
    void scaleAlphaCases();
    void scaleLightnessCases_data();
    void scaleLightnessCases();
    void nineSliceKeepsCornersAndStretchesEdges();
    void nineSliceBordersCutTheSourceAtTheBorders();
    void overlayFadesBaseAndDrawsOverlay();
    void stampTextDrawsRedAtTheCentre();
    void stampTextOfMissingPictureIsNull();
};

void DrawingUtilitiesTest::initTestCase()
{
    registerFontSubstitutions();
}

void DrawingUtilitiesTest::capsuleBounds_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<double>("width");
    QTest::addColumn<QRectF>("bounds");

    // The expected bounds are the segment's box grown by half the width on every side. For
    // example, (0, 0)-(10, 0) at width 4 gives x from -2 to 12 and y from -2 to 2.
    QTest::newRow("horizontal") << QLineF(0, 0, 10, 0) << 4.0 << QRectF(-2, -2, 14, 4);
    QTest::newRow("horizontal backwards") << QLineF(10, 0, 0, 0) << 4.0 << QRectF(-2, -2, 14, 4);
    QTest::newRow("vertical") << QLineF(0, 0, 0, 10) << 4.0 << QRectF(-2, -2, 4, 14);
    QTest::newRow("vertical upwards") << QLineF(5, 20, 5, 0) << 2.0 << QRectF(4, -1, 2, 22);
    QTest::newRow("diagonal") << QLineF(0, 0, 10, 10) << 2.0 << QRectF(-1, -1, 12, 12);
    // With zero length, only the end caps remain: a circle of radius 3 around (5, 5), spanning 2
    // to 8 on both axes.
    QTest::newRow("zero length is a circle") << QLineF(5, 5, 5, 5) << 6.0 << QRectF(2, 2, 6, 6);
}

void DrawingUtilitiesTest::capsuleBounds()
{
    QFETCH(QLineF, line);
    QFETCH(double, width);
    QFETCH(QRectF, bounds);

    const QRectF actual = capsulePolygon(line, width).boundingRect();
    // Each edge is compared on its own, within 1e-6, and a failure reports the value of that edge.
    const double tolerance = 1e-6;
    QVERIFY2(qAbs(actual.left() - bounds.left()) < tolerance, qPrintable(QString::number(actual.left())));
    QVERIFY2(qAbs(actual.top() - bounds.top()) < tolerance, qPrintable(QString::number(actual.top())));
    QVERIFY2(qAbs(actual.right() - bounds.right()) < tolerance, qPrintable(QString::number(actual.right())));
    QVERIFY2(qAbs(actual.bottom() - bounds.bottom()) < tolerance, qPrintable(QString::number(actual.bottom())));
}

void DrawingUtilitiesTest::capsuleKeepsWidthAcrossTheLine_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<double>("width");

    QTest::newRow("horizontal") << QLineF(0, 0, 10, 0) << 4.0;
    QTest::newRow("vertical") << QLineF(0, 0, 0, 10) << 4.0;
    QTest::newRow("steep") << QLineF(3, 1, 5, 40) << 7.0;
    QTest::newRow("shallow backwards") << QLineF(30, 4, -2, 0) << 3.0;
    QTest::newRow("zero length") << QLineF(5, 5, 5, 5) << 6.0;
}

void DrawingUtilitiesTest::capsuleKeepsWidthAcrossTheLine()
{
    QFETCH(QLineF, line);
    QFETCH(double, width);

    // Every outline point lies half the width away from the segment.
    const QPolygonF polygon = capsulePolygon(line, width);
    // More than eight points rules out an outline made only of corners, so each end must be traced
    // as an arc.
    QVERIFY(polygon.size() > 8);
    const QPointF a = line.p1();
    const QPointF d = line.p2() - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    for (const QPointF& p : polygon) {
        // t projects the point onto the segment and is clamped to its ends. For (0, 0)-(10, 0) and
        // the point (12, 0), t is 1.2 and becomes 1, the nearest point is (10, 0), and the
        // distance is 2, half of width 4. For zero length, t is 0, so the distance is measured to
        // the single point.
        double t = lengthSquared > 0 ? QPointF::dotProduct(p - a, d) / lengthSquared : 0;
        t = qBound(0.0, t, 1.0);
        const QPointF nearest = a + t * d;
        const double distance = std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
        // Arcs become short chords; allow for their flattening.
        QVERIFY2(qAbs(distance - width / 2) < width * 0.02,
            qPrintable(QStringLiteral("(%1, %2) at %3").arg(p.x()).arg(p.y()).arg(distance)));
    }
}

void DrawingUtilitiesTest::recolorPixel_data()
{
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    QTest::addColumn<uint>("source");
    QTest::addColumn<uint>("expected");

    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    QTest::newRow("red turns blue") << red << blue << qRgb(255, 0, 0) << qRgb(0, 0, 255);
    QTest::newRow("half-transparent red keeps alpha") << red << blue << qRgba(255, 0, 0, 128) << qRgba(0, 0, 255, 128);
    QTest::newRow("transparent red keeps alpha") << red << blue << qRgba(255, 0, 0, 0) << qRgba(0, 0, 255, 0);
    // Only the hue changes: a red at half brightness becomes a blue at half brightness.
    QTest::newRow("dark red turns dark blue") << red << blue << qRgb(128, 0, 0) << qRgb(0, 0, 128);
    // Pixels whose hue lies outside the window are returned unchanged, alpha included.
    QTest::newRow("green is outside") << red << blue << qRgb(0, 255, 0) << qRgb(0, 255, 0);
    QTest::newRow("half-transparent green kept") << red << blue << qRgba(0, 255, 0, 77) << qRgba(0, 255, 0, 77);
    QTest::newRow("black stays black") << red << blue << qRgb(0, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("white stays white") << red << blue << qRgb(255, 255, 255) << qRgb(255, 255, 255);
    QTest::newRow("red to black") << red << QColor(Qt::black) << qRgb(255, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("red to green") << red << QColor(Qt::green) << qRgb(255, 0, 0) << qRgb(0, 255, 0);
    QTest::newRow("from black: black turns red") << QColor(Qt::black) << red << qRgb(0, 0, 0) << qRgb(255, 0, 0);
    // The shift of white from black divides zero by zero: the pixel is kept.
    QTest::newRow("from black: white kept") << QColor(Qt::black) << red << qRgb(255, 255, 255) << qRgb(255, 255, 255);
}

void DrawingUtilitiesTest::recolorPixel()
{
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    QFETCH(uint, source);
    QFETCH(uint, expected);

    // The 40 is the tolerance, the same value recolorHueWindow varies.
    const QImage result = recolorImage(onePixel(source), from, to, 40);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(QString::number(result.pixel(0, 0), 16), QString::number(expected, 16));
}

void DrawingUtilitiesTest::recolorHueWindow_data()
{
    QTest::addColumn<int>("fromHue");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("pixelHue");
    QTest::addColumn<bool>("inside");

    // The window wraps past 360. 350±20 covers 330 to 10, so 0 and 8 are inside while 20 and 320
    // are not. Likewise 0±40 covers 320 to 40, which takes in 330.
    QTest::newRow("350±20: 335 inside") << 350 << 20 << 335 << true;
    QTest::newRow("350±20: 359 inside") << 350 << 20 << 359 << true;
    QTest::newRow("350±20: 0 inside") << 350 << 20 << 0 << true;
    QTest::newRow("350±20: 8 inside") << 350 << 20 << 8 << true;
    QTest::newRow("350±20: 320 outside") << 350 << 20 << 320 << false;
    QTest::newRow("350±20: 20 outside") << 350 << 20 << 20 << false;
    QTest::newRow("350±20: 180 outside") << 350 << 20 << 180 << false;
    QTest::newRow("0±40: 30 inside") << 0 << 40 << 30 << true;
    QTest::newRow("0±40: 330 inside") << 0 << 40 << 330 << true;
    QTest::newRow("0±40: 50 outside") << 0 << 40 << 50 << false;
    QTest::newRow("120±30: 100 inside") << 120 << 30 << 100 << true;
    QTest::newRow("120±30: 140 inside") << 120 << 30 << 140 << true;
    QTest::newRow("120±30: 80 outside") << 120 << 30 << 80 << false;
    QTest::newRow("120±30: 160 outside") << 120 << 30 << 160 << false;
}

void DrawingUtilitiesTest::recolorHueWindow()
{
    QFETCH(int, fromHue);
    QFETCH(int, tolerance);
    QFETCH(int, pixelHue);
    QFETCH(bool, inside);

    // Full saturation at lightness 128 gives the pure colour of each hue.
    const QColor from = QColor::fromHsl(fromHue, 255, 128);
    // Same hue, darker: every pixel inside the window darkens and keeps its hue.
    const QColor to = QColor::fromHsl(fromHue, 255, 60);
    const QRgb pixel = QColor::fromHsl(pixelHue, 255, 128).rgb();
    const QImage result = recolorImage(onePixel(pixel), from, to, tolerance);
    // A pixel changes exactly when its hue lies inside the window.
    QCOMPARE(result.pixel(0, 0) != pixel, inside);
}

void DrawingUtilitiesTest::pencilCursorTintsWhole()
{
    const QImage pencil(QStringLiteral(":/cursors/cursors/pencil_red.png"));
    QVERIFY(!pencil.isNull());
    const QImage source = pencil.convertToFormat(QImage::Format_ARGB32);
    // The cursor is passed in its loaded format, and the converted copy is kept only for
    // comparison.
    const QImage tinted = recolorImage(pencil, Qt::red, Qt::blue, 40);
    int visible = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb before = source.pixel(x, y);
            const QRgb after = tinted.pixel(x, y);
            QCOMPARE(qAlpha(after), qAlpha(before));
            // Nearly transparent pixels are skipped, since their colour barely shows.
            if (qAlpha(before) < 64) {
                continue;
            }
            ++visible;
            // No visible part of the picture may stay red once tinted.
            QVERIFY2(!(qRed(after) > qBlue(after) + 40),
                qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(after, 8, 16)));
        }
    }
    // Requiring over 40 visible pixels keeps the check from passing on an empty or mostly
    // transparent image.
    QVERIFY(visible > 40);
}

void DrawingUtilitiesTest::boundValueCases_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("expected");

    QTest::newRow("inside") << 0.0 << 1.0 << 0.5 << 0.5;
    QTest::newRow("on the lower bound") << 0.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("on the upper bound") << 0.0 << 1.0 << 1.0 << 1.0;
    // A value below the range is raised to lo and not wrapped. A value above it is lowered by
    // whole spans.
    QTest::newRow("below is raised to lo") << 0.0 << 1.0 << -0.5 << 0.0;
    QTest::newRow("above is wrapped") << 0.0 << 1.0 << 1.25 << 0.25;
    QTest::newRow("above by several spans") << 0.0 << 1.0 << 3.5 << 0.5;
    // 20.5 lowered eleven times by a span of 1 leaves 9.5, still above hi.
    QTest::newRow("at most eleven lowerings") << 0.0 << 1.0 << 20.5 << 9.5;
    // The span is 2, and 9 lowered three times gives 3.
    QTest::newRow("other span") << 2.0 << 4.0 << 9.0 << 3.0;
    // When hi is not above lo, v is returned as it is.
    QTest::newRow("empty range keeps v") << 1.0 << 1.0 << 7.0 << 7.0;
    QTest::newRow("reversed range keeps v") << 1.0 << 0.0 << -3.0 << -3.0;
}

void DrawingUtilitiesTest::boundValueCases()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, v);
    QFETCH(double, expected);
    QCOMPARE(boundValue(lo, hi, v), expected);
}

void DrawingUtilitiesTest::scaleAlphaCases_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<uint>("source");
    QTest::addColumn<uint>("expected");

    // 255 × 0.5 = 127.5 is truncated to 127. The colour channels are untouched.
    QTest::newRow("half of 255 is 127") << 0.5 << qRgba(10, 20, 30, 255) << qRgba(10, 20, 30, 127);
    QTest::newRow("one keeps") << 1.0 << qRgba(10, 20, 30, 200) << qRgba(10, 20, 30, 200);
    QTest::newRow("zero clears") << 0.0 << qRgba(10, 20, 30, 200) << qRgba(10, 20, 30, 0);
    // 200 × 2 = 400, and 400 − 256 leaves 144.
    QTest::newRow("above one wraps past 255") << 2.0 << qRgba(10, 20, 30, 200) << qRgba(10, 20, 30, 144);
    // 1e12 is a multiple of 256, so the alpha byte becomes 0.
    QTest::newRow("huge factor keeps low bits") << 1e12 << qRgba(1, 2, 3, 1) << qRgba(1, 2, 3, 0);
}

void DrawingUtilitiesTest::scaleAlphaCases()
{
    QFETCH(double, factor);
    QFETCH(uint, source);
    QFETCH(uint, expected);

    const QImage result = scaleAlpha(onePixel(source), factor);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(QString::number(result.pixel(0, 0), 16), QString::number(expected, 16));
}

void DrawingUtilitiesTest::scaleLightnessCases_data()
{
    QTest::addColumn<bool>("allowAboveOne");
    QTest::addColumn<double>("factor");
    QTest::addColumn<uint>("source");
    QTest::addColumn<uint>("expected");

    // 128 × 0.5 gives 64 on every channel, and alpha 200 is kept.
    QTest::newRow("grey halves") << false << 0.5 << qRgba(128, 128, 128, 200) << qRgba(64, 64, 64, 200);
    QTest::newRow("red darkens, hue kept") << false << 0.5 << qRgb(255, 0, 0) << qRgb(128, 0, 0);
    // Lightness is capped at white whether or not values above one are allowed, so three times a
    // mid grey is white in both rows.
    QTest::newRow("capped at white") << false << 3.0 << qRgb(128, 128, 128) << qRgb(255, 255, 255);
    QTest::newRow("above one is white") << true << 3.0 << qRgb(128, 128, 128) << qRgb(255, 255, 255);
    // A fully transparent pixel keeps its colour channels as well.
    QTest::newRow("transparent pixel kept") << false << 0.5 << qRgba(200, 100, 50, 0) << qRgba(200, 100, 50, 0);
}

void DrawingUtilitiesTest::scaleLightnessCases()
{
    QFETCH(bool, allowAboveOne);
    QFETCH(double, factor);
    QFETCH(uint, source);
    QFETCH(uint, expected);

    const QImage result = scaleLightness(onePixel(source), allowAboveOne, factor);
    QCOMPARE(QString::number(result.pixel(0, 0), 16), QString::number(expected, 16));
}

void DrawingUtilitiesTest::nineSliceKeepsCornersAndStretchesEdges()
{
    // A 3 x 3 picture with a colour per slice, drawn to 7 x 5 with 1-pixel corners.
    QImage source(3, 3, QImage::Format_ARGB32);
    for (int i = 0; i < 9; ++i) {
        // Pixel i sits at column i % 3 and row i / 3, and each of the nine pixels gets its own
        // colour, so every canvas pixel shows which slice it came from.
        source.setPixel(i % 3, i / 3, qRgb(i * 20, 255 - i * 20, 100));
    }
    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Only the target's size counts: the slices start at the painter's origin.
    drawNineSlice(&painter, QRect(3, 3, 7, 5), 1, 1, source);
    painter.end();

    const auto slice = [&source](int column, int row) { return source.pixel(column, row); };
    // The four corner pixels are copied 1:1 to the corners of the 7 x 5 area.
    QCOMPARE(canvas.pixel(0, 0), slice(0, 0));
    QCOMPARE(canvas.pixel(6, 0), slice(2, 0));
    QCOMPARE(canvas.pixel(0, 4), slice(0, 2));
    QCOMPARE(canvas.pixel(6, 4), slice(2, 2));
    // The middle column stretches over x 1 to 5, and the middle row over y 1 to 3.
    for (int x = 1; x <= 5; ++x) {
        QCOMPARE(canvas.pixel(x, 0), slice(1, 0));
        QCOMPARE(canvas.pixel(x, 4), slice(1, 2));
        for (int y = 1; y <= 3; ++y) {
            QCOMPARE(canvas.pixel(x, y), slice(1, 1));
        }
    }
    for (int y = 1; y <= 3; ++y) {
        QCOMPARE(canvas.pixel(0, y), slice(0, 1));
        QCOMPARE(canvas.pixel(6, y), slice(2, 1));
    }
    // Nothing is painted past x 6 or y 4, which shows the drawing starts at (0, 0) and not at (3,
    // 3).
    QCOMPARE(qAlpha(canvas.pixel(7, 0)), 0);
    QCOMPARE(qAlpha(canvas.pixel(0, 5)), 0);
}

void DrawingUtilitiesTest::nineSliceBordersCutTheSourceAtTheBorders()
{
    // Source columns: 2 pixels left border (red), 1 middle (green), 1 right border (blue);
    // one row each for top, middle and bottom.
    QImage source(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y) {
        source.setPixel(0, y, qRgb(255, 0, 0));
        source.setPixel(1, y, qRgb(255, 0, 0));
        source.setPixel(2, y, qRgb(0, 255, 0));
        source.setPixel(3, y, qRgb(0, 0, 255));
    }
    QImage canvas(6, 3, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The target grid still uses 1-pixel corners.
    drawNineSliceBorders(&painter, QRect(0, 0, 6, 3), 1, 1, source, 2, 1, 1, 1);
    painter.end();

    for (int y = 0; y < 3; ++y) {
        QCOMPARE(canvas.pixel(0, y), qRgb(255, 0, 0));
        for (int x = 1; x <= 4; ++x) {
            QCOMPARE(canvas.pixel(x, y), qRgb(0, 255, 0));
        }
        QCOMPARE(canvas.pixel(5, y), qRgb(0, 0, 255));
    }
}

void DrawingUtilitiesTest::overlayFadesBaseAndDrawsOverlay()
{
    QPixmap base(4, 4);
    base.fill(Qt::red);
    QPixmap overlay(1, 1);
    overlay.fill(Qt::blue);

    // The base is faded to half opacity, and the 1 x 1 blue overlay is stretched over the 2 x 2
    // square at (1, 1).
    const QImage result
        = overlayPixmap(base, 0.5, overlay, 1, 1, 2, 2).toImage().convertToFormat(QImage::Format_ARGB32);
    // 255 × 0.5 is truncated to an alpha of 127, and the red channel stays 255.
    QCOMPARE(qAlpha(result.pixel(0, 0)), 127);
    QCOMPARE(qRed(result.pixel(0, 0)), 255);
    // The overlay is drawn at full opacity over the faded base.
    QCOMPARE(result.pixel(1, 1), qRgb(0, 0, 255));
    QCOMPARE(result.pixel(2, 2), qRgb(0, 0, 255));
    // (3, 3) lies outside the overlay square, so it keeps the faded base.
    QCOMPARE(qAlpha(result.pixel(3, 3)), 127);
}

void DrawingUtilitiesTest::stampTextDrawsRedAtTheCentre()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("badge.png"));
    // A plain white 80 x 40 picture leaves only the stamped text red, so redBounds finds the text
    // alone.
    QImage white(80, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(path));

    const QRect level = redBounds(stampText(path, QStringLiteral("12"), false).toImage());
    const QRect lowered = redBounds(stampText(path, QStringLiteral("12"), true).toImage());
    QVERIFY(!level.isNull());
    // The text is centred within 3 pixels across and 4 down of the picture's centre at (40, 20).
    QVERIFY(qAbs(level.center().x() - 40) <= 3);
    QVERIFY(qAbs(level.center().y() - 20) <= 4);
    // The lowered stamp is the same text moved exactly 3 pixels down.
    QCOMPARE(lowered, level.translated(0, 3));
}

void DrawingUtilitiesTest::stampTextOfMissingPictureIsNull()
{
    // A picture that cannot be loaded gives a null pixmap and no text.
    QVERIFY(stampText(QStringLiteral("/nonexistent/badge.png"), QStringLiteral("1"), false).isNull());
}

QTEST_MAIN(DrawingUtilitiesTest)
#include "tst_drawingutilities.moc"
