/*
 * Drives the pencil tool on a BoardFixture board, either with viewport mouse events or with
 * IDeviceEvents sent straight to the mode manager. The tests then inspect the resulting
 * IInkElements, their segments, the segments still loose while a stroke is in progress, the
 * grabbed viewport image and the tool's cursor. A press and each move add a loose segment that
 * lies above the other elements. Releasing, or switching tool mid-stroke, gathers that device's
 * loose segments into one ink element added to the slide. Width is set in screen pixels and stored
 * in scene units, so zoom changes it.
 */
#include "InkRender.h"
#include "InkStrokes.h"
#include "InkTools.h"

#include "board/DrawingUtilities.h"
#include "board/IBoardState.h"
#include "board/IPencilMode.h"
#include "board/ModeType.h"

#include <QSignalSpy>
#include <QtTest>

// QSignalSpy needs the argument types of sgElementsAddedEvent known to the meta-type system;
// initTestCase registers the list type for the same reason.
Q_DECLARE_METATYPE(IElement*)

using namespace ink;

namespace {

IPencilMode* pencilOf(const BoardFixture& f)
{
    return f.board->modeManager()->modes().pencil;
}

// The colour and thickness are set before the tool is activated, because the tool's own cursor
// takes its tint when it comes up.
void usePencil(BoardFixture& f, const QColor& colour, int thickness)
{
    f.board->boardState()->setInkColor(colour);
    f.board->boardState()->setInkThickness(thickness);
    useTool(f, pencilOf(f));
}

// A stroke through viewport points, so that it looks the same on screen at any view.
void strokeOnScreen(BoardFixture& f, const QList<QPoint>& points)
{
    // Moves carry no buttons, and the release reports the left button with none left held, as a
    // real drag would.
    f.mouse(QEvent::MouseButtonPress, points.first());
    for (int i = 1; i < points.size(); ++i)
        f.mouse(QEvent::MouseMove, points.at(i), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// Matches the test red (220, 30, 30) drawn over white: a strong red with little green. Background
// white fails because its green is 255.
bool isInk(const QColor& seen)
{
    return seen.red() > 150 && seen.green() < 110;
}

// The ink pixels across a horizontal stroke at column x around row y.
int inkRunAcross(const QImage& screen, int x, int y)
{
    // Scans the 61 rows from y - 30 to y + 30 in one column and counts how many are ink.
    int run = 0;
    for (int row = y - 30; row <= y + 30; ++row)
        run += isInk(screen.pixelColor(x, row)) ? 1 : 0;
    return run;
}

// Circular hue distance, for example 350 and 10 give d = 340 and a result of min(340, 20) = 20.
int hueDistance(int a, int b)
{
    const int d = qAbs(a - b) % 360;
    return qMin(d, 360 - d);
}

// The mean hue of the strongly coloured pixels of a cursor picture.
int cursorHue(const QCursor& cursor)
{
    const QImage picture = cursor.pixmap().toImage();
    double x = 0;
    double y = 0;
    for (int row = 0; row < picture.height(); ++row) {
        for (int column = 0; column < picture.width(); ++column) {
            const QColor c = picture.pixelColor(column, row);
            if (c.alpha() < 200 || c.hslSaturation() < 100)
                continue;
            x += std::cos(c.hslHue() * M_PI / 180);
            y += std::sin(c.hslHue() * M_PI / 180);
        }
    }
    const int hue = int(std::round(std::atan2(y, x) * 180 / M_PI));
    // atan2 gives -180..180 degrees; adding 360 before the modulo maps that to 0..359, for example
    // -90 becomes 270.
    return (hue + 360) % 360;
}

const QColor red(220, 30, 30);

} // namespace

class InkPencilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pressAloneMakesADisc();
    void strokeBecomesOneElement();
    void widthKeepsItsScreenSize_data();
    void widthKeepsItsScreenSize();
    void twoDevicesDrawTwoElements();
    void translucentJointsAreNoDarker();
    void cursorFollowsTheInkColour();
    void switchMidStrokeLeavesOneElement();
    void secondPressOfTheSameDeviceStartsAfresh();
    void strokeShowsThroughTheAnnotationLayer();
    void inkIsEvenToTheEdgeOfAViewOfTheWholeScene();
};

void InkPencilTest::initTestCase()
{
    qRegisterMetaType<QList<IElement*>>();
}

// A press and release at one point gives a single zero-length segment, whose 12-wide capsule is a
// disc at that point.
void InkPencilTest::pressAloneMakesADisc()
{
    BoardFixture f;
    usePencil(f, red, 12);
    QSignalSpy added(f.slide, &ISlide::sgElementsAddedEvent);
    const QPointF at = f.board->mapToScene(f.pictureCentre());

    drag(f, { at });

    QCOMPARE(added.count(), 1);
    const QList<IInkElement*> inks = inkElements(f.slide);
    QCOMPARE(inks.size(), 1);
    QCOMPARE(inks.first()->kind(), 0);
    QCOMPARE(inks.first()->thickness(), 12.0);
    const QList<IPolygonInkElement*> segments = segmentsOf(inks.first());
    QCOMPARE(segments.size(), 1);
    QCOMPARE(segments.first()->polygon(), capsulePolygon(QLineF(at, at), 12));
    QCOMPARE(segments.first()->owner(), inks.first());
    QCOMPARE(segments.first()->color(), red);
    QVERIFY(!f.board->boardState()->isDrawing());
}

void InkPencilTest::strokeBecomesOneElement()
{
    BoardFixture f;
    usePencil(f, red, 6);
    const QPointF start = f.board->mapToScene(f.pictureCentre());
    const QList<QPointF> track { start, start + QPointF(40, 0), start + QPointF(80, 20), start + QPointF(120, 20) };

    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(track.at(0)));
    f.mouse(QEvent::MouseMove, f.viewPointOf(track.at(1)), Qt::NoButton);
    // While drawn, the segments lie loose above every element.
    QCOMPARE(looseSegments(f.slide), 2);
    for (QGraphicsItem* item : f.slide->items()) {
        if (item->type() == IElement::PolygonInkItem)
            QCOMPARE(item->zValue(), 5000.0);
    }
    QVERIFY(f.board->boardState()->isDrawing());
    QVERIFY(f.slide->elements().isEmpty());
    f.mouse(QEvent::MouseMove, f.viewPointOf(track.at(2)), Qt::NoButton);
    f.mouse(QEvent::MouseMove, f.viewPointOf(track.at(3)), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(track.at(3)), Qt::LeftButton, Qt::NoButton);

