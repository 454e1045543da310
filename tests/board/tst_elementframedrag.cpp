/*
 * Qt Test cases that drive IElementFrame and ICommonElementFrame through drags, clicks and
 * two-finger touches, then check where the selected elements appear on screen. Most tests call
 * pressAt, moveAt and releaseAt on the frame through the drag helper, while mouseDrag sends real
 * QMouseEvents and the pinch tests send touch events from a device created for the test object.
 * Expected results are traced in screen pixels, so boards turned by 90, 180 or 270 degrees or
 * zoomed by 2 must give the same on-screen outcome as an upright one. Signals are counted with
 * QSignalSpy or lambdas to check what each drag reports.
 */
#include "FrameFixture.h"

#include "board/ICommonElementFrame.h"

#include <QtTest>

#include <cmath>

using Frame = FramedBoard<IElementFrame>;

namespace {

// Formats a rectangle as x,y wxh for failure messages.
QString describe(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void drag(IElementFrame* frame, const QPointF& from, const QList<QPointF>& offsets)
{
    // One press, one moveAt per offset from the press point, then a release at the last offset;
    // with no offsets the release lands on the press point, which makes a plain click.
    frame->pressAt(from, Qt::NoModifier);
    for (const QPointF& d : offsets)
        frame->moveAt(from + d, Qt::NoModifier);
    frame->releaseAt(from + (offsets.isEmpty() ? QPointF() : offsets.last()), Qt::NoModifier);
}

// A mouse event straight to the frame, as the window system would deliver it.
void mouseOn(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    // The changed button is always the left one; buttons gives the held state, LeftButton for
    // press and move and NoButton for release.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void mouseDrag(QWidget* widget, const QPoint& from, const QPoint& offset)
{
    // Press, a single move by the whole offset, then release there, all in widget coordinates.
    mouseOn(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouseOn(widget, QEvent::MouseMove, from + offset, Qt::LeftButton);
    mouseOn(widget, QEvent::MouseButtonRelease, from + offset, Qt::NoButton);
}

// An element in the middle of the view.
RectElement* addCentred(FramedBoard<IElementFrame>& f, const QSizeF& size)
{
    // The viewport's centre in scene coordinates; the element's top-left goes half its size up and
    // left of it, so its centre falls there.
    const QPointF middle = f.board->mapToScene(f.board->viewport()->rect().center());
    return f.addRect(QRectF(QPointF(), size), middle - QPointF(size.width() / 2, size.height() / 2));
}

QPointF shownPoint(QGraphicsView* view, QGraphicsItem* item, const QPointF& local)
{
    // Item-local point to scene, then through the view's viewport transform into viewport pixels.
    return view->viewportTransform().map(item->mapToScene(local));
}

// Two fingers about a centre, at a distance and an angle (degrees, counter-clockwise on screen).
QPair<QPoint, QPoint> fingers(const QPointF& centre, qreal distance, qreal angle)
{
    const qreal r = distance / 2;
    const qreal a = qDegreesToRadians(angle);
    // The fingers sit half the distance from the centre on opposite sides, with y negated because
    // screen y grows downward; for centre (100, 100), distance 80 and angle 90, d is (0, −40) and
    // the fingers land at (100, 60) and (100, 140).
    const QPointF d(r * std::cos(a), -r * std::sin(a));
    return { (centre + d).toPoint(), (centre - d).toPoint() };
}

} // namespace

class TestElementFrameDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaleKeepsTheOppositeSide_data();
    void scaleKeepsTheOppositeSide();
    void moveFollowsThePointer_data();
    void moveFollowsThePointer();
    void rotationFollowsThePointer_data();
    void rotationFollowsThePointer();
    void textAloneDoesNotTurn();
    void transformSignalsOncePerDrag();
    void staleHandlePressMovesTheNewElement();
    void badgeUnlocksEveryElement();
    void pinchScalesAndTurns_data();
    void pinchScalesAndTurns();
    void pinchIgnoredWhenLockedOrJumping_data();
    void pinchIgnoredWhenLockedOrJumping();
    void mouseDroppedWhileTwoFingersAreDown();

private:
    // One touch device per test object, shared by every touch test.
    QTouchDevice* touchScreen = QTest::createTouchDevice();
};

void TestElementFrameDrag::scaleKeepsTheOppositeSide_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("leftHandle");
    for (int rotation : { 0, 90, 180, 270 }) {
        QTest::addRow("bottom-right, %d degrees", rotation) << rotation << false;
        QTest::addRow("left, %d degrees", rotation) << rotation << true;
    }
}

void TestElementFrameDrag::scaleKeepsTheOppositeSide()
{
    QFETCH(int, rotation);
    QFETCH(bool, leftHandle);

    Frame f(rotation);
    // Sizes on the screen: 100 x 100, or 30 wide and 60 high.
    const bool across = rotation == 90 || rotation == 270;
    const QSizeF onScreen = leftHandle ? QSizeF(30, 60) : QSizeF(100, 100);
    // At 90 and 270 degrees the screen swaps width and height, so the scene size is transposed to
    // give the stated on-screen size.
    const QSizeF inScene = across ? onScreen.transposed() : onScreen;
    RectElement* element = f.addRect(QRectF(QPointF(), inScene), QPointF(-40, -20));
    // Edge handles answer only when the element turns them on, which the left-handle rows need.
    element->edgesOn = true;
    f.board->selectItem(element, true);
    const QRectF before = shownRect(f.board, element);
    QVERIFY(nearRect(framedRect(f.frame), before));

    const QPointF handle = leftHandle ? f.frame->leftHandleRect().center() : f.frame->bottomRightHandleRect().center();
    // The left handle moves 40 right; the bottom-right one moves 30 right and 10 down.
    const QPointF step = leftHandle ? QPointF(40, 0) : QPointF(30, 10);
    f.frame->pressAt(handle, Qt::NoModifier);
    f.frame->moveAt(handle + step, Qt::NoModifier);

    const QRectF during = shownRect(f.board, element);
    QRectF expected;
    if (leftHandle) {
        // The 40-pixel step would carry the left edge past the right one (30 − 40), but the framed
        // width stops at 20.
        QCOMPARE(f.frame->framedSize(), QSizeF(20, 60));
        // 20/30 across, the right edge kept.
        expected = QRectF(before.right() - 20, before.top(), 20, 60);
    } else {
        // The frame itself follows the pointer exactly, 100 + 30 by 100 + 10.
        QCOMPARE(f.frame->framedSize(), QSizeF(130, 110));
        // The mean of 130/100 and 110/100 on both axes, the top-left corner kept.
        expected = QRectF(before.topLeft(), QSizeF(120, 120));
    }
    // Checked while the button is still down, so the element must already be scaled during the
    // drag.
    QVERIFY2(nearRect(during, expected, 0.01), qPrintable(describe(during) + " != " + describe(expected)));

    f.frame->releaseAt(handle + step, Qt::NoModifier);
    // After release the element keeps that rectangle and the frame is refitted around it.
    QVERIFY(nearRect(shownRect(f.board, element), expected, 0.01));
    QVERIFY(nearRect(framedRect(f.frame), expected));
}

void TestElementFrameDrag::moveFollowsThePointer_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("zoom");
    // The rows mix zooms and board rotations, because the move must follow the pointer in screen
    // pixels in each.
    QTest::newRow("plain") << 0 << 1.0;
    QTest::newRow("zoom 2") << 0 << 2.0;
    QTest::newRow("turned 90, zoom 2") << 90 << 2.0;
    QTest::newRow("turned 180") << 180 << 1.0;
    QTest::newRow("turned 270, zoom 2") << 270 << 2.0;
}

