// The path figure tool (ModeTypes 9, 19, 20, 21, 24) on a board with a green picture: geometry
// after press, move and release per figure, the look on screen, clicks, the picture's edge,
// erasing, the view drawing the figure itself while it is dragged, and the cursors.
#include "BoardFixture.h"

#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"
#include "board/figures/FigureCursors.h"
#include "board/paths/ICirclePathElement.h"
#include "board/paths/IFigurePathMode.h"
#include "board/paths/IIsoscelesTrianglePathElement.h"
#include "board/paths/ILinePathElement.h"
#include "board/paths/IRectanglePathElement.h"

#include <QtTest>

#include <memory>
#include <typeinfo>

namespace {

// Device id carried by every IDeviceEvent that send builds.
constexpr int mouseDevice = 175;
// This ink is far enough from pure green that isInk and isPicture never both match within their
// tolerance of 8.
const QColor ink(20, 60, 200);

// Where the drags start: well inside the picture.
QPointF origin(const BoardFixture& f)
{
    // The start point is 300 right and 250 below the picture's top-left corner, so drags of up to
    // 150 left and 90 up stay right of and below that corner.
    return f.board->backgroundRect().topLeft() + QPointF(300, 250);
}

// Sends one event straight to the mode manager rather than through the view as f.mouse does. A
// press goes to press, a move to move, and any other type to release. Each event holds the left
// button as both its button and its buttons.
void send(BoardFixture& f, QEvent::Type type, const QPointF& scenePoint)
{
    const QPoint view = f.viewPointOf(scenePoint);
    const QMouseEvent mouse(type, QPointF(view), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    IDeviceEvent event(QPointF(view), &mouse, mouseDevice);
    IModeManager* modes = f.board->modeManager();
    if (type == QEvent::MouseButtonPress)
        modes->press(&event);
    else if (type == QEvent::MouseMove)
        modes->move(&event);
    else
        modes->release(&event);
}

// Press at `from`, one move to `to`, release there; the figure left on the slide, if any.
IPathElement* drag(BoardFixture& f, const QPointF& from, const QPointF& to)
{
    // The move is skipped when the two points match, so drag(f, o, o) is a click. The result is
    // null when the slide is empty or when its last element is not a path element.
    send(f, QEvent::MouseButtonPress, from);
    if (to != from)
        send(f, QEvent::MouseMove, to);
    send(f, QEvent::MouseButtonRelease, to);
    const QList<IElement*> shown = f.slide->elements();
    return shown.isEmpty() ? nullptr : dynamic_cast<IPathElement*>(shown.last());
}

// Colour, thickness and opacity go into the board state before the mode type is set.
void useTool(BoardFixture& f, int modeType, int thickness, int opacity = 255)
{
    IBoardState* state = f.board->boardState();
    state->setInkColor(ink);
    state->setInkThickness(thickness);
    state->setInkOpacity(opacity);
    f.board->setModeType(modeType);
}

// Grabs the viewport as it is shown, converted to RGB32 so that only red, green and blue are
// compared.
QImage screen(BoardFixture& f)
{
    return f.board->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Maps the scene point into the grabbed image through the view's current transform.
QColor seenAt(BoardFixture& f, const QImage& shot, const QPointF& scenePoint)
{
    return shot.pixelColor(f.viewPointOf(scenePoint));
}

// Compares red, green and blue, each within the tolerance, and ignores alpha.
bool close(const QColor& a, const QColor& b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString text(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

bool isInk(const QColor& c)
{
    return close(c, ink);
}

bool isPicture(const QColor& c)
{
    return close(c, QColor(Qt::green));
}

} // namespace

class PathFiguresTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometryAfterRelease_data();
    void geometryAfterRelease();
    void regionFollowsTheDrag_data();
    void regionFollowsTheDrag();
    void triangleApexAndInversion_data();
    void triangleApexAndInversion();
    void closedFigureShowsOpaqueOutlineAndHalfTransparentFill();
    void lineIsAFilledCapsule();
    void click_data();
    void click();
    void circleShowsOnlyOnThePicture();
    void circleWhollyOutsideStaysInvisible();
    void smallUpwardTriangleShowsWhole();
    void erasing();
    void viewDrawsTheFigureWhileItIsDragged();
    void pressWhileDraggingIsIgnored();
    void cloneKeepsGeometryAndLook_data();
    void cloneKeepsGeometryAndLook();
    void cursors_data();
    void cursors();
};

// dragBy is the move from the press and rect is the expected figure rect, both relative to origin.
// The circle rows give sides of 30 for (30, −10), 40 for (40, 10), 25 for (−15, 25), 40 for (−40,
// −20) and 0 for (30, 0). Ellipse and rectangle get a positive size with a moved corner, while the
// flat rectangle keeps its width of −50 and the triangle keeps both negative sizes.
void PathFiguresTest::geometryAfterRelease_data()
{
    QTest::addColumn<int>("modeType");
    QTest::addColumn<int>("pathType");
    QTest::addColumn<QPointF>("dragBy");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("circle up and right takes the larger side")
        << 19 << int(IPathElement::CirclePath) << QPointF(30, -10) << QRectF(0, -30, 30, 30);
    QTest::newRow("circle down and right")
        << 19 << int(IPathElement::CirclePath) << QPointF(40, 10) << QRectF(0, 0, 40, 40);
    QTest::newRow("circle down and left")
        << 19 << int(IPathElement::CirclePath) << QPointF(-15, 25) << QRectF(-25, 0, 25, 25);
    QTest::newRow("circle up and left takes the smaller side")
        << 19 << int(IPathElement::CirclePath) << QPointF(-40, -20) << QRectF(-40, -40, 40, 40);
    QTest::newRow("circle exactly to the right is of size 0")
        << 19 << int(IPathElement::CirclePath) << QPointF(30, 0) << QRectF(0, 0, 0, 0);
    QTest::newRow("ellipse up and left is normalised")
        << 20 << int(IPathElement::EllipsePath) << QPointF(-50, -30) << QRectF(-50, -30, 50, 30);
    QTest::newRow("rectangle up and left is normalised")
        << 21 << int(IPathElement::RectanglePath) << QPointF(-50, -30) << QRectF(-50, -30, 50, 30);
    QTest::newRow("rectangle flat to the left stays as dragged")
        << 21 << int(IPathElement::RectanglePath) << QPointF(-50, 0) << QRectF(0, 0, -50, 0);
    QTest::newRow("triangle up and left is not normalised")
        << 24 << int(IPathElement::IsoscelesTrianglePath) << QPointF(-50, -30) << QRectF(0, 0, -50, -30);
}

void PathFiguresTest::geometryAfterRelease()
{
    QFETCH(int, modeType);
    QFETCH(int, pathType);
    QFETCH(QPointF, dragBy);
    QFETCH(QRectF, rect);
    BoardFixture f;
    useTool(f, modeType, 4);
    const QPointF o = origin(f);

    auto* shape = dynamic_cast<IShapePathElement*>(drag(f, o, o + dragBy));

    QVERIFY(shape);
    QCOMPARE(f.slide->elements().size(), 1);
    QCOMPARE(shape->pathType(), pathType);
    QCOMPARE(shape->rect(), rect.translated(o));
    // QRectF::isNull holds only when both width and height are 0, so only the size-0 circle skips
    // this check. The flat rectangle's path bounds must still equal the normalised rect, which
    // runs from −50 to 0.
    if (!rect.isNull())
        QCOMPARE(shape->path().boundingRect(), rect.translated(o).normalized());
    QVERIFY(!shape->isBeingDrawn());
    QCOMPARE(shape->color(), ink);
    // Closed figures are filled with the ink colour too.
    QCOMPARE(shape->fillColor(), ink);
    QCOMPARE(shape->width(), 4);
}

void PathFiguresTest::regionFollowsTheDrag_data()
{
    QTest::addColumn<int>("modeType");

    QTest::newRow("circle") << 19;
    QTest::newRow("ellipse") << 20;
    QTest::newRow("rectangle") << 21;
    QTest::newRow("triangle") << 24;
}

// The visible region, read in the middle of a drag that grows and shrinks the figure and after the
// release, is that of the figure built at once from where it ended.
void PathFiguresTest::regionFollowsTheDrag()
{
    QFETCH(int, modeType);
    BoardFixture f;
    useTool(f, modeType, 6);
    const QPointF o = origin(f);
    // Clones the shape and returns the clone's region, that is, a figure built at once from the
    // current geometry. The unique_ptr frees the clone.
    const auto builtAgain = [](IShapePathElement* shape) {
        return std::unique_ptr<IShapePathElement>(static_cast<IShapePathElement*>(shape->clone()))->region();
    };

    // The drag first grows to 150 left and 90 up, then shrinks to 60 by 40, and the region must
    // lose what the larger extent covered.
    send(f, QEvent::MouseButtonPress, o);
    send(f, QEvent::MouseMove, o + QPointF(-150, -90));
    send(f, QEvent::MouseMove, o + QPointF(-60, -40));
    auto* shape = dynamic_cast<IShapePathElement*>(f.slide->elements().value(0));
    QVERIFY(shape);
    QVERIFY(shape->isBeingDrawn());
    QCOMPARE(shape->region(), builtAgain(shape));
    // A point 30 left of and 38 above the press lies inside the shrunken extent and must still be
    // covered.
    QVERIFY(shape->region().contains(QPoint(int(o.x()) - 30, int(o.y()) - 38)));

    send(f, QEvent::MouseMove, o + QPointF(160, 110));
    send(f, QEvent::MouseMove, o + QPointF(80, 50));
    send(f, QEvent::MouseButtonRelease, o + QPointF(80, 50));
    QVERIFY(!shape->isBeingDrawn());
    QCOMPARE(shape->region(), builtAgain(shape));
    // After growing to 160 by 110 and shrinking to 80 by 50, the point at 150, 100 lies only in
    // the larger extent and must be left out.
    QVERIFY(!shape->region().contains(QPoint(int(o.x()) + 150, int(o.y()) + 100)));
}

void PathFiguresTest::triangleApexAndInversion_data()
{
    QTest::addColumn<QPointF>("dragBy");
    QTest::addColumn<QPointF>("apex");
    QTest::addColumn<double>("baseY");

    // apex is the first path point's offset from the press, and baseY is the base's vertical
    // offset. In each row the apex x is half the width with its fraction dropped: 7.6 gives 3, −7
    // gives −3 and 40 gives 20. The apex stays at the press height, so a drag upwards puts the
    // base 30 above it.
    QTest::newRow("width 7 down: apex at x + 3 on top") << QPointF(7.6, 20) << QPointF(3, 0) << 20.0;
    QTest::newRow("dragged up: apex below the base") << QPointF(40, -30) << QPointF(20, 0) << -30.0;
    QTest::newRow("width -7 down: apex at x - 3") << QPointF(-7, 20) << QPointF(-3, 0) << 20.0;
}

void PathFiguresTest::triangleApexAndInversion()
{
    QFETCH(QPointF, dragBy);
    QFETCH(QPointF, apex);
    QFETCH(double, baseY);
    const QPointF o(100, 100);
    // Built from two points without any board. Path element 0 is the apex, and elements 1 and 2
    // are the base corners, with element 2 at the press x.
    IIsoscelesTrianglePathElement triangle(o, o + dragBy);

    const QPainterPath path = triangle.path();
    QCOMPARE(QPointF(path.elementAt(0)), o + apex);
    QCOMPARE(path.elementAt(1).y, o.y() + baseY);
    QCOMPARE(path.elementAt(2).y, o.y() + baseY);
    QCOMPARE(path.elementAt(2).x, o.x());
}

void PathFiguresTest::closedFigureShowsOpaqueOutlineAndHalfTransparentFill()
{
    BoardFixture f;
    // Rectangle at width 6 and opacity 128. The outline at the middle of the left edge must be
    // full ink, and below the 80 tall rectangle, at 90, the picture shows.
    useTool(f, 21, 6, 128);
    const QPointF o = origin(f);
    drag(f, o, o + QPointF(120, 80));

    const QImage shot = screen(f);
    const QColor edge = seenAt(f, shot, o + QPointF(0, 40));
    const QColor inside = seenAt(f, shot, o + QPointF(60, 40));
    // Expected inside colour is ink at 128/255 over the green picture: red 20·128/255 ≈ 10, green
    // 60·128/255 + 127 ≈ 157, blue 200·128/255 ≈ 100, compared within 4.
    const QColor half(qRound(ink.red() * 128 / 255.0), qRound(ink.green() * 128 / 255.0 + 255 * 127 / 255.0),
        qRound(ink.blue() * 128 / 255.0));
    QVERIFY2(isInk(edge), qPrintable(text(edge)));
    QVERIFY2(close(inside, half, 4), qPrintable(text(inside) + " for " + text(half)));
    QVERIFY(isPicture(seenAt(f, shot, o + QPointF(60, 90))));
}

void PathFiguresTest::lineIsAFilledCapsule()
{
    BoardFixture f;
    useTool(f, 9, 10);
    const QPointF o = origin(f);
    auto* line = dynamic_cast<ILinePathElement*>(drag(f, o, o + QPointF(100, 0)));
    QVERIFY(line);
    QCOMPARE(line->line(), QLineF(o, o + QPointF(100, 0)));
    QCOMPARE(line->pathType(), int(IPathElement::LinePath));

    // A line of width 10 reaches 5 on each side, so offsets of 3.5 across it and 3 beyond each end
    // fall inside the round caps of radius 5.
    const QImage shot = screen(f);
    // Solid across its whole width, round beyond both ends, nothing further out.
    for (const QPointF& inked :
        { QPointF(50, 0), QPointF(50, 3.5), QPointF(50, -3.5), QPointF(-3, 0), QPointF(103, 0) })
        QVERIFY2(isInk(seenAt(f, shot, o + inked)), qPrintable(text(seenAt(f, shot, o + inked))));
    // 9 off the middle, (−5, −5) at about 7.1 from the start, and 9 past the end all lie beyond
    // the capsule and show the picture.
    for (const QPointF& clear : { QPointF(50, 9), QPointF(-5, -5), QPointF(109, 0) })
        QVERIFY2(isPicture(seenAt(f, shot, o + clear)), qPrintable(text(seenAt(f, shot, o + clear))));
    QCOMPARE(line->pen().style(), Qt::NoPen);
    QCOMPARE(line->brush().color(), ink);
}

void PathFiguresTest::click_data()
{
    QTest::addColumn<int>("modeType");
    QTest::addColumn<bool>("leavesFigure");
    // A click leaves no line, but it does leave each closed figure with a zero-size rect at the
    // press point.
    QTest::newRow("line") << 9 << false;
    QTest::newRow("circle") << 19 << true;
    QTest::newRow("ellipse") << 20 << true;
    QTest::newRow("rectangle") << 21 << true;
    QTest::newRow("triangle") << 24 << true;
}

void PathFiguresTest::click()
{
    QFETCH(int, modeType);
    QFETCH(bool, leavesFigure);
    BoardFixture f;
    useTool(f, modeType, 4);
    // Scene items are counted first, so the line's click can be shown to leave no stray item in
    // the scene either.
    const int sceneItems = f.slide->items().size();
    const QPointF o = origin(f);

    drag(f, o, o);

    if (!leavesFigure) {
        QVERIFY(f.slide->elements().isEmpty());
        QCOMPARE(f.slide->items().size(), sceneItems);
        return;
    }
    QCOMPARE(f.slide->elements().size(), 1);
    auto* shape = dynamic_cast<IShapePathElement*>(f.slide->elements().first());
    QVERIFY(shape);
    QCOMPARE(shape->rect(), QRectF(o, QSizeF(0, 0)));
}

void PathFiguresTest::circleShowsOnlyOnThePicture()
{
    BoardFixture f;
    useTool(f, 19, 6);
    const QRectF picture = f.board->backgroundRect();
    // A circle of diameter 100 whose right half lies beyond the picture's right edge.
    const QPointF start(picture.right() - 50, picture.top() + 200);
    auto* circle = dynamic_cast<ICirclePathElement*>(drag(f, start, start + QPointF(100, 100)));
    QVERIFY(circle);
    QCOMPARE(circle->rect(), QRectF(start, QSizeF(100, 100)));

    const QRect erased = circle->erasedRegion().boundingRect();
    // The erased region starts at the picture's edge, with 1 pixel allowed for rounding, so the
    // part beyond the picture is held as erased.
    QVERIFY2(erased.left() >= qRound(picture.right()) - 1, qPrintable(QString::number(erased.left())));
    const QImage shot = screen(f);
    QVERIFY(isInk(seenAt(f, shot, start + QPointF(0, 50))));
    // Both (30, 4.2) and (70, 4.2) lie on the outline, about 50 from the centre at (50, 50), but
    // only the one left of the edge shows ink.
    QVERIFY(isInk(seenAt(f, shot, start + QPointF(30, 4.2))));
    // Where the outline runs beyond the picture only the margin shows.
    for (const QPointF& beyond : { QPointF(100, 50), QPointF(70, 4.2), QPointF(70, 95.8) })
        QVERIFY2(!isInk(seenAt(f, shot, start + beyond)), qPrintable(text(seenAt(f, shot, start + beyond))));
}

void PathFiguresTest::circleWhollyOutsideStaysInvisible()
{
    BoardFixture f;
    useTool(f, 19, 6);
    const QRectF picture = f.board->backgroundRect();
    const QPointF start(picture.right() + 40, picture.top() + 100);
    auto* circle = dynamic_cast<ICirclePathElement*>(drag(f, start, start + QPointF(60, 60)));

    QVERIFY(circle);
    QCOMPARE(f.slide->elements().size(), 1);
    // The element stays on the slide, but its whole region is erased, so nothing of it is drawn.
    QVERIFY(circle->region().subtracted(circle->erasedRegion()).isEmpty());
    const QImage shot = screen(f);
    QVERIFY(!isInk(seenAt(f, shot, start + QPointF(0, 30))));
    QVERIFY(!isInk(seenAt(f, shot, start + QPointF(60, 30))));
}

void PathFiguresTest::smallUpwardTriangleShowsWhole()
{
    BoardFixture f;
    useTool(f, 24, 10);
    const QPointF o = origin(f);
    auto* triangle = dynamic_cast<IIsoscelesTrianglePathElement*>(drag(f, o, o + QPointF(12, -12)));
    QVERIFY(triangle);

    // The outline reaches half the width beyond the base and the apex on every side.
    QVERIFY(triangle->region().contains(QRect(int(o.x()) - 5, int(o.y()) - 17, 22, 22)));
    const QImage shot = screen(f);
    // The two base corners, a point 2 above the base's middle and the apex at 6, 0 must be ink,
    // where 6 is half the width of 12.
    for (const QPointF& corner : { QPointF(0, -12), QPointF(12, -12), QPointF(6, -14), QPointF(6, 0) })
        QVERIFY2(isInk(seenAt(f, shot, o + corner)), qPrintable(text(seenAt(f, shot, o + corner))));
}

void PathFiguresTest::erasing()
{
    BoardFixture f;
    useTool(f, 21, 6);
    const QPointF o = origin(f);
    IPathElement* rectangle = drag(f, o, o + QPointF(200, 100));
    useTool(f, 20, 6);
    const QPointF small = o + QPointF(-150, 0);
    IPathElement* ellipse = drag(f, small, small + QPointF(20, 16));
    QCOMPARE(f.slide->elements().size(), 2);

    // A 40 wide eraser against a 200 by 100 rectangle and a 20 by 16 ellipse placed 150 to its
    // left.
    f.board->boardState()->setPointEraserSize(40, 40);
    f.board->setModeType(3);
    // Partly: the rectangle's left edge loses its middle.
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(o + QPointF(0, 50)));
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(o + QPointF(0, 50)), Qt::LeftButton, Qt::NoButton);
    QImage shot = screen(f);
    QVERIFY(isPicture(seenAt(f, shot, o + QPointF(0, 50))));
    QVERIFY(isInk(seenAt(f, shot, o + QPointF(0, 5))));
    QVERIFY(isInk(seenAt(f, shot, o + QPointF(200, 50))));
    QVERIFY(f.slide->containsElement(rectangle));

    // Wholly: the small ellipse goes.
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(small + QPointF(10, 8)));
    // The eraser reaches 20 each way from the ellipse's centre, past its width-6 outline at about
    // 13 by 11, so the ellipse is removed whole.
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(small + QPointF(10, 8)), Qt::LeftButton, Qt::NoButton);
    // Freed by the eraser: only the pointer is compared.
    QVERIFY(!f.slide->elements().contains(static_cast<IElement*>(ellipse)));
    QCOMPARE(f.slide->elements().size(), 1);
    shot = screen(f);
    QVERIFY(isPicture(seenAt(f, shot, small + QPointF(0, 8))));
}