    QCOMPARE(looseSegments(f.slide), 0);
    const QList<IInkElement*> inks = inkElements(f.slide);
    QCOMPARE(inks.size(), 1);
    QStringList lines;
    for (const IPolygonInkElement* segment : segmentsOf(inks.first()))
        lines << QStringLiteral("%1,%2>%3,%4")
                     .arg(segment->line().x1() - start.x())
                     .arg(segment->line().y1() - start.y())
                     .arg(segment->line().x2() - start.x())
                     .arg(segment->line().y2() - start.y());
    // The first entry is the zero-length segment from the press; each move then adds one segment
    // from the previous point to the new one.
    QCOMPARE(lines, QStringList({ "0,0>0,0", "0,0>40,0", "40,0>80,20", "80,20>120,20" }));
    QCOMPARE(inks.first()->zOrder(), inks.first()->zValue());
}

// The pencil width is 10 screen pixels, so the scene width is 10 divided by the zoom. Rotation
// does not change it.
void InkPencilTest::widthKeepsItsScreenSize_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("turn");
    QTest::addColumn<double>("sceneWidth");

    QTest::newRow("plain view") << 1.0 << 0.0 << 10.0;
    QTest::newRow("zoom 2 halves the scene width") << 2.0 << 0.0 << 5.0;
    QTest::newRow("quarter turn") << 1.0 << 90.0 << 10.0;
    QTest::newRow("half turn") << 1.0 << 180.0 << 10.0;
    QTest::newRow("three quarters and zoom 2") << 2.0 << 270.0 << 5.0;
}

void InkPencilTest::widthKeepsItsScreenSize()
{
    QFETCH(double, zoom);
    QFETCH(double, turn);
    QFETCH(double, sceneWidth);

    BoardFixture f;
    if (zoom != 1.0)
        f.board->zoomBy(zoom);
    if (turn != 0.0)
        f.board->rotateBy(turn);
    usePencil(f, red, 10);
    const QPoint centre = f.pictureCentre();
    // The points are in viewport coordinates, so the stroke is horizontal on screen whatever the
    // view's rotation.
    strokeOnScreen(
        f, { centre - QPoint(150, 0), centre - QPoint(50, 0), centre + QPoint(50, 0), centre + QPoint(150, 0) });

    const QList<IInkElement*> inks = inkElements(f.slide);
    QCOMPARE(inks.size(), 1);
    QCOMPARE(inks.first()->thickness(), sceneWidth);
    for (const IPolygonInkElement* segment : segmentsOf(inks.first()))
        QCOMPARE(segment->width(), sceneWidth);
    const QImage screen = f.board->viewport()->grab().toImage();
    for (int dx : { -100, 0, 100 }) {
        // Measured at three columns along the stroke; each must show 10 ink pixels across, within
        // 2.
        const int run = inkRunAcross(screen, centre.x() + dx, centre.y());
        QVERIFY2(qAbs(run - 10) <= 2, qPrintable(QStringLiteral("%1 ink pixels across at %2").arg(run).arg(dx)));
    }
}