void TestElementFrameDrag::moveFollowsThePointer()
{
    QFETCH(int, rotation);
    QFETCH(double, zoom);

    Frame f(rotation, zoom);
    RectElement* element = f.addRect(QRectF(0, 0, 80, 50), QPointF(-30, -40));
    f.board->selectItem(element, true);
    const QRectF before = shownRect(f.board, element);
    const QPointF body = QRectF(f.frame->rect()).center();
    // The widget's centre answers 0, the body code, so the press below moves rather than scales.
    QCOMPARE(f.frame->hitTest(body.toPoint()), 0);

    // The widget follows each step, so each point is the press point plus that step's offset.
    const QPoint framePos = f.frame->pos();
    f.frame->pressAt(body, Qt::NoModifier);
    f.frame->moveAt(body + QPointF(20, -10), Qt::NoModifier);
    f.frame->moveAt(body + QPointF(15, 5), Qt::NoModifier);
    // The offsets add up to 20 + 15 = 35 across and −10 + 5 = −5 down, and the widget has moved by
    // that much before release.
    QCOMPARE(f.frame->pos(), framePos + QPoint(35, -5));
    f.frame->releaseAt(body + QPointF(15, 5), Qt::NoModifier);

    const QRectF after = shownRect(f.board, element);
    // The element's on-screen rectangle moves by the same (35, −5) at every zoom and rotation.
    QVERIFY2(nearRect(after, before.translated(35, -5), 0.01), qPrintable(describe(after)));
    QVERIFY(nearRect(framedRect(f.frame), after));
}