void PathFiguresTest::viewDrawsTheFigureWhileItIsDragged()
{
    BoardFixture f;
    useTool(f, 19, 6);
    const QPointF o = origin(f);
    send(f, QEvent::MouseButtonPress, o);
    send(f, QEvent::MouseMove, o + QPointF(80, 80));
    // While the drag is still going, the circle is already on the slide.
    auto* circle = dynamic_cast<ICirclePathElement*>(f.slide->elements().value(0));
    QVERIFY(circle);
    QVERIFY(circle->isBeingDrawn());
    QImage shot = screen(f);
    // Grown to 80, the point 40 down the left side is ink.
    QVERIFY(isInk(seenAt(f, shot, o + QPointF(0, 40))));

    send(f, QEvent::MouseMove, o + QPointF(40, 40));
    shot = screen(f);
    QVERIFY(isInk(seenAt(f, shot, o + QPointF(0, 20))));
    // Shrunk to 40, the point 20 down is ink, and the old point at 40 must show the picture again.
    QVERIFY2(isPicture(seenAt(f, shot, o + QPointF(0, 40))), qPrintable(text(seenAt(f, shot, o + QPointF(0, 40)))));

    send(f, QEvent::MouseButtonRelease, o + QPointF(40, 40));
    QVERIFY(!circle->isBeingDrawn());
    shot = screen(f);
    QVERIFY(isInk(seenAt(f, shot, o + QPointF(0, 20))));
    QVERIFY(isPicture(seenAt(f, shot, o + QPointF(0, 40))));
}