void InkPencilTest::twoDevicesDrawTwoElements()
{
    BoardFixture f;
    usePencil(f, red, 4);
    IModeManager* tools = f.board->modeManager();
    const QPointF a = f.board->mapToScene(f.pictureCentre()) - QPointF(0, 100);
    const QPointF b = a + QPointF(0, 200);
    // Builds a device event for the given scene point and routes it to press, move or release by
    // its type.
    const auto send = [&](const QPointF& p, QEvent::Type type, int device) {
        IDeviceEvent event = deviceEvent(f, p, type, device);
        if (type == QEvent::MouseButtonPress)
            tools->press(&event);
        else if (type == QEvent::MouseMove)
            tools->move(&event);
        else
            tools->release(&event);
    };
    send(a, QEvent::MouseButtonPress, 1);
    send(b, QEvent::MouseButtonPress, 2);
    send(a + QPointF(50, 0), QEvent::MouseMove, 1);
    send(b + QPointF(60, 0), QEvent::MouseMove, 2);
    send(a + QPointF(100, 0), QEvent::MouseMove, 1);
    // Releasing device 1 finishes only its stroke: one element, while device 2's press and move
    // segments stay loose.
    send(a + QPointF(100, 0), QEvent::MouseButtonRelease, 1);
    QCOMPARE(inkElements(f.slide).size(), 1);
    QCOMPARE(looseSegments(f.slide), 2);
    send(b + QPointF(60, 0), QEvent::MouseButtonRelease, 2);

    const QList<IInkElement*> inks = inkElements(f.slide);
    QCOMPARE(inks.size(), 2);
    // Device 1 gave a press and two moves, so three segments; device 2 gave a press and one move,
    // so two.
    QCOMPARE(segmentsOf(inks.at(0)).size(), 3);
    QCOMPARE(segmentsOf(inks.at(1)).size(), 2);
    // Every segment ends on its own device's track, so the interleaved points were not mixed
    // between strokes.
    for (const IPolygonInkElement* segment : segmentsOf(inks.at(0)))
        QVERIFY(qAbs(segment->line().y2() - a.y()) < 1);
    for (const IPolygonInkElement* segment : segmentsOf(inks.at(1)))
        QVERIFY(qAbs(segment->line().y2() - b.y()) < 1);
}

void InkPencilTest::translucentJointsAreNoDarker()
{
    BoardFixture f;
    const QColor glass(220, 30, 30, 120);
    usePencil(f, glass, 16);
    const QPoint c = f.pictureCentre();
    // A zigzag with joints at c and c + (80, 0).
    strokeOnScreen(f, { c - QPoint(80, 40), c, c + QPoint(40, -60), c + QPoint(80, 0), c + QPoint(160, 0) });
    const QImage screen = f.board->viewport()->grab().toImage();
    // A point on the last straight run, away from any joint, gives the colour of a single layer of
    // this ink; it is checked against a point off the stroke.
    const QColor once = screen.pixelColor(c + QPoint(120, 0));
    QVERIFY2(once != screen.pixelColor(c + QPoint(0, 200)), "the stroke was not drawn");
    // At each joint the overlapping caps must not darken the ink by more than 4 in red or green.
    for (const QPoint& joint : { c, c + QPoint(80, 0), c + QPoint(40, -60) }) {
        const QColor seen = screen.pixelColor(joint);
        QVERIFY2(qAbs(seen.red() - once.red()) <= 4 && qAbs(seen.green() - once.green()) <= 4,
            qPrintable(QStringLiteral("joint %1,%2 is %3, the stroke %4")
                           .arg(joint.x())
                           .arg(joint.y())
                           .arg(seen.name(), once.name())));
    }

    // Opaque ink keeps whole capsules.
    usePencil(f, red, 16);
    strokeOnScreen(f, { c + QPoint(0, 100), c + QPoint(80, 100), c + QPoint(120, 140) });
    const QList<IInkElement*> inks = inkElements(f.slide);
    QCOMPARE(inks.size(), 2);
    // Opaque segments are left as full 16-wide capsules, with no trimming at the joints.
    for (const IPolygonInkElement* segment : segmentsOf(inks.last()))
        QCOMPARE(segment->polygon(), capsulePolygon(segment->line(), 16));
}