void TestElementFrameDrag::rotationFollowsThePointer_data()
{
    QTest::addColumn<int>("rotation");
    QTest::newRow("upright board") << 0;
    QTest::newRow("board turned 90") << 90;
}

void TestElementFrameDrag::rotationFollowsThePointer()
{
    QFETCH(int, rotation);

    Frame f(rotation);
    RectElement* element = f.addRect(QRectF(0, 0, 100, 40), QPointF(-50, -20));
    f.board->selectItem(element, true);
    const QPointF centre = shownRect(f.board, element).center();
    // The element's first corner, seen from its centre, before and after a quarter turn
    // clockwise on the screen.
    const QPointF corner = shownPoint(f.board, element, QPointF(0, 0)) - centre;
    // A quarter turn clockwise on screen maps (x, y) to (−y, x) because y grows downward, so a
    // corner at (−50, −20) from the centre goes to (20, −50).
    const QPointF turned(-corner.y(), corner.x());

    const QPointF handle = f.frame->rotateHandleRect().center();
    // c is the widget's centre in its own pixel coordinates, halfway between 0 and width − 1.
    const QPointF c((f.frame->width() - 1) / 2, (f.frame->height() - 1) / 2);
    // Moving at this radius keeps the pointer on the circle through the rotate handle, so only its
    // angle changes.
    const qreal radius = QLineF(c, handle).length();
    f.frame->pressAt(handle, Qt::NoModifier);
    // The pointer goes from the handle above c, through 45 degrees up-right, to straight right of
    // c: a quarter turn clockwise in two steps.
    f.frame->moveAt(c + QPointF(radius * std::sqrt(0.5), -radius * std::sqrt(0.5)), Qt::NoModifier);
    f.frame->moveAt(c + QPointF(radius, 0), Qt::NoModifier);
    f.frame->releaseAt(c + QPointF(radius, 0), Qt::NoModifier);

    const QPointF now = shownPoint(f.board, element, QPointF(0, 0)) - shownRect(f.board, element).center();
    QVERIFY2(QLineF(now, turned).length() < 2.5,
        qPrintable(QStringLiteral("corner at %1,%2, expected %3,%4")
                       .arg(now.x())
                       .arg(now.y())
                       .arg(turned.x())
                       .arg(turned.y())));
    // After the turn the frame fits the element's on-screen bounds within 2 pixels.
    QVERIFY(nearRect(framedRect(f.frame), shownRect(f.board, element), 2));
}