void PathFiguresTest::pressWhileDraggingIsIgnored()
{
    BoardFixture f;
    useTool(f, 21, 4);
    const QPointF o = origin(f);
    send(f, QEvent::MouseButtonPress, o);
    // A second press during the drag neither starts a figure nor moves the start point, so the one
    // rectangle runs from the first press to the release, 50 by 30.
    send(f, QEvent::MouseButtonPress, o + QPointF(10, 10));
    send(f, QEvent::MouseMove, o + QPointF(50, 30));
    send(f, QEvent::MouseButtonRelease, o + QPointF(50, 30));
    QCOMPARE(f.slide->elements().size(), 1);
    QCOMPARE(static_cast<IShapePathElement*>(dynamic_cast<IPathElement*>(f.slide->elements().first()))->rect(),
        QRectF(o, QSizeF(50, 30)));
}

void PathFiguresTest::cloneKeepsGeometryAndLook_data()
{
    QTest::addColumn<int>("modeType");
    QTest::newRow("line") << 9;
    QTest::newRow("circle") << 19;
    QTest::newRow("triangle") << 24;
}

void PathFiguresTest::cloneKeepsGeometryAndLook()
{
    QFETCH(int, modeType);
    BoardFixture f;
    // Width 5 and opacity 200, dragged 60 right and 40 up.
    useTool(f, modeType, 5, 200);
    const QPointF o = origin(f);
    IPathElement* figure = drag(f, o, o + QPointF(60, -40));
    QVERIFY(figure);

    std::unique_ptr<IPathElement> copy(dynamic_cast<IPathElement*>(figure->clone()));
    QVERIFY(copy);
    QCOMPARE(typeid(*copy).name(), typeid(*figure).name());
    QCOMPARE(copy->path(), figure->path());
    QCOMPARE(copy->region(), figure->region());
    QCOMPARE(copy->alpha(), 200);
    QCOMPARE(copy->width(), 5);
    // The copy must have the same dynamic type, path, region, alpha and width, but a new id.
    QVERIFY(copy->id() != figure->id());
    // Parameters go only to a figure of the same kind.
    ICirclePathElement other;
    other.setAlpha(17);
    figure->copyItemParameters(&other);
    // The circle's alpha goes from 17 to 200 only when the source is the circle from mode type 19.
    QCOMPARE(other.alpha(), modeType == 19 ? 200 : 17);
}

