/*
 * Tests the point eraser on ink strokes loaded from data. Each test picks the eraser with a size
 * and rubs with mouse drags or device events. It then checks the erase signal, the fragments a cut
 * stroke is split into, the annotation picture, the board's cached layer, the eraser's circle on
 * the slide and the drawing state. Further cases cover a stroke wholly inside the eraser, locked
 * ink, a second pointer and a tool switch mid-erase. The program replaces the global operator new
 * and delete with counting versions, so the last test can compare live allocations across many
 * draw-and-erase cycles.
 */
#include "InkTools.h"

#include "board/DrawingUtilities.h"
#include "board/IBoardState.h"
#include "board/IPencilMode.h"
#include "board/IPointEraseMode.h"
#include "board/ModeType.h"

#include <QGraphicsEllipseItem>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

// Live allocations of the whole test program, to see whether erasing frees what it takes out.
namespace {
// Atomic because allocation can happen on any thread of the program.
std::atomic<long> liveAllocations { 0 };
}

void* operator new(std::size_t size)
{
    // std::malloc(0) may return null, so a zero-size request asks for one byte, and a null result
    // then always means failure.
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    // Counted only after a successful allocation; the standard's default array forms call this
    // operator, so array allocations are counted too.
    ++liveAllocations;
    return memory;
}

void operator delete(void* memory) noexcept
{
    // Deleting null leaves the count alone, matching new, which never counts a null result.
    if (!memory)
        return;
    --liveAllocations;
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    // The sized form forwards to the unsized one, so both kinds of delete are counted.
    operator delete(memory);
}

// Lets QList<IElement*> be registered in initTestCase and read back from the spy's arguments in
// erasing.
Q_DECLARE_METATYPE(IElement*)

using namespace ink;

namespace {

using Points = QList<QPointF>;

const QColor red(220, 30, 30);

// A straight ink stroke of one segment on the slide, 10 units wide.
IInkElement* addInk(ISlide* slide, const QLineF& line, double width = 10)
{
    auto* element = new IInkElement;
    element->loadInkData(QStringLiteral("%1,%2,%3,%4,0,0,%5,%6;")
                             .arg(line.x1())
                             .arg(line.y1())
                             .arg(line.x2())
                             .arg(line.y2())
                             .arg(width)
                             .arg(red.name(QColor::HexArgb)),
        QString(), QString());
    element->setThickness(width);
    slide->addElement(element, false);
    return element;
}

IPointEraseMode* eraserOf(const BoardFixture& f)
{
    return f.board->modeManager()->modes().pointErase;
}

void useEraser(BoardFixture& f, double size)
{
    // The same size is given for both dimensions.
    f.board->boardState()->setPointEraserSize(size, size);
    useTool(f, eraserOf(f));
}

QList<QGraphicsEllipseItem*> circlesOn(ISlide* slide)
{
    // The eraser shows its outline as a QGraphicsEllipseItem on the slide, so counting ellipses
    // tells whether it is shown.
    QList<QGraphicsEllipseItem*> circles;
    for (QGraphicsItem* item : slide->items()) {
        if (auto* circle = qgraphicsitem_cast<QGraphicsEllipseItem*>(item))
            circles << circle;
    }
    return circles;
}

bool inkedAt(const QImage& photo, const QPointF& p)
{
    // toPoint rounds to the nearest pixel, and alpha above 200 counts as ink.
    return photo.pixelColor(p.toPoint()).alpha() > 200;
}

} // namespace

class PointEraseTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void erasing_data();
    void erasing();
    void cutFragmentsKeepTheInkButLeaveTheData();
    void segmentWhollyInsideLeavesNothing();
    void lockedInkIsUntouched();
    void secondPointerIsIgnored();
    void switchMidEraseEndsTheErase();
    void memoryStaysFlatOverDrawAndEraseCycles();
};

void PointEraseTest::initTestCase()
{
    // QSignalSpy can store the erase signal's list argument only once its type is registered.
    qRegisterMetaType<QList<IElement*>>();
}