void TestElementFrameDrag::textAloneDoesNotTurn()
{
    Frame f;
    // A text element built by hand, added to the slide and given to the frame with
    // setSelectedItems, not through the board.
    auto* text = new RectElement(QRectF(0, 0, 100, 40), IElement::TextItem);
    f.slide->addElement(text, true);
    f.frame->setSelectedItems({ text }, true);
    QSignalSpy before(f.frame, &IElementFrame::transformBeforeChanged);
    const QRectF shown = shownRect(f.board, text);

    const QPointF handle = f.frame->rotateHandleRect().center();
    // Dragging the rotate handle 80 right and 40 down, then 120 right and 90 down, leaves the text
    // where it was, emits no transformBeforeChanged and keeps it in the frame's group.
    drag(f.frame, handle, { QPointF(80, 40), QPointF(120, 90) });
    QCOMPARE(shownRect(f.board, text), shown);
    QCOMPARE(before.count(), 0);
    QCOMPARE(text->parentItem(), f.frame->internalGroup());

    // Beside a figure the text stays upright while the figure turns.
    RectElement* figure = f.addRect(QRectF(0, 0, 100, 40), QPointF(0, 100));
    f.frame->setSelectedItems({ text, figure }, true);
    const QRectF textShown = shownRect(f.board, text);
    const QPointF c((f.frame->width() - 1) / 2, (f.frame->height() - 1) / 2);
    const QPointF rotate = f.frame->rotateHandleRect().center();
    const qreal radius = QLineF(c, rotate).length();
    // A single move puts the rotate handle straight right of the centre at the same radius, a
    // quarter turn clockwise.
    drag(f.frame, rotate, { c + QPointF(radius, 0) - rotate });
    QCOMPARE(shownRect(f.board, text), textShown);
    // The 100 x 40 figure now shows about 40 wide and 100 high, within 3 pixels, while the text's
    // rectangle is unchanged.
    const QSizeF turned = shownRect(f.board, figure).size();
    QVERIFY2(std::abs(turned.width() - 40) < 3 && std::abs(turned.height() - 100) < 3,
        qPrintable(describe(shownRect(f.board, figure))));
}

void TestElementFrameDrag::transformSignalsOncePerDrag()
{
    Frame f;
    RectElement* element = f.addRect(QRectF(0, 0, 100, 60));
    f.board->selectItem(element, true);
    QSignalSpy before(f.frame, &IElementFrame::transformBeforeChanged);
    QSignalSpy changing(f.frame, &IElementFrame::transformChanging);
    QList<QSet<QGraphicsItem*>> after;
    // transformAfterChanged is recorded with its item set, so the test can check which items each
    // drag reported.
    connect(f.frame, &IElementFrame::transformAfterChanged, this,
        [&after](const QSet<QGraphicsItem*>& items) { after.append(items); });

    const QPointF body = QRectF(f.frame->rect()).center();
    // Three moves: transformChanging fires on each, while transformBeforeChanged and
    // transformAfterChanged fire once per drag, the latter with just the element.
    drag(f.frame, body, { QPointF(5, 0), QPointF(10, 0), QPointF(15, 5) });
    QCOMPARE(before.count(), 1);
    QCOMPARE(changing.count(), 3);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first(), QSet<QGraphicsItem*> { element });

    // A handle drag is a second transform and adds one more of each.
    drag(f.frame, f.frame->bottomRightHandleRect().center(), { QPointF(10, 10), QPointF(20, 20) });
    QCOMPARE(before.count(), 2);
    QCOMPARE(after.size(), 2);

    // A click without a move transforms nothing and reports nothing.
    drag(f.frame, body, {});
    QCOMPARE(before.count(), 2);
    QCOMPARE(after.size(), 2);
}