void PathFiguresTest::cursors_data()
{
    QTest::addColumn<int>("modeType");
    QTest::addColumn<int>("figureType");
    QTest::newRow("line") << 9 << 1;
    QTest::newRow("circle") << 19 << 13;
    QTest::newRow("ellipse") << 20 << 14;
    QTest::newRow("rectangle") << 21 << 15;
    QTest::newRow("triangle") << 24 << 18;
}

void PathFiguresTest::cursors()
{
    QFETCH(int, modeType);
    QFETCH(int, figureType);
    BoardFixture f;
    // All five mode types select the same figurePath mode, which tells them apart by figureType.
    f.board->setModeType(modeType);
    auto* mode = static_cast<IFigurePathMode*>(f.board->modeManager()->modes().figurePath);
    QCOMPARE(f.board->currentMode(), static_cast<IModeBase*>(mode));
    QCOMPARE(mode->figureType(), figureType);
    const QImage expected = QPixmap(figureCursorFile(figureType)).toImage();
    // expected must not be null, so that two empty images cannot pass as equal.
    QVERIFY(!expected.isNull());
    QCOMPARE(f.board->viewport()->cursor().pixmap().toImage(), expected);
}

QTEST_MAIN(PathFiguresTest)
#include "tst_pathfigures.moc"