void InkPencilTest::cursorFollowsTheInkColour()
{
    BoardFixture f;
    usePencil(f, QColor(20, 60, 200), 4);
    IPencilMode* pencil = pencilOf(f);
    QCOMPARE(pencil->cursor().hotSpot(), QPoint(4, 16));
    QVERIFY(hueDistance(cursorHue(pencil->cursor()), QColor(20, 60, 200).hslHue()) <= 8);
    QVERIFY(hueDistance(cursorHue(f.board->viewport()->cursor()), QColor(20, 60, 200).hslHue()) <= 8);

    const QColor green(30, 180, 40);
    // Changing the board colour after the tool is up reaches the cursor colour and the viewport
    // cursor once a stroke has been drawn.
    f.board->boardState()->setInkColor(green);
    const QPointF at = f.board->mapToScene(f.pictureCentre());
    drag(f, { at, at + QPointF(30, 0) });

    QCOMPARE(pencil->cursorColor(), green);
    QVERIFY(hueDistance(cursorHue(f.board->viewport()->cursor()), green.hslHue()) <= 8);
    // The tool's own cursor keeps the tint it got when the tool came up.
    QVERIFY(hueDistance(cursorHue(pencil->cursor()), QColor(20, 60, 200).hslHue()) <= 8);
}

void InkPencilTest::switchMidStrokeLeavesOneElement()
{
    BoardFixture f;
    usePencil(f, red, 6);
    QSignalSpy added(f.slide, &ISlide::sgElementsAddedEvent);
    const QPointF at = f.board->mapToScene(f.pictureCentre());
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(at));
    f.mouse(QEvent::MouseMove, f.viewPointOf(at + QPointF(50, 0)), Qt::NoButton);
    f.mouse(QEvent::MouseMove, f.viewPointOf(at + QPointF(100, 0)), Qt::NoButton);

    // Switching tool during a drag finishes the stroke: one added signal, no loose segments, and
    // three segments from the press and two moves.
    f.board->setModeType(ZW_IBOARD_ENUM::Selector);
    QCOMPARE(added.count(), 1);
    QCOMPARE(looseSegments(f.slide), 0);
    QCOMPARE(inkElements(f.slide).size(), 1);
    QCOMPARE(segmentsOf(inkElements(f.slide).first()).size(), 3);
    QVERIFY(!f.board->boardState()->isDrawing());

    // The release reaches the selector; back in the pencil nothing of the old stroke is left.
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(at + QPointF(100, 0)), Qt::LeftButton, Qt::NoButton);
    useTool(f, pencilOf(f));
    // drag's two points give a press segment and one move segment.
    drag(f, { at + QPointF(0, 80), at + QPointF(60, 80) });
    QCOMPARE(inkElements(f.slide).size(), 2);
    QCOMPARE(segmentsOf(inkElements(f.slide).last()).size(), 2);
    QCOMPARE(looseSegments(f.slide), 0);
}

void InkPencilTest::secondPressOfTheSameDeviceStartsAfresh()
{
    BoardFixture f;
    usePencil(f, red, 6);
    IModeManager* tools = f.board->modeManager();
    const QPointF at = f.board->mapToScene(f.pictureCentre());
    IDeviceEvent press = deviceEvent(f, at, QEvent::MouseButtonPress, 3);
    IDeviceEvent move = deviceEvent(f, at + QPointF(40, 0), QEvent::MouseMove, 3);
    IDeviceEvent again = deviceEvent(f, at + QPointF(0, 60), QEvent::MouseButtonPress, 3);
    IDeviceEvent release = deviceEvent(f, at + QPointF(0, 60), QEvent::MouseButtonRelease, 3);
    // All four events carry device 3, so the second press belongs to the same device as the
    // unfinished stroke.
    tools->press(&press);
    tools->move(&move);
    tools->press(&again);
    // The second press closes the first stroke as an element and leaves its own press segment
    // loose.
    QCOMPARE(inkElements(f.slide).size(), 1);
    QCOMPARE(looseSegments(f.slide), 1);
    tools->release(&release);
    QCOMPARE(inkElements(f.slide).size(), 2);
    QCOMPARE(looseSegments(f.slide), 0);
}

