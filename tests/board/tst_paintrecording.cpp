/*
 * Checks a recording paint device against direct painting. The same drawing is painted straight
 * into an image, and also into a PaintRecording that is replayed through a painter carrying an
 * offset or zoom; the two results must match pixel for pixel. Further tests check which drawings
 * mark a recording as not replayable (pixmaps, text, pixmap-textured brushes and pens). The
 * changedArea tests expect a region covering every pixel that differs between the replays of two
 * recordings, or a false return when the change is more than moved outlines. The canvas and stroke
 * helpers are shared by all the tests.
 */
#include "board/PaintRecording.h"

#include <QLinearGradient>
#include <QPixmap>
#include <QtTest>

#include <cmath>
#include <functional>

using Drawing = std::function<void(QPainter&)>;
// Lets a std::function drawing be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Drawing)

namespace {

// The recordings and the canvases share this size, so recorded coordinates line up with the images
// they are replayed into.
const QSize canvasSize(160, 120);

QImage canvas()
{
    // Filled with a partly transparent colour (alpha 200), so opacity, composition modes and
    // antialiased edges blend against a destination that is neither empty nor opaque.
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 120, 60, 200));
    return image;
}

QPainterPath wavyStroke()
{
    // Zigzag of sharp turns. i = 1 gives (22, 30), i = 2 gives (34, 95), and so on up to i = 11 at
    // (142, 30), which exercises joins at steep angles.
    QPainterPath path(QPointF(10, 90));
    for (int i = 1; i < 12; ++i)
        path.lineTo(10 + 12 * i, i % 2 ? 30 : 95);
    return path;
}

} // namespace

class PaintRecordingTest : public QObject
{
    Q_OBJECT

private slots:
    void replayMatchesDirectPainting_data();
    void replayMatchesDirectPainting();
    void refusesWhatOnlyTheGuiThreadDraws_data();
    void refusesWhatOnlyTheGuiThreadDraws();
    void changedAreaHoldsEveryChangedPixel_data();
    void changedAreaHoldsEveryChangedPixel();
    void changedAreaUnknownBeyondGeometry_data();
    void changedAreaUnknownBeyondGeometry();
};

