// Plane and solid figures, painted into images and sampled where their geometry puts edges.
#include "FigureRender.h"
#include "board/figures/IBallFigureElement.h"
#include "board/figures/ICircleFigureElement.h"
#include "board/figures/IConeFigureElement.h"
#include "board/figures/ICubeFigureElement.h"
#include "board/figures/ICylinderFigureElement.h"
#include "board/figures/IEllipseFigureElement.h"
#include "board/figures/IHemisphereFigureElement.h"
#include "board/figures/IIsoscelesTriangleFigureElement.h"
#include "board/figures/IParallelQuadrilateralFigureElement.h"
#include "board/figures/IRectangleFigureElement.h"
#include "board/figures/IStarFigureElement.h"
#include "board/figures/ITriangularPyramidFigureElement.h"
#include "board/figures/IVerticsPolygonFigureElement.h"

#include <QtTest>

#include <cmath>

namespace {

// Returns the pixel with its alpha, so transparent pixels can be told apart from painted ones.
QColor colorAt(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

// The thresholds accept a slightly antialiased red but reject the black pen and any partly
// transparent pixel.
bool isRed(const QColor& color)
{
    return color.alpha() == 255 && color.red() > 200 && color.green() < 50 && color.blue() < 50;
}

} // namespace

class tst_ShapeFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void circleDraggedUp()
    {
        ICircleFigureElement circle;
        outlineOnly(&circle);
        // Dragging up gives a negative height. The radius comes from the width, 30 / 2 = 15, and
        // the height becomes -30, taking the width's size with the drag's sign and setting only
        // the Y flip.
        circle.setGeometry(QRectF(10, 10, 30, -10));
        QCOMPARE(circle.radius(), 15.0);
        QVERIFY(circle.isFlippedY());
        QVERIFY(!circle.isFlippedX());
        QCOMPARE(circle.geometry(), QRectF(10, 10, 30, -30));
        // The box (0, -30, 30, 30) plus one unit of margin on each side.
        QCOMPARE(circle.boundingRect(), QRectF(-1, -31, 32, 32));
        // Drawn in (0, -30, 30, 30) from (10, 10): scene (10, -20) to (40, 10).
        const QImage image = renderFigure(&circle, QSize(50, 50), QPointF(0, -30));
        QVERIFY(isInked(image, 25, 10)); // top, scene y -20
        QVERIFY(isInked(image, 25, 39)); // bottom, scene y 9
        QVERIFY(isInked(image, 10, 25)); // left, scene x 10
        QVERIFY(!isInked(image, 25, 25)); // centre
        QVERIFY(!isInked(image, 25, 42)); // below the press point
    }

    void circleOfOddSize()
    {
        ICircleFigureElement circle;
        // The radius keeps the exact half of 5, while the geometry size is expected to come out as
        // 4 by 4; the centre stays at 2.5.
        circle.setGeometry(QRectF(0, 0, 5, 5));
        QCOMPARE(circle.radius(), 2.5);
        QCOMPARE(circle.geometry().size(), QSizeF(4, 4));
        QCOMPARE(circle.center(), QPointF(2.5, 2.5));
    }

    void ellipseOfSignedRadii()
    {
        IEllipseFigureElement ellipse;
        ellipse.setGeometry(QRectF(50, 50, -40, 20));
        // The radius keeps the sign of a leftward drag, -40 / 2 = -20, and the geometry is stored
        // unchanged.
        QCOMPARE(ellipse.radiusX(), -20.0);
        QCOMPARE(ellipse.geometry(), QRectF(50, 50, -40, 20));
        // The bounding rectangle is normalised to positive size. A pen width of 2 widens it by
        // half the pen, 1, on each side: -40 - 1 = -41 and 40 + 2 = 42.
        QCOMPARE(ellipse.boundingRect(), QRectF(-40, 0, 40, 20));
        ellipse.setPenWidth(2);
        QCOMPARE(ellipse.boundingRect(), QRectF(-41, -1, 42, 22));
    }