void InkPencilTest::strokeShowsThroughTheAnnotationLayer()
{
    BoardFixture f;
    usePencil(f, red, 10);
    const QPoint c = f.pictureCentre();
    strokeOnScreen(f, { c - QPoint(100, 0), c + QPoint(100, 0) });
    // The grab draws the layer once, so the changes below have to invalidate it to reach the
    // screen.
    f.board->viewport()->grab();
    IInkElement* stroke = inkElements(f.slide).first();

    // Changes after the layer was drawn reach the screen.
    stroke->setSegmentsColor(QColor(20, 20, 230));
    QImage screen = f.board->viewport()->grab().toImage();
    QVERIFY(sameColor(screen.pixelColor(c), QColor(20, 20, 230)));
    stroke->setPos(0, 100);
    screen = f.board->viewport()->grab().toImage();
    // After the move the old spot no longer shows the new blue, while the point 100 scene units
    // lower does.
    QVERIFY(!sameColor(screen.pixelColor(c), QColor(20, 20, 230)));
    QVERIFY(sameColor(screen.pixelColor(f.viewPointOf(f.board->mapToScene(c) + QPointF(0, 100))), QColor(20, 20, 230)));
    f.slide->removeElement(stroke, false);
    delete stroke;
    screen = f.board->viewport()->grab().toImage();
    // After removal and deletion, the stroke's new spot must no longer show blue.
    QVERIFY(
        !sameColor(screen.pixelColor(f.viewPointOf(f.board->mapToScene(c) + QPointF(0, 100))), QColor(20, 20, 230)));
}

void InkPencilTest::inkIsEvenToTheEdgeOfAViewOfTheWholeScene()
{
    // A view showing exactly the scene's rectangle, a small picture in its corner: the board
    // draws a full repaint in two parts, the first two rows apart.
    const QRectF sceneRect = ISlide(nullptr).sceneRect();
    // The view is as large as the scene rectangle, with a 160 x 90 picture.
    BoardFixture f(sceneRect.size().toSize(), QSize(160, 90));
    // Pending events are processed first so the view settles before it is centred.
    QApplication::processEvents();
    f.board->centerOn(sceneRect.center());
    // The scene's top-left corner must land on viewport pixel (0, 0), so the view shows exactly
    // the scene rectangle.
    QCOMPARE(f.viewPointOf(sceneRect.topLeft()), QPoint(0, 0));
    QCOMPARE(f.board->viewport()->size(), sceneRect.size().toSize());

    // Translucent, over the white board: painted twice anywhere, either would be darker there.
    // The view draws the loose item itself; the stroke comes from the board's layer.
    auto* glass = new QGraphicsRectItem(300, 0, 40, 200);
    glass->setPen(Qt::NoPen);
    glass->setBrush(QColor(30, 30, 220, 120));
    f.slide->addItem(glass);
    f.slide->addElement(
        inkStrokeThrough(new IInkElement, { { 500, 0 }, { 500, 100 }, { 500, 200 } }, 12, QColor(220, 30, 30, 120)),
        true);

    // The expected colour of one translucent layer over white, for example a channel of 220 at
    // alpha 120/255 gives 255 - 35 x 0.47, about 239.
    const auto overWhite = [](const QColor& c) {
        const auto mix = [&c](int channel) { return qRound(255 + (channel - 255) * c.alphaF()); };
        return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
    };
    const QImage screen = f.board->viewport()->grab().toImage();
    for (int x : { 320, 500 }) {
        const QColor body = screen.pixelColor(x, 100);
        // Column 320 lies inside the glass rectangle (x 300 to 340); column 500 runs along the
        // stroke.
        const QColor once = overWhite(x == 320 ? glass->brush().color() : QColor(220, 30, 30, 120));
        QVERIFY2(sameColor(body, once, 2),
            qPrintable(QStringLiteral("column %1 is %2, not %3").arg(x).arg(body.name(), once.name())));
        // Rows 0 to 3 cover the top of the view, near where the two-part repaint joins, and row 60
        // a point well inside. Each must match the body within 1.
        for (int y : { 0, 1, 2, 3, 60 }) {
            QVERIFY2(sameColor(screen.pixelColor(x, y), body, 1),
                qPrintable(QStringLiteral("column %1, row %2 is %3, the body %4")
                               .arg(x)
                               .arg(y)
                               .arg(screen.pixelColor(x, y).name(), body.name())));
        }
    }
}

QTEST_MAIN(InkPencilTest)
#include "tst_inkpencil.moc"