// Crosses the 8 drawings with the 3 origins, giving 24 rows. Each drawing targets one part of the
// painter state that replay must reproduce.
void PaintRecordingTest::replayMatchesDirectPainting_data()
{
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<QTransform>("origin");

    const QList<QPair<const char*, Drawing>> drawings {
        { "antialiased stroke, round joins",
            [](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(QColor(200, 20, 20), 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(wavyStroke());
            } },
        { "clip region replaced, then none",
            [](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(Qt::blue, 9));
                // A rectangle with a 20 x 20 hole punched in it, so the clip is not a single
                // rectangle.
                p.setClipRegion(QRegion(0, 0, 70, 120) - QRegion(20, 40, 20, 20));
                p.drawPath(wavyStroke());
                // ReplaceClip throws away the holed region; the fill may only reach the new
                // rectangle.
                p.setClipRegion(QRegion(90, 10, 40, 90), Qt::ReplaceClip);
                p.fillRect(QRectF(0, 0, 160, 120), QColor(250, 200, 0, 160));
                // With clipping off, the line must cross the whole canvas on replay too, not stay
                // inside the last clip.
                p.setClipping(false);
                p.drawLine(QLineF(0, 5, 160, 115));
            } },
        { "turned clip path intersected with a rectangle",
            [](QPainter& p) {
                p.translate(80, 60);
                p.rotate(30);
                QPainterPath ellipse;
                ellipse.addEllipse(QPointF(0, 0), 60, 30);
                // The clip path is set under the rotation, and the rectangle below is intersected
                // after a further scale, so the two clip parts sit in different coordinate
                // systems.
                p.setClipPath(ellipse);
                p.scale(1.5, 1.5);
                p.setClipRect(QRectF(-30, -40, 40, 80), Qt::IntersectClip);
                p.setRenderHint(QPainter::Antialiasing);
                p.setBrush(QColor(120, 0, 160));
                p.drawEllipse(QRectF(-40, -40, 80, 80));
            } },
        { "clip restored",
            [](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setClipRect(QRect(10, 10, 120, 100));
                // The translation and the narrower clip must end at restore(): the red fill stays
                // 30 pixels wide, and the frame drawn afterwards is clipped only by the first
                // rectangle.
                p.save();
                p.translate(30, 0);
                p.setClipRect(QRect(0, 0, 30, 120), Qt::IntersectClip);
                p.fillRect(QRect(0, 0, 160, 120), Qt::red);
                p.restore();
                p.setPen(QPen(Qt::black, 3));
                p.drawRect(QRectF(5.5, 5.5, 140, 100));
            } },
        { "opacity and composition modes",
            [](QPainter& p) {
                // Filled aliased under a fractional zoom, a rectangle takes a shortcut of the
                // image painter that a replayed one does not: its edges may round otherwise.
                p.setRenderHint(QPainter::Antialiasing);
                p.setOpacity(0.45);
                p.fillRect(QRect(10, 10, 100, 60), QColor(0, 0, 255));
                p.setCompositionMode(QPainter::CompositionMode_Multiply);
                p.setOpacity(1);
                p.fillRect(QRect(40, 30, 100, 60), QColor(255, 180, 0));
                // DestinationOut removes alpha from what lies underneath, including the canvas, so
                // the replay has to keep the mode as well as the shape.
                p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0, 200));
                p.drawEllipse(QPointF(80, 60), 25, 18);
            } },
        { "gradient, dashes on an opaque background",
            [](QPainter& p) {
                QLinearGradient gradient(0, 0, 160, 120);
                gradient.setColorAt(0, Qt::white);
                gradient.setColorAt(1, QColor(0, 0, 0, 80));
                // The brush origin offsets the gradient fill, so a replay that drops it shifts the
                // colours.
                p.setBrushOrigin(7, 3);
                p.fillRect(QRect(0, 0, 160, 60), gradient);
                // In opaque mode the gaps between dashes are painted in the background colour,
                // which adds yellow pixels the replay must reproduce.
                p.setBackgroundMode(Qt::OpaqueMode);
                p.setBackground(Qt::yellow);
                p.setPen(QPen(Qt::darkGreen, 4, Qt::DashDotLine));
                p.drawLine(QPointF(5, 100), QPointF(155, 70));
            } },
        { "every primitive",
            [](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(QColor(10, 10, 10), 2));
                p.setBrush(QColor(30, 160, 220, 180));
                p.drawRects(QVector<QRectF> { QRectF(3.5, 4.25, 30, 20), QRectF(40, 4, 12.5, 40) });
                p.drawRect(QRect(60, 5, 20, 20));
                p.drawLines(QVector<QLineF> { QLineF(0, 50, 80, 60), QLineF(90, 10, 150, 40) });
                p.drawLine(QLine(10, 110, 150, 100));
                p.drawEllipse(QRectF(90, 50, 50, 30.5));
                p.drawEllipse(QRect(5, 70, 30, 30));
                p.drawPoints(QPolygonF(QVector<QPointF> { QPointF(100, 100), QPointF(110.5, 104.5) }));
                p.drawPoint(QPoint(120, 110));
                const QPolygonF star(QVector<QPointF> {
                    QPointF(60, 70), QPointF(80, 115), QPointF(40, 85), QPointF(82, 85), QPointF(42, 115) });
                p.drawPolygon(star, Qt::OddEvenFill);
                p.translate(70, -30);
                p.drawPolygon(star, Qt::WindingFill);
                p.drawConvexPolygon(QPolygonF(QVector<QPointF> { QPointF(5, 80), QPointF(20, 75), QPointF(15, 95) }));
                p.drawPolyline(QPolygon(QVector<QPoint> { QPoint(0, 40), QPoint(20, 30), QPoint(30, 60) }));
            } },
        { "image, scaled and smoothed",
            [](QPainter& p) {
                QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
                for (int y = 0; y < 6; ++y) {
                    for (int x = 0; x < 8; ++x)
                        image.setPixel(x, y, qRgba(30 * x, 40 * y, 100, 255));
                }
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.rotate(8);
                p.drawImage(QRectF(20, 10, 100, 70), image, QRectF(1, 1, 6, 4));
            } },
    };
    // An identity origin, a pure vertical shift of -37, and a fractional 1.3 zoom with a
    // half-pixel move. In each case the replaying painter's transform has to compose with the
    // recorded one.
    const QList<QPair<const char*, QTransform>> origins {
        { "at the origin", QTransform() },
        { "shifted like a band", QTransform::fromTranslate(0, -37) },
        { "zoomed and moved", QTransform::fromScale(1.3, 1.3) * QTransform::fromTranslate(-11.5, 4) },
    };
    for (const auto& drawing : drawings) {
        for (const auto& origin : origins)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(drawing.first, origin.first)))
                << drawing.second << origin.second;
    }
}