    void rectangleOfFractionalSize()
    {
        IRectangleFigureElement rectangle;
        rectangle.setPenColor(Qt::black);
        rectangle.setPenWidth(2);
        rectangle.setFillColor(Qt::red);
        rectangle.setGeometry(QRectF(0, 0, 10.6, 4.2));
        // Sizes 10.6 and 4.2 act as 10 and 4, so with a pen width of 2 the box is 12 by 6,
        // starting at -1.
        QCOMPARE(rectangle.boundingRect(), QRectF(-1, -1, 12, 6));
        // The offset of -5 puts scene coordinate c at image pixel 5 + c in both directions.
        const QImage image = renderFigure(&rectangle, QSize(20, 20), QPointF(-5, -5));
        QVERIFY(isRed(colorAt(image, 5 + 5, 5 + 2)));
        // The right edge at x 10, not 10.6; nothing beyond the pen.
        QCOMPARE(colorAt(image, 5 + 10, 5 + 2), QColor(Qt::black));
        QVERIFY(!isInked(image, 5 + 12, 5 + 2));
        QVERIFY(!isInked(image, 5 + 5, 5 + 6));
    }

    void isoscelesTriangleApex()
    {
        IIsoscelesTriangleFigureElement triangle;
        outlineOnly(&triangle);
        // A width of 7 with integer division puts the apex at 3 rather than 3.5.
        triangle.setGeometry(QRectF(0, 0, 7, 40));
        const QImage image = renderFigure(&triangle, QSize(20, 50), QPointF(-5, -5));
        // Apex at x 3 (7 div 2) on the top row.
        QVERIFY(isInked(image, 5 + 3, 5));
        // The top-right corner of the geometry stays empty, because only the apex touches the top
        // row.
        QVERIFY(!isInked(image, 5 + 7, 5 + 1));
    }

    void parallelogramCorners()
    {
        IParallelQuadrilateralFigureElement figure;
        outlineOnly(&figure);
        figure.setGeometry(QRectF(0, 0, 90, 30));
        const QImage image = renderFigure(&figure, QSize(110, 50), QPointF(-10, -10));
        // With a width of 90, the top side spans 0 to 60 and the bottom side spans 30 to 90.
        QVERIFY(isInked(image, 10 + 30, 10)); // top side runs to 2/3 of 90
        QVERIFY(!isInked(image, 10 + 80, 10)); // and not beyond
        QVERIFY(isInked(image, 10 + 60, 10 + 30)); // bottom side from 1/3
        QVERIFY(!isInked(image, 10 + 10, 10 + 30));
    }

    void hexagonInscribed()
    {
        IVerticsPolygonFigureElement hexagon(6);
        // With six vertices, figureType reports 21.
        QCOMPARE(hexagon.figureType(), 21);
        hexagon.setStartPoint(QPointF(0, 0));
        hexagon.setEndPoint(QPointF(40, 100));
        // The circle fits the shorter side of the drag, 40, giving radius 20 centred at (20, 20)
        // despite the height of 100.
        QCOMPARE(hexagon.center(), QPointF(20, 20));
        QCOMPARE(hexagon.radius(), 20.0);
        const QPointF vertex0 = hexagon.vertexPath().elementAt(0);
        QVERIFY(std::abs(vertex0.x() - 10) < 1e-9);
        // Vertex 0 lies at 120 degrees on the circle, so x = 20 - 20 cos 60° = 10 and y = 20 - 20
        // sin 60°.
        QVERIFY(std::abs(vertex0.y() - (20 - 20 * std::sin(M_PI / 3))) < 1e-9);
        // Six vertices plus a closing element equal to vertex 0 make 7 elements.
        QCOMPARE(hexagon.vertexPath().elementCount(), 7);
        QCOMPARE(QPointF(hexagon.vertexPath().elementAt(6)), vertex0);
        QCOMPARE(hexagon.circumcircleTopLeft(), QPointF(0, 0));

        hexagon.setFillColor(Qt::red);
        hexagon.setPenColor(Qt::black);
        const QImage image = renderFigure(&hexagon, QSize(50, 50), QPointF(-5, -5));
        // The centre of the hexagon at scene (20, 20) maps to image pixel (25, 25) and is filled
        // red.
        QVERIFY(isRed(colorAt(image, 25, 25)));
        QVERIFY(!isInked(image, 25, 5 + 45));
    }

