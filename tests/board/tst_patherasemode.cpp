/*
 * Checks the point eraser on pencil strokes. Each test builds a BoardFixture, lays horizontal
 * strokes with addLine, and selects mode type 3 at a given size through useEraser. It then erases
 * either with mouse events sent through the view (rub) or with IDeviceEvents handed straight to
 * the mode manager. Results are read from a stroke's erasedRegion and points, from
 * sgElementsRemovedEvent caught by a QSignalSpy, from the slide's elements, and from pixel alpha
 * in renderAnnotations(1, 1).
 */
#include "BoardFixture.h"
#include "PathStrokes.h"
#include "TestElements.h"

#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"
#include "board/paths/IPathEraseMode.h"
#include "board/paths/IPencilPathElement.h"

#include <QGraphicsEllipseItem>
#include <QSignalSpy>
#include <QtTest>

// Together with the registration in initTestCase, this lets QSignalSpy record the QList<IElement*>
// that sgElementsRemovedEvent carries.
Q_DECLARE_METATYPE(IElement*)

using Pixels = QList<QPoint>;

namespace {

const QColor ink(30, 30, 160);

// A stroke that records its destruction.
class TrackedStroke : public IPencilPathElement
{
public:
    explicit TrackedStroke(bool* destroyed)
        : m_destroyed(destroyed)
    {
    }
    // The flag lets a test tell that the stroke was deleted, not only taken off the slide.
    ~TrackedStroke() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Puts a 10 wide ink stroke at height y, from x 330 to 630, on the slide. Tests pass a
// TrackedStroke in place of the default new stroke when they need to see it deleted.
IPencilPathElement* addLine(ISlide* slide, double y, IPencilPathElement* element = new IPencilPathElement)
{
    strokeThrough(element, { { 330, y }, { 480, y }, { 630, y } }, 10, ink);
    slide->addElement(element, false);
    return element;
}

// An eraser stroke by mouse through scene points.
void rub(BoardFixture& f, const QList<QPointF>& points)
{
    // Presses at the first point, moves with no button through the rest and releases the left
    // button at the last, so a one-point list is a click. Points go through viewPointOf, so any
    // zoom or rotation of the view applies.
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(points.first()));
    for (const QPointF& p : points.mid(1))
        f.mouse(QEvent::MouseMove, f.viewPointOf(p), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(points.last()), Qt::LeftButton, Qt::NoButton);
}

// x starts at `from` and grows while it is at most `to`: along(270, 300, 660, 25) gives 15 points,
// from 300 to 650.
QList<QPointF> along(double y, double from, double to, double step)
{
    QList<QPointF> points;
    for (double x = from; x <= to; x += step)
        points << QPointF(x, y);
    return points;
}

IDeviceEvent deviceEvent(BoardFixture& f, const QPointF& scenePoint, QEvent::Type type, int device)
{
    const QPoint view = f.viewPointOf(scenePoint);
    const QMouseEvent mouse(type, QPointF(view), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return IDeviceEvent(QPointF(view), &mouse, device);
}

QList<QGraphicsEllipseItem*> circlesOn(ISlide* slide)
{
    QList<QGraphicsEllipseItem*> circles;
    for (QGraphicsItem* item : slide->items()) {
        if (auto* circle = qgraphicsitem_cast<QGraphicsEllipseItem*>(item))
            circles << circle;
    }
    return circles;
}

void useEraser(BoardFixture& f, double size)
{
    f.board->boardState()->setPointEraserSize(size, size);
    f.board->setModeType(3);
}

} // namespace

class PathEraseModeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void erasing_data();
    void erasing();
    void rubbingAWholeStrokeRemovesAndFreesIt();
    void lockedStrokesAndTextAreLeftAlone();
    void secondPassOnlyAddsToTheErasedRegion();
    void oneStrokeAtATimeWithItsCircle();
    void eraserCursor();
};

// Runs once before all tests, so every QSignalSpy below can hold the lists of removed elements.
void PathEraseModeTest::initTestCase()
{
    qRegisterMetaType<QList<IElement*>>();
}