// The recording is made with no transform and replayed under the origin, while the direct image
// gets the origin before drawing. Replay must therefore apply the recorded transforms and clips on
// top of the replaying painter's transform.
void PaintRecordingTest::replayMatchesDirectPainting()
{
    QFETCH(Drawing, drawing);
    QFETCH(QTransform, origin);

    QImage direct = canvas();
    {
        QPainter painter(&direct);
        painter.setTransform(origin);
        drawing(painter);
    }
    PaintRecording recording(canvasSize);
    {
        // The painter lives in its own scope, so it has ended before the recording is queried or
        // replayed.
        QPainter painter(&recording);
        drawing(painter);
    }
    QVERIFY(recording.isReplayable());
    QVERIFY(!recording.isEmpty());
    QImage replayed = canvas();
    {
        QPainter painter(&replayed);
        painter.setTransform(origin);
        recording.replay(&painter);
    }
    // Comparing QImage objects checks every pixel exactly, with no tolerance for rounding.
    QCOMPARE(replayed, direct);
}

// Five drawings rely on pixmaps or text and are expected to make the recording not replayable. The
// last row shows that paths and QImage drawing keep it replayable.
void PaintRecordingTest::refusesWhatOnlyTheGuiThreadDraws_data()
{
    QTest::addColumn<Drawing>("drawing");
    QTest::addColumn<bool>("replayable");

    QTest::newRow("pixmap") << Drawing([](QPainter& p) {
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        p.drawPixmap(0, 0, pixmap);
    }) << false;
    QTest::newRow("tiled pixmap") << Drawing([](QPainter& p) {
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        p.drawTiledPixmap(QRect(0, 0, 20, 20), pixmap);
    }) << false;
    QTest::newRow("text") << Drawing([](QPainter& p) { p.drawText(QPointF(10, 30), QStringLiteral("Ab")); }) << false;
    QTest::newRow("texture brush") << Drawing([](QPainter& p) {
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        p.fillRect(QRect(0, 0, 20, 20), QBrush(pixmap));
    }) << false;
    QTest::newRow("texture pen") << Drawing([](QPainter& p) {
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        p.setPen(QPen(QBrush(pixmap), 6));
        p.drawLine(0, 0, 50, 50);
    }) << false;
    QTest::newRow("a path and an image") << Drawing([](QPainter& p) {
        p.drawPath(wavyStroke());
        p.drawImage(QPoint(3, 3), QImage(5, 5, QImage::Format_ARGB32_Premultiplied));
    }) << true;
}

void PaintRecordingTest::refusesWhatOnlyTheGuiThreadDraws()
{
    QFETCH(Drawing, drawing);
    QFETCH(bool, replayable);
    PaintRecording recording(canvasSize);
    QPainter painter(&recording);
    drawing(painter);
    // Ended explicitly because the painter is not scoped, and the recording is read right after.
    painter.end();
    QCOMPARE(recording.isReplayable(), replayable);
}

namespace {

// A drawing of the figure spanned from (40, 30) to `end`, in a big canvas's coordinates.
using Figure = std::function<void(QPainter&, const QPointF& end)>;

// The painter ends when this returns, so the recording is complete once the caller gets control
// back.
void record(PaintRecording* recording, const Figure& figure, const QPointF& end)
{
    QPainter painter(recording);
    painter.setRenderHint(QPainter::Antialiasing);
    figure(painter, end);
}

// 520 x 400 matches the recordings made in changedAreaHoldsEveryChangedPixel, and the opaque
// off-white fill gives every changed pixel a visible difference.
QImage replayed(const PaintRecording& recording)
{
    QImage image(520, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 240));
    QPainter painter(&image);
    recording.replay(&painter);
    return image;
}