    void polygonVertexCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("type");
        QTest::addColumn<QPointF>("vertex0");
        // Vertex 0 of odd counts is at the top.
        QTest::newRow("triangle") << 3 << 19 << QPointF(50, 0);
        QTest::newRow("pentagon") << 5 << 20 << QPointF(50, 0);
        // Vertex 0 of the octagon lies 45 degrees up and to the left of the centre (50, 50) at
        // radius 50.
        QTest::newRow("octagon") << 8 << 22 << QPointF(50 - 50 * std::cos(M_PI / 4), 50 - 50 * std::sin(M_PI / 4));
    }
    void polygonVertexCounts()
    {
        QFETCH(int, count);
        QFETCH(int, type);
        QFETCH(QPointF, vertex0);
        IVerticsPolygonFigureElement polygon(count);
        QCOMPARE(polygon.figureType(), type);
        polygon.setStartPoint(QPointF(0, 0));
        polygon.setEndPoint(QPointF(100, 100));
        // Compared by distance rather than exact equality, because the vertices come from
        // trigonometry.
        QVERIFY(QLineF(polygon.vertexPath().elementAt(0), vertex0).length() < 1e-9);
        QCOMPARE(polygon.vertexPath().elementCount(), count + 1);
    }

    void polygonOfNoSize()
    {
        IVerticsPolygonFigureElement polygon(5);
        polygon.setStartPoint(QPointF(7, 8));
        polygon.setEndPoint(QPointF(7, 8));
        // Start and end points are equal, so the radius is 0 and every vertex, the closing one
        // included, collapses onto (7, 8).
        QCOMPARE(polygon.radius(), 0.0);
        for (int i = 0; i < polygon.vertexPath().elementCount(); ++i)
            QCOMPARE(QPointF(polygon.vertexPath().elementAt(i)), QPointF(7, 8));
    }

    void starFillsItsRectangle()
    {
        // For 80 by 60 with 5 points, the points touch all four sides exactly, with the first at
        // the top centre (40, 0).
        const QList<QPointF> points = IStarFigureElement::starPoints(80, 60, 5);
        QCOMPARE(points.size(), 5);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const QPointF& p : points) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        QCOMPARE(minX, 0.0);
        QCOMPARE(maxX, 80.0);
        QCOMPARE(minY, 0.0);
        QCOMPARE(maxY, 60.0);
        QCOMPARE(points.first(), QPointF(40, 0));
        // A point count of 0 yields no points at all.
        QVERIFY(IStarFigureElement::starPoints(10, 10, 0).isEmpty());

        IStarFigureElement star;
        outlineOnly(&star);
        star.setGeometry(QRectF(0, 0, 80, 60));
        const QImage image = renderFigure(&star, QSize(100, 80), QPointF(-10, -10));
        QVERIFY(isInked(image, 10 + 40, 10)); // top point
        // Drawn as an outline only, the centre stays empty and no rectangle is drawn around the
        // star.
        QVERIFY(!isInked(image, 10 + 40, 10 + 30)); // hollow centre
        QVERIFY(!isInked(image, 10 + 5, 10 + 5)); // no rectangle corner
    }

    void degenerateStar_data()
    {
        QTest::addColumn<QRectF>("geometry");
        QTest::addColumn<QPoint>("onSegment");
        // Each row is a drag with zero or negative extent. The star must then have finite points
        // and draw as a single segment through onSegment.
        QTest::newRow("vertical drag") << QRectF(0, 0, 0, 50) << QPoint(0, 25);
        QTest::newRow("horizontal drag") << QRectF(0, 0, 60, 0) << QPoint(30, 0);
        // A width of 0.6 behaves as 0, so the segment lies on x 0.
        QTest::newRow("under a pixel wide") << QRectF(0, 0, 0.6, 40) << QPoint(0, 20);
        QTest::newRow("dragged up") << QRectF(0, 0, 0, -30) << QPoint(0, -15);
    }
    void degenerateStar()
    {
        QFETCH(QRectF, geometry);
        QFETCH(QPoint, onSegment);
        const QList<QPointF> points = IStarFigureElement::starPoints(geometry.width(), geometry.height(), 5);
        for (const QPointF& p : points)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));

        IStarFigureElement star;
        outlineOnly(&star);
        star.setGeometry(geometry);
        // The offset (-20, -50) maps scene (x, y) to pixel (20 + x, 50 + y); for the upward drag,
        // y -15 lands on row 35.
        const QImage image = renderFigure(&star, QSize(100, 100), QPointF(-20, -50));
        QVERIFY(isInked(image, 20 + onSegment.x(), 50 + onSegment.y()));
        // A pixel 10 to the right of and below the segment must stay blank, so only the line
        // itself is drawn.
        QVERIFY(!isInked(image, 20 + onSegment.x() + 10, 50 + onSegment.y() + 10));
    }

    void cubeHiddenCorner()
    {
        ICubeFigureElement cube;
        outlineOnly(&cube);
        cube.setGeometry(QRectF(0, 0, 90, 60));
        const QImage image = renderFigure(&cube, QSize(110, 80), QPointF(-10, -10));
        const QPoint o(10, 10);
        // Front face (0, 20) to (60, 60): solid edges.
        QCOMPARE(inkedShare(image, o + QPoint(0, 20), o + QPoint(0, 60)), 1.0);
        QCOMPARE(inkedShare(image, o + QPoint(0, 60), o + QPoint(60, 60)), 1.0);
        QCOMPARE(inkedShare(image, o + QPoint(60, 20), o + QPoint(60, 60)), 1.0);
        // The three edges of the hidden corner (30, 40) are dashed.
        for (const QPoint& end : { QPoint(30, 0), QPoint(90, 40), QPoint(0, 60) }) {
            // A share strictly between 0.3 and 0.9 separates a dashed edge from a solid one at 1.0
            // and from an absent one near 0.
            const double share = inkedShare(image, o + QPoint(30, 40), o + end);
            QVERIFY2(share > 0.3 && share < 0.9, qPrintable(QString::number(share)));
        }
        // The hidden corner itself is still inked where the dashed edges meet.
        QVERIFY(isInked(image, o.x() + 30, o.y() + 40));
    }

    void cylinderEllipses()
    {
        ICylinderFigureElement cylinder;
        outlineOnly(&cylinder);
        cylinder.setGeometry(QRectF(0, 0, 60, 70));
        const QImage image = renderFigure(&cylinder, QSize(80, 90), QPointF(-10, -10));
        // Column 40 is the horizontal centre, 30 in the scene plus the offset of 10.
        const int mid = 10 + 30;
        // Top ellipse 20 high centred 10 below the top, whole and solid.
        QVERIFY(isInked(image, mid, 10 + 0));
        QVERIFY(isInked(image, mid, 10 + 20));
        QVERIFY(!isInked(image, mid, 10 + 10));
        // Bottom ellipse centred 60 below the top: front half solid at 70.
        QVERIFY(isInked(image, mid, 10 + 70));
        // The centre of the bottom ellipse is empty; its front half is drawn 10 below that centre,
        // at 70.
        QVERIFY(!isInked(image, mid, 10 + 60));
        // Solid sides between the ellipses.
        QCOMPARE(inkedShare(image, QPoint(10, 10 + 15), QPoint(10, 10 + 55)), 1.0);
        QCOMPARE(inkedShare(image, QPoint(70, 10 + 15), QPoint(70, 10 + 55)), 1.0);
    }

    void coneAxes()
    {
        IConeFigureElement cone;
        outlineOnly(&cone);
        cone.setGeometry(QRectF(0, 0, 60, 84));
        const QImage bare = renderFigure(&cone, QSize(80, 100), QPointF(-10, -10));
        // Without axes, the inside of the cone stays blank.
        QVERIFY(!isInked(bare, 10 + 30, 10 + 40));
        cone.setAxesVisible(true);
        const QImage withAxes = renderFigure(&cone, QSize(80, 100), QPointF(-10, -10));
        // The vertical axis from the apex down to y 70 (five sixths of 84).
        QVERIFY(inkedShare(withAxes, QPoint(10 + 30, 10 + 5), QPoint(10 + 30, 10 + 65)) > 0.4);
        // The horizontal axis at y 70 is sampled over the left half. Thresholds of 0.4 rather than
        // 1.0 leave room for dashed axes.
        QVERIFY(inkedShare(withAxes, QPoint(10 + 5, 10 + 70), QPoint(10 + 25, 10 + 70)) > 0.4);
    }

    void ballIsRed_data()
    {
        QTest::addColumn<QColor>("fill");
        // The rows show the ball ends up red whether the fill is blue or fully transparent.
        QTest::newRow("blue fill") << QColor(Qt::blue);
        QTest::newRow("transparent fill") << QColor(0, 0, 0, 0);
    }
    void ballIsRed()
    {
        QFETCH(QColor, fill);
        IBallFigureElement ball;
        ball.setPenColor(Qt::black);
        ball.setPenWidth(2);
        ball.setFillColor(fill);
        ball.setGeometry(QRectF(0, 0, 40, 10));
        // The height follows the width, 40 rather than 10, and the pen width of 2 adds 1 on each
        // side: 42 by 42 from -1.
        QCOMPARE(ball.boundingRect(), QRectF(-1, -1, 42, 42));
        const QImage image = renderFigure(&ball, QSize(60, 60), QPointF(-10, -10));
        QVERIFY(isRed(colorAt(image, 10 + 20, 10 + 8)));
        QVERIFY(isRed(colorAt(image, 10 + 20, 10 + 32)));
        // The corner pixel (2, 2) lies outside the circle, so it stays unpainted.
        QVERIFY(!isInked(image, 10 + 2, 10 + 2));
    }

    void hemisphereBase()
    {
        IHemisphereFigureElement hemisphere;
        outlineOnly(&hemisphere);
        hemisphere.setGeometry(QRectF(0, 0, 80, 100));
        const QImage image = renderFigure(&hemisphere, QSize(100, 120), QPointF(-10, -10));
        const int mid = 10 + 40;
        QVERIFY(isInked(image, mid, 10 + 0)); // dome top
        // The base is sampled on the centre column: its front half is solid at 62 and the space
        // between its halves, at 49, is empty.
        QVERIFY(isInked(image, mid, 10 + 62)); // base front half, solid (37 + 25)
        QVERIFY(!isInked(image, mid, 10 + 49)); // between the base's halves
        QVERIFY(!isInked(image, mid, 10 + 70)); // nothing below the base
    }

    void pyramidKeepsFractions()
    {
        ITriangularPyramidFigureElement pyramid;
        outlineOnly(&pyramid);
        pyramid.setGeometry(QRectF(0, 0, 10.5, 9));
        // Unlike the rectangle, the size 10.5 is kept: 10.5 + 2 = 12.5 wide and 9 + 2 = 11 high.
        QCOMPARE(pyramid.boundingRect(), QRectF(-1, -1, 12.5, 11));
        pyramid.setGeometry(QRectF(0, 0, 90, 60));
        const QImage image = renderFigure(&pyramid, QSize(110, 80), QPointF(-10, -10));
        QVERIFY(isInked(image, 10 + 45, 10 + 1));
        // The hidden corner at (45, 40), reached by dashed edges.
        const double share = inkedShare(image, QPoint(10 + 45, 10 + 40), QPoint(10 + 45, 10 + 5));
        QVERIFY2(share > 0.3 && share < 0.9, qPrintable(QString::number(share)));
    }

    void solidsOfNoSizeDrawNothing()
    {
        ICubeFigureElement cube;
        outlineOnly(&cube);
        cube.setGeometry(QRectF(5, 5, 0, 0));
        // With the default offset, every pixel of the 20 by 20 image is checked and must be blank.
        const QImage image = renderFigure(&cube, QSize(20, 20));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                QVERIFY(!isInked(image, x, y));
    }
};

QTEST_MAIN(tst_ShapeFigures)
#include "tst_shapefigures.moc"