void TestElementFrameDrag::staleHandlePressMovesTheNewElement()
{
    Frame f;
    RectElement* old = f.addRect(QRectF(0, 0, 300, 200), QPointF(-300, -200));
    f.frame->setItems({ old });
    f.frame->setFrameVisible(false);
    // The new element's middle lies where the old selection's bottom-right handle was.
    const QPointF oldHandle = f.frame->bottomRightHandleRect().center() + QPointF(f.frame->pos());
    const QPointF sceneHandle = f.board->mapToScene(oldHandle.toPoint());
    // Its local rectangle is centred on its origin, so placing it at sceneHandle puts its middle
    // on the old handle.
    RectElement* fresh = f.addRect(QRectF(-20, -20, 40, 40), sceneHandle);
    const QRectF oldShown = shownRect(f.board, old);
    const QRectF freshShown = shownRect(f.board, fresh);

    // As the selector drives the hidden frame: points mapped into the frame widget.
    f.frame->setItems({ fresh });
    f.frame->setFrameVisible(false);
    // inFrame maps the same point back into the refitted frame's widget coordinates.
    const QPointF press = f.inFrame(oldHandle);
    // Over the fresh element this point is the body (code 0), not the stale handle, so the press
    // moves fresh and leaves old alone.
    QCOMPARE(f.frame->hitTest(press.toPoint()), 0);
    f.frame->pressAt(press, Qt::NoModifier);
    f.frame->moveAt(press + QPointF(30, 25), Qt::NoModifier);
    f.frame->releaseAt(press + QPointF(30, 25), Qt::NoModifier);

    QVERIFY(nearRect(shownRect(f.board, fresh), freshShown.translated(30, 25), 0.01));
    QCOMPARE(shownRect(f.board, old), oldShown);
}

void TestElementFrameDrag::badgeUnlocksEveryElement()
{
    // ICommonElementFrame is used for its sgItemPropertyChanged signal.
    FramedBoard<ICommonElementFrame> f;
    RectElement* a = f.addRect(QRectF(0, 0, 60, 60), QPointF(-100, 0));
    RectElement* b = f.addRect(QRectF(0, 0, 60, 60), QPointF(50, 0));
    a->setLocked(true);
    b->setLocked(true);
    f.board->selectItems({ a, b }, true);
    QVERIFY(f.frame->isLocked());
    QList<IElement*> notified;
    connect(f.frame, &ICommonElementFrame::sgItemPropertyChanged, this,
        [&notified](IElement* element) { notified.append(element); });

    // A click on a handle of the locked frame neither unlocks nor notifies.
    drag(f.frame, f.frame->bottomRightHandleRect().center(), {});
    QVERIFY(notified.isEmpty());
    QVERIFY(a->isLocked());

    drag(f.frame, f.frame->lockBadgeRect().center(), {});
    // The badge click notifies each element once, a then b, and clears every lock.
    QCOMPARE(notified, (QList<IElement*> { a, b }));
    QVERIFY(!a->isLocked());
    QVERIFY(!b->isLocked());
    QVERIFY(!f.frame->isLocked());
}

void TestElementFrameDrag::pinchScalesAndTurns_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("zoom");
    QTest::newRow("upright") << 0 << 1.0;
    QTest::newRow("zoomed and turned") << 90 << 2.0;
}

void TestElementFrameDrag::pinchScalesAndTurns()
{
    QFETCH(int, rotation);
    QFETCH(double, zoom);

    Frame f(rotation, zoom);
    // Placed at the viewport centre so the frame and both fingers lie within the view.
    RectElement* element = addCentred(f, QSizeF(100, 60));
    f.board->selectItem(element, true);
    const QPointF centre = QRectF(f.frame->rect()).center();

    // The fingers start 80 apart at 0 degrees, and six moves add 12 pixels and 5 degrees each,
    // ending 152 apart at 30 degrees, a spread of 152 / 80 = 1.9.
    QPair<QPoint, QPoint> at = fingers(centre, 80, 0);
    QTest::touchEvent(f.frame, touchScreen).press(0, at.first, f.frame).press(1, at.second, f.frame);
    for (int i = 1; i <= 6; ++i) {
        at = fingers(centre, 80 + 12 * i, 5 * i);
        QTest::touchEvent(f.frame, touchScreen).move(0, at.first, f.frame).move(1, at.second, f.frame);
    }
    QTest::touchEvent(f.frame, touchScreen).release(0, at.first, f.frame).release(1, at.second, f.frame);

    // Grown, and turned: the element's own x axis no longer lies along the scene's.
    const QTransform placed = element->sceneTransform();
    // The square root of the determinant's magnitude gives the element's overall scale, which must
    // exceed 1.3.
    const qreal stretch = std::sqrt(std::abs(placed.determinant()));
    QVERIFY2(stretch > 1.3, qPrintable(QString::number(stretch)));
    // atan2 of m12 over m11 gives the angle of the element's x axis in the scene, bracketed around
    // the 30-degree gesture.
    const qreal angle = std::abs(qRadiansToDegrees(std::atan2(placed.m12(), placed.m11())));
    QVERIFY2(angle > 10 && angle < 40, qPrintable(QString::number(angle)));
    // The frame is fitted around the items through the view's zoom and rotation.
    QVERIFY2(nearRect(framedRect(f.frame), shownRect(f.board, element), 2),
        qPrintable(describe(framedRect(f.frame)) + " around " + describe(shownRect(f.board, element))));
}