void PointEraseTest::erasing_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<Points>("track");
    QTest::addColumn<Points>("inked");
    QTest::addColumn<Points>("clear");

    // A 40 px eraser on a line from x 330 to 630 at y 270.
    QTest::newRow("press alone erases the circle's disc")
        << 0 << Points { { 480, 270 } } << Points { { 456, 270 }, { 504, 270 }, { 340, 270 } }
        << Points { { 480, 270 }, { 463, 270 }, { 497, 270 } };
    // A press alone leaves a disc of radius 20 around 480: 463 and 497 are 17 away and clear,
    // while 456 and 504 are 24 away and inked. Rubbing from 420 to 540 widens the cut to 400 to
    // 560, so 405 and 555 are clear while 395 and 565 keep their ink.
    QTest::newRow("a rub erases the swept band")
        << 0 << Points { { 420, 270 }, { 540, 270 } } << Points { { 395, 270 }, { 565, 270 } }
        << Points { { 405, 270 }, { 480, 270 }, { 555, 270 } };
    // At zoom 2, the 40 view pixels are 20 scene units, a radius of 10: 473 and 487 (7 away) are
    // clear, while 466 and 494 (14 away) are inked.
    QTest::newRow("zoom 2 halves it in scene units")
        << 1 << Points { { 480, 270 } } << Points { { 466, 270 }, { 494, 270 } }
        << Points { { 480, 270 }, { 473, 270 }, { 487, 270 } };
    // Rows 2 and 3 turn the view 90 and 180 degrees; the circle is round, so the same points as in
    // the plain view are expected.
    QTest::newRow("a quarter turn keeps it") << 2 << Points { { 480, 270 } } << Points { { 456, 270 }, { 504, 270 } }
                                             << Points { { 480, 270 }, { 463, 270 }, { 497, 270 } };
    QTest::newRow("a half turn keeps it") << 3 << Points { { 480, 270 } } << Points { { 456, 270 }, { 504, 270 } }
                                          << Points { { 480, 270 }, { 463, 270 }, { 497, 270 } };
}

void PointEraseTest::erasing()
{
    QFETCH(int, view);
    QFETCH(Points, track);
    QFETCH(Points, inked);
    QFETCH(Points, clear);

    BoardFixture f;
    // View 0 leaves the board as it is; view 1 zooms by 2, and views 2 and 3 rotate by 90 and 180
    // degrees.
    if (view == 1)
        f.board->zoomBy(2);
    else if (view == 2)
        f.board->rotateBy(90);
    else if (view == 3)
        f.board->rotateBy(180);
    IInkElement* line = addInk(f.slide, QLineF(330, 270, 630, 270));
    useEraser(f, 40);
    QSignalSpy erasered(f.slide, &ISlide::sgElementsEraseredEvent);
    // A first paint before the press, so the grab after the release shows the layer repainted with
    // the cut.
    f.board->viewport()->grab();

    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(track.first()));
    // The circle appears as soon as the press lands.
    QCOMPARE(circlesOn(f.slide).size(), 1);
    // Its size is in scene units: 40 normally, 20 at zoom 2, and unchanged by rotation.
    const double diameter = view == 1 ? 20 : 40;
    QCOMPARE(circlesOn(f.slide).first()->rect().size(), QSizeF(diameter, diameter));
    // Every track point becomes a move, the first included, so a one-point track is a press and a
    // move on the same spot.
    for (const QPointF& p : track)
        f.mouse(QEvent::MouseMove, f.viewPointOf(p), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(track.last()), Qt::LeftButton, Qt::NoButton);

    // One erase signal covers the whole rub, and its second argument lists the line.
    QCOMPARE(erasered.count(), 1);
    QCOMPARE(erasered.first().at(1).value<QList<IElement*>>(), QList<IElement*> { line });
    // The cut line stays on the slide; only its drawing changes.
    QVERIFY(f.slide->containsElement(line));
    const QImage photo = f.board->renderAnnotations(1, 1);
    for (const QPointF& p : inked)
        QVERIFY2(inkedAt(photo, p), qPrintable(QStringLiteral("no ink at %1").arg(p.x())));
    for (const QPointF& p : clear)
        QVERIFY2(!inkedAt(photo, p), qPrintable(QStringLiteral("ink at %1").arg(p.x())));
    // The board's cached layer shows the cut as well.
    const QImage screen = f.board->viewport()->grab().toImage();
    // The cleared point no longer shows red, while the inked point shows the exact ink colour.
    QVERIFY(screen.pixelColor(f.viewPointOf(clear.first())) != red);
    QCOMPARE(screen.pixelColor(f.viewPointOf(inked.first())), red);
    // The release removes the circle and ends drawing.
    QVERIFY(circlesOn(f.slide).isEmpty());
    QVERIFY(!f.board->boardState()->isDrawing());
}