// Ten points alternate between the full radius and 0.38 of it, starting straight up (angle -pi/2)
// and stepping 36 degrees. For end (460, 300) the centre is (250, 165), the radii are (210, 135)
// and the first point is (250, 30).
QPainterPath starPath(const QPointF& end)
{
    const QPointF centre = (QPointF(40, 30) + end) / 2;
    const QPointF radius = (end - QPointF(40, 30)) / 2;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double reach = i % 2 ? 0.38 : 1.0;
        const QPointF point(
            centre.x() + radius.x() * reach * std::cos(angle), centre.y() + radius.y() * reach * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

} // namespace

// Declared after the anonymous namespace so the Figure alias can be used as a data column.
Q_DECLARE_METATYPE(Figure)

void PaintRecordingTest::changedAreaHoldsEveryChangedPixel_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<QPointF>("before");
    QTest::addColumn<QPointF>("after");
    // The share of the figure's bounds the area may take: a band along the outlines.
    QTest::addColumn<double>("atMost");

    // The side is the larger extent, so the circle grows whichever coordinate of end moves. For
    // (460, 300) the side is max(420, 270) = 420.
    const Figure filledCircle = [](QPainter& p, const QPointF& end) {
        p.setPen(QPen(QColor(20, 60, 200), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(20, 60, 200, 160));
        const double side = std::max(end.x() - 40, end.y() - 30);
        p.drawEllipse(QRectF(40, 30, side, side));
    };
    const Figure star = [](QPainter& p, const QPointF& end) {
        p.setPen(QPen(QColor(200, 30, 30, 200), 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(QColor(200, 200, 30, 120));
        p.drawPath(starPath(end));
    };
    const Figure wave = [](QPainter& p, const QPointF& end) {
        p.setPen(QPen(QColor(20, 20, 20), 3));
        QPainterPath path(QPointF(40, 30));
        // Sixty steps from (40, 30) toward end, each pushed 6 to the right or left in turn. For
        // end (460, 300) a step is (7, 4.5).
        const QPointF step = (end - QPointF(40, 30)) / 60;
        for (int i = 1; i <= 60; ++i)
            path.lineTo(QPointF(40, 30) + step * i + QPointF(i % 2 ? 6 : -6, 0));
        p.drawPath(path);
    };
    // Drawn under a translate, rotate and scale, so the changed area has to be mapped through a
    // turned transform.
    const Figure turnedRectangle = [](QPainter& p, const QPointF& end) {
        p.translate(260, 40);
        p.rotate(30);
        p.scale(0.8, 0.8);
        p.setPen(QPen(Qt::darkGreen, 5));
        p.setBrush(QColor(30, 200, 30, 90));
        p.drawRect(QRectF(QPointF(0, 0), end - QPointF(40, 30)));
    };
    const Figure crossedPolygon = [](QPainter& p, const QPointF& end) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 30, 160, 200));
        // In this order the vertices cross each other, forming a bow-tie whose fill depends on the
        // odd-even rule.
        const QPointF points[] = { { 40, 30 }, end, { end.x(), 30 }, { 40, end.y() } };
        p.drawPolygon(points, 4, Qt::OddEvenFill);
    };
    const Figure lines = [](QPainter& p, const QPointF& end) {
        p.setPen(QPen(Qt::black, 2, Qt::DashLine));
        p.drawLine(QLineF(QPointF(40, 30), end));
        p.drawLine(QLineF(QPointF(40, end.y()), QPointF(end.x(), 30)));
    };

    // The last column bounds how much of its own bounding box the area may cover, so an area that
    // is simply the whole box fails the small changes. Only "nothing changed" uses 0, which
    // selects the branch expecting no differences and an empty area.
    QTest::newRow("circle grown a little") << filledCircle << QPointF(460, 300) << QPointF(472, 308) << 0.5;
    QTest::newRow("circle grown far past its outline") << filledCircle << QPointF(200, 150) << QPointF(472, 360) << 1.0;
    QTest::newRow("star grown, miter joins") << star << QPointF(460, 300) << QPointF(472, 308) << 0.75;
    QTest::newRow("wave line turned a little") << wave << QPointF(460, 300) << QPointF(472, 308) << 0.45;
    QTest::newRow("rectangle on a turned painter") << turnedRectangle << QPointF(300, 200) << QPointF(312, 208) << 0.7;
    QTest::newRow("self-crossing polygon, odd-even") << crossedPolygon << QPointF(460, 300) << QPointF(440, 330) << 0.8;
    QTest::newRow("dashed lines") << lines << QPointF(460, 300) << QPointF(472, 308) << 0.6;
    QTest::newRow("nothing changed") << filledCircle << QPointF(460, 300) << QPointF(460, 300) << 0.0;
}