void TestElementFrameDrag::pinchIgnoredWhenLockedOrJumping_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("locked") << true;
    QTest::newRow("20-degree jumps") << false;
}

void TestElementFrameDrag::pinchIgnoredWhenLockedOrJumping()
{
    QFETCH(bool, locked);

    Frame f;
    RectElement* element = f.addRect(QRectF(0, 0, 100, 60), QPointF(-50, -30));
    element->setLocked(locked);
    f.board->selectItem(element, true);
    const QPointF centre = QRectF(f.frame->rect()).center();

    // Both rows start with the fingers 100 apart at 0 degrees; locked rows grow the spread by 15
    // and the angle by 5 each event.
    QPair<QPoint, QPoint> at = fingers(centre, 100, 0);
    QTest::touchEvent(f.frame, touchScreen).press(0, at.first, f.frame).press(1, at.second, f.frame);
    for (int i = 1; i <= 4; ++i) {
        // Unlocked: only the angle changes, by 25 degrees an event.
        at = fingers(centre, locked ? 100 + 15 * i : 100, locked ? 5 * i : 25 * i);
        QTest::touchEvent(f.frame, touchScreen).move(0, at.first, f.frame).move(1, at.second, f.frame);
    }
    QTest::touchEvent(f.frame, touchScreen).release(0, at.first, f.frame).release(1, at.second, f.frame);

    const QTransform placed = element->sceneTransform();
    // Scale 1, no turn and the same scene rectangle: neither row changed the element.
    QVERIFY(qFuzzyCompare(placed.m11(), 1.0));
    QVERIFY(qFuzzyIsNull(placed.m12()));
    QCOMPARE(element->sceneBoundingRect(), QRectF(-50, -30, 100, 60));
}

void TestElementFrameDrag::mouseDroppedWhileTwoFingersAreDown()
{
    Frame f;
    RectElement* element = f.addRect(QRectF(0, 0, 100, 60), QPointF(-50, -30));
    f.board->selectItem(element, true);
    const QPoint centre = f.frame->rect().center();
    const QRectF shown = shownRect(f.board, element);

    // Two fingers go down on either side of the centre before any mouse input.
    QTest::touchEvent(f.frame, touchScreen)
        .press(0, centre - QPoint(30, 0), f.frame)
        .press(1, centre + QPoint(30, 0), f.frame);
    // This mouse drag arrives while both fingers are down and moves nothing.
    mouseDrag(f.frame, centre, QPoint(40, 40));
    QCOMPARE(shownRect(f.board, element), shown);
    QTest::touchEvent(f.frame, touchScreen)
        .release(0, centre - QPoint(30, 0), f.frame)
        .release(1, centre + QPoint(30, 0), f.frame);

    // Once the fingers are up the mouse drags again.
    mouseDrag(f.frame, centre, QPoint(40, 40));
    // The second drag moves the element by the full (40, 40) on screen.
    QVERIFY(nearRect(shownRect(f.board, element), shown.translated(40, 40), 0.01));
}

QTEST_MAIN(TestElementFrameDrag)
#include "tst_elementframedrag.moc"