void PointEraseTest::cutFragmentsKeepTheInkButLeaveTheData()
{
    BoardFixture f;
    IInkElement* line = addInk(f.slide, QLineF(330, 270, 630, 270));
    const QString data = line->inkData();
    IInkElement* other = addInk(f.slide, QLineF(330, 400, 630, 400));
    useEraser(f, 40);

    // A vertical rub at x 480 crosses the line at y 270 and clears about 460 to 500, splitting the
    // line into two fragments.
    drag(f, { { 480, 240 }, { 480, 300 } });

    const QList<IPolygonInkElement*> fragments = line->erasedFragments();
    QCOMPARE(fragments.size(), 2);
    // segmentsOf(line) and the fragment list hold the same items in the same order.
    QCOMPARE(segmentsOf(line), fragments);
    for (const IPolygonInkElement* fragment : fragments) {
        QCOMPARE(fragment->color(), red);
        QCOMPARE(fragment->brush().color(), red);
        QCOMPARE(fragment->owner(), line);
        // Each fragment keeps the colour, brush and owner, and the whole original line rather than
        // just its own piece.
        QCOMPARE(fragment->line(), QLineF(330, 270, 630, 270));
    }
    // Either fragment may come first, so each check accepts both orders: one must end left of 465,
    // and the other must begin right of 495.
    QVERIFY(fragments.at(0)->sceneBoundingRect().right() < 465 || fragments.at(1)->sceneBoundingRect().right() < 465);
    QVERIFY(fragments.at(0)->sceneBoundingRect().left() > 495 || fragments.at(1)->sceneBoundingRect().left() > 495);
    // The stroke's ink data is emptied once it is cut; the copy taken before the cut starts with
    // the line's own coordinates.
    QCOMPARE(line->inkData(), QString());
    QVERIFY(data.startsWith(QStringLiteral("330,270,630,270")));
    QCOMPARE(segmentsOf(other).size(), 1);

    // A fragment cut again leaves the fragment list.
    drag(f, { { 380, 240 }, { 380, 300 } });
    // Cutting the left fragment at x 380 replaces it with two, so the list grows from 2 to 3.
    QCOMPARE(line->erasedFragments().size(), 3);
    QCOMPARE(segmentsOf(line).size(), 3);
}

void PointEraseTest::segmentWhollyInsideLeavesNothing()
{
    BoardFixture f;
    // A stroke 10 long and 6 wide, from 480 to 490, lies wholly inside a 60-wide eraser centred on
    // 485 (radius 30).
    IInkElement* dot = addInk(f.slide, QLineF(480, 270, 490, 270), 6);
    useEraser(f, 60);
    QSignalSpy erasered(f.slide, &ISlide::sgElementsEraseredEvent);

    // A one-point drag: a press, a move on the same spot, and a release.
    drag(f, { { 485, 270 } });

    QCOMPARE(erasered.count(), 1);
    // Nothing of the stroke remains and no fragment is kept, yet the element stays on the slide
    // and is still reported in the signal.
    QVERIFY(segmentsOf(dot).isEmpty());
    QVERIFY(dot->erasedFragments().isEmpty());
    QVERIFY(f.slide->containsElement(dot));
    QCOMPARE(f.board->renderAnnotations(1, 1).pixelColor(485, 270).alpha(), 0);
}

void PointEraseTest::lockedInkIsUntouched()
{
    BoardFixture f;
    IInkElement* line = addInk(f.slide, QLineF(330, 270, 630, 270));
    line->setLocked(true);
    // The single segment's polygon before the rub, compared afterwards to show it was not recut.
    const QPolygonF before = segmentsOf(line).first()->polygon();
    useEraser(f, 40);
    QSignalSpy erasered(f.slide, &ISlide::sgElementsEraseredEvent);

    drag(f, { { 400, 270 }, { 560, 270 } });

    // A locked stroke is not even reported as erased.
    QCOMPARE(erasered.count(), 0);
    QCOMPARE(segmentsOf(line).size(), 1);
    QCOMPARE(segmentsOf(line).first()->polygon(), before);
}

void PointEraseTest::secondPointerIsIgnored()
{
    BoardFixture f;
    IInkElement* line = addInk(f.slide, QLineF(330, 270, 630, 270));
    useEraser(f, 40);
    IModeManager* tools = f.board->modeManager();
    // The first press comes from device 1 at x 400 and the second from device 2 at x 560; device 1
    // then moves to 420, and device 2 releases.
    IDeviceEvent first = deviceEvent(f, { 400, 270 }, QEvent::MouseButtonPress, 1);
    IDeviceEvent second = deviceEvent(f, { 560, 270 }, QEvent::MouseButtonPress, 2);
    IDeviceEvent move = deviceEvent(f, { 420, 270 }, QEvent::MouseMove, 1);
    IDeviceEvent release = deviceEvent(f, { 420, 270 }, QEvent::MouseButtonRelease, 2);
    tools->press(&first);
    // The second press, from another device while an erase is running, is ignored.
    tools->press(&second);
    tools->move(&move);
    // One circle, of the eraser's width, on the first pointer.
    QCOMPARE(circlesOn(f.slide).size(), 1);
    QCOMPARE(circlesOn(f.slide).first()->rect(), QRectF(400, 250, 40, 40));
    // The release comes from device 2, yet the checks below expect it to end the erase.
    tools->release(&release);

    QVERIFY(!eraserOf(f)->isErasing());
    QVERIFY(circlesOn(f.slide).isEmpty());
    const QImage photo = f.board->renderAnnotations(1, 1);
    QVERIFY(!inkedAt(photo, { 410, 270 }));
    // The second press erased nothing where it landed, nor between the two pointers.
    QVERIFY(inkedAt(photo, { 560, 270 }));
    QVERIFY(inkedAt(photo, { 480, 270 }));
    // Only the rub from 400 to 420 cut the line, leaving two fragments.
    QCOMPARE(line->erasedFragments().size(), 2);
}