// Both recordings are replayed and compared pixel by pixel. Every differing pixel must lie inside
// the reported area, and the area must stay within its coverage limit.
void PaintRecordingTest::changedAreaHoldsEveryChangedPixel()
{
    QFETCH(Figure, figure);
    QFETCH(QPointF, before);
    QFETCH(QPointF, after);
    QFETCH(double, atMost);

    PaintRecording first(QSize(520, 400));
    PaintRecording second(QSize(520, 400));
    record(&first, figure, before);
    record(&second, figure, after);
    QRegion area;
    QVERIFY(PaintRecording::changedArea(first, second, &area));

    const QImage a = replayed(first);
    const QImage b = replayed(second);
    int changed = 0;
    QRect changedBounds;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            ++changed;
            changedBounds |= QRect(x, y, 1, 1);
            QVERIFY2(area.contains(QPoint(x, y)), qPrintable(QStringLiteral("(%1, %2) changed outside").arg(x).arg(y)));
        }
    }
    if (atMost == 0) {
        QCOMPARE(changed, 0);
        QVERIFY(area.isEmpty());
        return;
    }
    QVERIFY(changed > 0);
    double covered = 0;
    // A QRegion's rectangles do not overlap, so summing them gives the covered area. With atMost
    // 0.5 and bounds of 100 x 80, the limit is 4000 pixels.
    for (const QRect& rect : area)
        covered += double(rect.width()) * rect.height();
    const QRect bounds = area.boundingRect();
    QVERIFY2(covered <= atMost * bounds.width() * bounds.height(),
        qPrintable(
            QStringLiteral("the area takes %1 of its bounds").arg(covered / (bounds.width() * bounds.height()))));
}

// Each pair keeps the same kind of drawing but changes something other than moved outlines: the
// gradient span, the pen width, the number of shapes, a hairline, or an image's pixels.
void PaintRecordingTest::changedAreaUnknownBeyondGeometry_data()
{
    QTest::addColumn<Drawing>("before");
    QTest::addColumn<Drawing>("after");

    // Builds a drawing of count ellipses, each 20 to the right of the one before, with the given
    // pen and brush.
    const auto circle = [](const QBrush& brush, const QPen& pen, int count) {
        return Drawing([brush, pen, count](QPainter& p) {
            p.setPen(pen);
            p.setBrush(brush);
            for (int i = 0; i < count; ++i)
                p.drawEllipse(QRectF(10 + 20 * i, 10, 100, 80));
        });
    };
    // The two gradients differ only in span, 100 against 160, so the geometry is identical while
    // the colours across the fill change.
    QLinearGradient narrow(0, 0, 100, 0);
    narrow.setColorAt(0, Qt::red);
    narrow.setColorAt(1, Qt::blue);
    QLinearGradient wide(0, 0, 160, 0);
    wide.setColorAt(0, Qt::red);
    wide.setColorAt(1, Qt::blue);
    const QPen pen(Qt::black, 3);
    QTest::newRow("gradient spread anew") << circle(narrow, pen, 1) << circle(wide, pen, 1);
    QTest::newRow("wider pen") << circle(Qt::red, pen, 1) << circle(Qt::red, QPen(Qt::black, 5), 1);
    QTest::newRow("one more shape") << circle(Qt::red, pen, 1) << circle(Qt::red, pen, 2);
    QTest::newRow("hairline moved") << Drawing([](QPainter& p) {
        // Width 0 gives a cosmetic one-pixel line whose thickness does not follow the transform.
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(0, 0, 50, 50);
    }) << Drawing([](QPainter& p) {
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(0, 0, 60, 50);
    });
    QImage one(8, 8, QImage::Format_RGB32);
    one.fill(Qt::red);
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(Qt::blue);
    QTest::newRow("other image") << Drawing([one](QPainter& p) { p.drawImage(0, 0, one); })
                                 << Drawing([other](QPainter& p) { p.drawImage(0, 0, other); });
}

void PaintRecordingTest::changedAreaUnknownBeyondGeometry()
{
    QFETCH(Drawing, before);
    QFETCH(Drawing, after);

    PaintRecording first(canvasSize);
    PaintRecording second(canvasSize);
    {
        QPainter painter(&first);
        before(painter);
    }
    {
        QPainter painter(&second);
        after(painter);
    }
    // Only the return value is checked; the area starts non-empty, and its content afterwards is
    // not examined.
    QRegion area(0, 0, 5, 5);
    QVERIFY(!PaintRecording::changedArea(first, second, &area));
}

// Creates the application object that pixmaps and text need, then runs every private slot.
QTEST_MAIN(PaintRecordingTest)
#include "tst_paintrecording.moc"