// view 0 leaves the view as it is, 1 zooms by 2 and 2 rotates by 90. inked pixels need alpha above
// 200 and clear ones alpha 0. diameter is the expected width and height of the erased region in
// scene units, within 2.
void PathEraseModeTest::erasing_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<Pixels>("inked");
    QTest::addColumn<Pixels>("clear");
    QTest::addColumn<int>("diameter");

    // A 40 px eraser pressed once in the middle of a line from x 330 to 630 at y 270.
    QTest::newRow("middle of a line leaves ink on both sides")
        << 0 << Pixels { { 440, 270 }, { 520, 270 }, { 340, 270 } }
        << Pixels { { 480, 270 }, { 465, 270 }, { 495, 270 }, { 480, 262 } } << 40;
    // The eraser stays 40 view pixels wide, so at zoom 2 it spans 20 scene units. 474 and 486 lie
    // within 10 of 480 and are cleared, while 465 and 495 keep their ink.
    QTest::newRow("zoom 2 halves it in scene units")
        << 1 << Pixels { { 465, 270 }, { 495, 270 } } << Pixels { { 480, 270 }, { 474, 270 }, { 486, 270 } } << 20;
    QTest::newRow("a view turned 90 degrees keeps it round")
        << 2 << Pixels { { 440, 270 }, { 520, 270 } } << Pixels { { 480, 270 }, { 465, 270 }, { 495, 270 } } << 40;
}

void PathEraseModeTest::erasing()
{
    QFETCH(int, view);
    QFETCH(Pixels, inked);
    QFETCH(Pixels, clear);
    QFETCH(int, diameter);

    BoardFixture f;
    if (view == 1)
        f.board->zoomBy(2);
    else if (view == 2)
        f.board->rotateBy(90);
    IPencilPathElement* line = addLine(f.slide, 270);
    useEraser(f, 40);

    rub(f, { { 480, 270 } });

    const QRect erased = line->erasedRegion().boundingRect();
    QVERIFY2(qAbs(erased.width() - diameter) <= 2 && qAbs(erased.height() - diameter) <= 2,
        qPrintable(QStringLiteral("erased %1 x %2").arg(erased.width()).arg(erased.height())));
    QVERIFY(qAbs(erased.center().x() - 480) <= 2 && qAbs(erased.center().y() - 270) <= 2);
    QVERIFY(f.slide->containsElement(line));
    const QImage photo = f.board->renderAnnotations(1, 1);
    for (const QPoint& p : inked)
        QVERIFY2(photo.pixelColor(p).alpha() > 200, qPrintable(QStringLiteral("no ink at %1").arg(p.x())));
    for (const QPoint& p : clear)
        QVERIFY2(photo.pixelColor(p).alpha() == 0, qPrintable(QStringLiteral("ink at %1").arg(p.x())));
}

// A 100 wide eraser swept from 300 to 650 along y 270 covers the whole stroke from 330 to 630. The
// stroke at 420 lies beyond the eraser's 50 radius. Exactly one removal signal must name only the
// first stroke, and that stroke must also be deleted.
void PathEraseModeTest::rubbingAWholeStrokeRemovesAndFreesIt()
{
    BoardFixture f;
    bool destroyed = false;
    IPencilPathElement* line = addLine(f.slide, 270, new TrackedStroke(&destroyed));
    IPencilPathElement* other = addLine(f.slide, 420);
    useEraser(f, 100);
    QSignalSpy removed(f.slide, &ISlide::sgElementsRemovedEvent);

    QTest::ignoreMessage(QtDebugMsg, "delete path item");
    rub(f, along(270, 300, 660, 25));

    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).value<QList<IElement*>>(), QList<IElement*> { line });
    QVERIFY(destroyed);
    QCOMPARE(f.slide->elements(), QList<IElement*> { other });
    QVERIFY(other->erasedRegion().isEmpty());
    QCOMPARE(f.board->renderAnnotations(1, 1).pixelColor(480, 270).alpha(), 0);
}

// A 150 wide eraser along y 250 reaches 75 up and down, so it sweeps the strokes at 200 and 300
// and the text at 400, 240. Only the unlocked stroke is removed, and the locked one records
// neither an erased area nor eraser points.
void PathEraseModeTest::lockedStrokesAndTextAreLeftAlone()
{
    BoardFixture f;
    IPencilPathElement* locked = addLine(f.slide, 200);
    locked->setLocked(true);
    IPencilPathElement* open = addLine(f.slide, 300);
    auto* text = new TestTextElement(QStringLiteral("note"));
    text->setPos(400, 240);
    f.slide->addElement(text, false);
    const QRectF textBounds = text->sceneBoundingRect();
    useEraser(f, 150);
    QSignalSpy removed(f.slide, &ISlide::sgElementsRemovedEvent);

    QTest::ignoreMessage(QtDebugMsg, "erase ZW_RichText...");
    rub(f, along(250, 300, 680, 20));

    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).value<QList<IElement*>>(), QList<IElement*> { open });
    QVERIFY(f.slide->containsElement(locked));
    QVERIFY(locked->erasedRegion().isEmpty());
    QVERIFY(locked->points().isEmpty());
    QVERIFY(f.slide->containsElement(text));
    QCOMPARE(text->toPlainText(), QStringLiteral("note"));
    QCOMPARE(text->sceneBoundingRect(), textBounds);
    QVERIFY(text->isVisible());
    QVERIFY(f.board->renderAnnotations(1, 1).pixelColor(480, 200).alpha() > 200);
}