void PointEraseTest::switchMidEraseEndsTheErase()
{
    BoardFixture f;
    IInkElement* line = addInk(f.slide, QLineF(330, 270, 630, 270));
    IInkElement* lower = addInk(f.slide, QLineF(330, 400, 630, 400));
    useEraser(f, 40);
    QSignalSpy erasered(f.slide, &ISlide::sgElementsEraseredEvent);
    // The first rub goes from 360 to 400, clearing about 340 to 420.
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf({ 360, 270 }));
    f.mouse(QEvent::MouseMove, f.viewPointOf({ 400, 270 }), Qt::NoButton);

    // Switching tools mid-rub finishes the erase at once: the signal has already fired and the
    // circle is gone before any release.
    f.board->setModeType(ZW_IBOARD_ENUM::Selector);
    QVERIFY(circlesOn(f.slide).isEmpty());
    QCOMPARE(erasered.count(), 1);
    QVERIFY(!f.board->boardState()->isDrawing());
    // This release goes to the selector.
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf({ 400, 270 }), Qt::LeftButton, Qt::NoButton);

    // Back in the eraser, a new rub starts where it is pressed: nothing between is erased.
    useEraser(f, 40);
    // The new rub from 560 to 580 clears about 540 to 600; had it started from the old pointer
    // position, 440 to 520 would be gone as well.
    drag(f, { { 560, 270 }, { 580, 270 } });
    const QImage photo = f.board->renderAnnotations(1, 1);
    QVERIFY(!inkedAt(photo, { 380, 270 }));
    QVERIFY(inkedAt(photo, { 440, 270 }));
    QVERIFY(inkedAt(photo, { 480, 270 }));
    QVERIFY(inkedAt(photo, { 520, 270 }));
    QVERIFY(!inkedAt(photo, { 570, 270 }));
    // Three fragments remain: a stub from 330 to about 340, a middle piece from about 420 to 540,
    // and an end from about 600 to 630.
    QCOMPARE(line->erasedFragments().size(), 3);
    // The lower line was never under the eraser.
    QCOMPARE(segmentsOf(lower).size(), 1);
}

void PointEraseTest::memoryStaysFlatOverDrawAndEraseCycles()
{
    BoardFixture f;
    f.board->boardState()->setInkColor(red);
    f.board->boardState()->setInkThickness(10);
    f.board->boardState()->setPointEraserSize(30, 30);
    IModeBase* pencil = f.board->modeManager()->modes().pencil;
    // One cycle draws a wavy pencil stroke, rubs a zigzag across it with a 30-wide eraser, and
    // then takes every ink element off the slide and deletes it.
    const auto cycle = [&] {
        useTool(f, pencil);
        drag(f, { { 340, 270 }, { 400, 270 }, { 460, 280 }, { 520, 270 }, { 580, 280 }, { 620, 270 } });
        useTool(f, eraserOf(f));
        drag(f, { { 370, 240 }, { 370, 300 }, { 430, 300 }, { 430, 240 }, { 500, 240 }, { 500, 300 } });
        for (IInkElement* stroke : inkElements(f.slide)) {
            // Each element is removed from the slide and then deleted here, so each cycle frees
            // what it drew.
            f.slide->removeElement(stroke, true);
            delete stroke;
        }
    };
    // Three warm-up cycles run first, so allocations made once on first use are already in the
    // baseline.
    for (int i = 0; i < 3; ++i)
        cycle();
    // Posted events are handled before each count.
    QCoreApplication::processEvents();
    const long settled = liveAllocations;
    for (int i = 0; i < 20; ++i)
        cycle();
    QCoreApplication::processEvents();
    // Each cycle takes out more than ten segments with their private parts.
    QVERIFY2(liveAllocations - settled < 20,
        qPrintable(QStringLiteral("%1 more allocations live after 20 cycles").arg(liveAllocations - settled)));
}

QTEST_MAIN(PointEraseTest)
#include "tst_pointerase.moc"