// Two clicks 160 apart. The region after the second must contain the first and be larger, points
// must hold both eraser centres, and the ink at 480 between them must stay.
void PathEraseModeTest::secondPassOnlyAddsToTheErasedRegion()
{
    BoardFixture f;
    IPencilPathElement* line = addLine(f.slide, 270);
    useEraser(f, 40);

    rub(f, { { 400, 270 } });
    const QRegion first = line->erasedRegion();
    rub(f, { { 560, 270 } });

    QCOMPARE(line->erasedRegion().intersected(first), first);
    QVERIFY(line->erasedRegion() != first);
    QCOMPARE(line->points(), (QVector<QPointF> { { 400, 270 }, { 560, 270 } }));
    const QImage photo = f.board->renderAnnotations(1, 1);
    QCOMPARE(photo.pixelColor(400, 270).alpha(), 0);
    QCOMPARE(photo.pixelColor(560, 270).alpha(), 0);
    QVERIFY(photo.pixelColor(480, 270).alpha() > 200);
}

// The 60 wide circle is centred on the press at 400, 270, which puts its rect at 370, 240. The
// move to 450 then puts it at 420, 240.
void PathEraseModeTest::oneStrokeAtATimeWithItsCircle()
{
    BoardFixture f;
    IPencilPathElement* line = addLine(f.slide, 270);
    useEraser(f, 60);
    IModeManager* tools = f.board->modeManager();
    IDeviceEvent press = deviceEvent(f, { 400, 270 }, QEvent::MouseButtonPress, 175);
    IDeviceEvent otherPress = deviceEvent(f, { 600, 270 }, QEvent::MouseButtonPress, 9);
    IDeviceEvent move = deviceEvent(f, { 450, 270 }, QEvent::MouseMove, 175);
    IDeviceEvent otherRelease = deviceEvent(f, { 600, 270 }, QEvent::MouseButtonRelease, 9);
    IDeviceEvent lateMove = deviceEvent(f, { 620, 270 }, QEvent::MouseMove, 175);

    tools->press(&press);
    QCOMPARE(circlesOn(f.slide).size(), 1);
    QGraphicsEllipseItem* circle = circlesOn(f.slide).first();
    QVERIFY(circle->isVisible());
    QCOMPARE(circle->zValue(), 10001000.0);
    QCOMPARE(circle->rect(), QRectF(370, 240, 60, 60));

    // Another device neither starts a stroke of its own nor ends this one.
    tools->press(&otherPress);
    tools->move(&move);
    QCOMPARE(circlesOn(f.slide).size(), 1);
    QCOMPARE(circle->rect(), QRectF(420, 240, 60, 60));
    // The sweep from 400 to 450 covers 425 but, with a radius of 30, stops short of 540.
    QVERIFY(line->erasedRegion().contains(QPoint(425, 270)));
    QVERIFY(!line->erasedRegion().contains(QPoint(540, 270)));

    // The first release, from whichever device, ends it.
    tools->release(&otherRelease);
    QVERIFY(circlesOn(f.slide).isEmpty());
    const QRegion erased = line->erasedRegion();
    // After the release, a further move from the first device erases nothing more.
    tools->move(&lateMove);
    QCOMPARE(line->erasedRegion(), erased);
}

// The cursor is a 20 by 20 bitmap even though the eraser is 100 wide, and the size itself is kept
// in the board state.
void PathEraseModeTest::eraserCursor()
{
    BoardFixture f;
    useEraser(f, 100);
    const QCursor cursor = f.board->viewport()->cursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), QSize(20, 20));
    QCOMPARE(f.board->boardState()->pointEraserSize(), QSizeF(100, 100));
}

QTEST_MAIN(PathEraseModeTest)
#include "tst_patherasemode.moc"
