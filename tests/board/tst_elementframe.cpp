/*
 * Qt Test cases for IElementFrame, the frame widget placed around selected board elements, checked
 * on a bare widget and inside the FramedBoard fixture, which supplies a board view, a slide and
 * the frame. The geometry tests trace how setGeometry turns a requested rectangle into the framed
 * area, the widget's position, size and geometry, and where each handle sits. The other tests
 * select items through the board, setItems or setSelectedItems and then drive pressAt, moveAt and
 * releaseAt. They compare hit codes, cursors, lock state and the scene placement of the items,
 * using framedRect, shownRect and nearRect to set the frame against where an element appears on
 * screen.
 */
#include "FrameFixture.h"

#include <QtTest>

using Frame = FramedBoard<IElementFrame>;

class TestElementFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometry_data();
    void geometry();
    void nonPositiveHandleSizesAreIgnored();
    void hitTestAndCursor_data();
    void hitTestAndCursor();
    void lockedFrameAnswersCodesButOnlyTheBadgeActs();
    void fitsThroughZoomAndRotation_data();
    void fitsThroughZoomAndRotation();
    void takingOverItemsFitsTheFrame();
    void selectionRules();
    void deletedItemIsLetGo();
};

void TestElementFrame::geometry_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QSizeF>("requested");
    QTest::addColumn<QRectF>("framed");
    // The widget rectangle adds handles, margin and top extent: for the 100 x 50 row the frame
    // sits at (40, 50) and is 120 x 70, so the widget starts at 40 − 12 = 28 and 50 − 12 − 16 = 22
    // and measures 120 + 24 = 144 by 70 + 24 + 16 = 110.
    QTest::addColumn<QRect>("widget");

    // Widget: handles 12 on each side, margin 10, top extent 16 above.
    QTest::newRow("100 x 50") << QPointF(50, 60) << QSizeF(100, 50) << QRectF(50, 60, 100, 50)
                              << QRect(28, 22, 144, 110);
    // A width below 20 is raised to 20 about the requested centre: 50 + 5 / 2 = 52.5, less 10,
    // gives 42.5 and a framed left of 43; the widget then starts at 43 − 10 − 12 = 21 and is 20 +
    // 20 + 24 = 64 wide.
    QTest::newRow("5 x 50 stays centred")
        << QPointF(50, 60) << QSizeF(5, 50) << QRectF(43, 60, 20, 50) << QRect(21, 22, 64, 110);
    // Zero width and height 4 both become 20, centred on (50, 62), so the framed area starts at
    // (40, 52) and the widget at (18, 14), 64 by 80.
    QTest::newRow("both sides raised") << QPointF(50, 60) << QSizeF(0, 4) << QRectF(40, 52, 20, 20)
                                       << QRect(18, 14, 64, 80);
}

void TestElementFrame::geometry()
{
    QFETCH(QPointF, position);
    QFETCH(QSizeF, requested);
    QFETCH(QRectF, framed);
    QFETCH(QRect, widget);

    // A plain parent and no board or items, so only setGeometry decides the numbers.
    QWidget parent;
    IElementFrame frame(&parent);
    frame.setGeometry(position, requested.width(), requested.height());
    QCOMPARE(framedRect(&frame), framed);
    // position and size describe the frame rectangle, which is the framed area grown by the margin
    // of 10 on every side.
    QCOMPARE(frame.position(), framed.topLeft() - QPointF(10, 10));
    QCOMPARE(frame.size(), framed.size() + QSizeF(20, 20));
    QCOMPARE(frame.geometry(), widget);
    // The badge sits one handle right of the top-right handle; the rotate handle a top extent
    // above the top-middle one.
    QCOMPARE(frame.lockBadgeRect(), frame.topRightHandleRect().translated(12, 0));
    QCOMPARE(frame.rotateHandleRect(), frame.topHandleRect().translated(0, -16));
    // Handles are centred on the frame rectangle's corners and edge middles.
    const QRectF outer(12, 28, frame.size().width(), frame.size().height());
    QVERIFY(QLineF(frame.topLeftHandleRect().center(), outer.topLeft()).length() <= 1);
    QVERIFY(QLineF(frame.bottomRightHandleRect().center(), outer.bottomRight()).length() <= 1.5);
    QVERIFY(QLineF(frame.leftHandleRect().center(), QPointF(outer.left(), outer.center().y())).length() <= 1);
    QVERIFY(QLineF(frame.bottomHandleRect().center(), QPointF(outer.center().x(), outer.bottom())).length() <= 1.5);
}

void TestElementFrame::nonPositiveHandleSizesAreIgnored()
{
    QWidget parent;
    IElementFrame frame(&parent);
    frame.setGeometry(QPointF(50, 60), 100, 50);
    const QRectF corner = frame.topLeftHandleRect();
    // A size with a zero or negative side is dropped, so the corner keeps its earlier rectangle,
    // while a positive 16 x 16 takes effect at once.
    frame.setHandleSize(QSize(0, 12));
    frame.setHandleSize(QSize(12, -3));
    QCOMPARE(frame.topLeftHandleRect(), corner);
    frame.setHandleSize(QSize(16, 16));
    QCOMPARE(frame.topLeftHandleRect().size(), QSizeF(16, 16));
}

void TestElementFrame::hitTestAndCursor_data()
{
    // codes holds the expected hitTest result at each probe, in the probe order listed below.
    QTest::addColumn<int>("elements");
    QTest::addColumn<bool>("corners");
    QTest::addColumn<bool>("edges");
    QTest::addColumn<QVector<int>>("codes");

    // Probed at the centres of: badge, rotate, top-left, top, top-right, right, bottom-right,
    // bottom, bottom-left, left, and the middle of the frame.
    QTest::newRow("default switches") << 1 << true << false << QVector<int> { 1, 2, 3, 0, 5, 0, 7, 0, 9, 0, 0 };
    // With the element's corners off, only the badge (1) and rotate handle (2) answer and every
    // other probe reads 0, the body code.
    QTest::newRow("corners off") << 1 << false << false << QVector<int> { 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    QTest::newRow("edges on") << 1 << true << true << QVector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0 };
    // With three elements the codes match the default row, even though each element asks for edges
    // and no corners.
    QTest::newRow("three elements ignore their switches")
        << 3 << false << true << QVector<int> { 1, 2, 3, 0, 5, 0, 7, 0, 9, 0, 0 };
}

void TestElementFrame::hitTestAndCursor()
{
    QFETCH(int, elements);
    QFETCH(bool, corners);
    QFETCH(bool, edges);
    QFETCH(QVector<int>, codes);

    Frame f;
    QList<QGraphicsItem*> items;
    for (int i = 0; i < elements; ++i) {
        // The elements are 120 apart along x and 100 wide, so they sit side by side without
        // overlap.
        RectElement* element = f.addRect(QRectF(0, 0, 100, 80), QPointF(-200 + 120 * i, -100));
        element->cornersOn = corners;
        element->edgesOn = edges;
        items.append(element);
    }
    f.board->selectItems(items, true);
    IElementFrame* frame = f.frame;
    const QPointF probes[] = { frame->lockBadgeRect().center(), frame->rotateHandleRect().center(),
        frame->topLeftHandleRect().center(), frame->topHandleRect().center(), frame->topRightHandleRect().center(),
        frame->rightHandleRect().center(), frame->bottomRightHandleRect().center(), frame->bottomHandleRect().center(),
        frame->bottomLeftHandleRect().center(), frame->leftHandleRect().center(), QRectF(frame->rect()).center() };
    // Codes 0 (body) and 2 (rotate) use bitmap cursors; corner codes 3, 5, 7 and 9 take the
    // diagonal resize shapes and edge codes 4, 6, 8 and 10 the straight ones.
    const QMap<int, Qt::CursorShape> cursors { { 0, Qt::BitmapCursor }, { 1, Qt::ArrowCursor }, { 2, Qt::BitmapCursor },
        { 3, Qt::SizeFDiagCursor }, { 4, Qt::SizeVerCursor }, { 5, Qt::SizeBDiagCursor }, { 6, Qt::SizeHorCursor },
        { 7, Qt::SizeFDiagCursor }, { 8, Qt::SizeVerCursor }, { 9, Qt::SizeBDiagCursor }, { 10, Qt::SizeHorCursor } };
    for (int i = 0; i < codes.size(); ++i) {
        // hitTest takes integer points, so each probe centre is rounded first.
        const QPoint p = probes[i].toPoint();
        QCOMPARE(frame->hitTest(p), codes.at(i));
        // A move with no press only hovers, which is enough to set the cursor for the code under
        // the pointer.
        frame->moveAt(QPointF(p), Qt::NoModifier);
        QCOMPARE(frame->cursor().shape(), cursors.value(codes.at(i)));
    }
    // The rotate and move cursors are our pictures, hot spot in the middle.
    frame->moveAt(probes[1], Qt::NoModifier);
    QCOMPARE(frame->cursor().hotSpot(), QPoint(16, 16));
    QVERIFY(!frame->cursor().pixmap().isNull());
}

void TestElementFrame::lockedFrameAnswersCodesButOnlyTheBadgeActs()
{
    Frame f;
    RectElement* a = f.addRect(QRectF(0, 0, 100, 80), QPointF(-100, -100));
    RectElement* b = f.addRect(QRectF(0, 0, 100, 80), QPointF(50, -100));
    b->setLocked(true);
    f.board->selectItems({ a, b }, true);
    IElementFrame* frame = f.frame;
    // Only b was locked, yet after both are selected the frame and a also report locked.
    QVERIFY(frame->isLocked());
    QVERIFY(a->isLocked());
    const QPoint corner = frame->bottomRightHandleRect().center().toPoint();
    // A locked frame still reports which handle is under the pointer; only its cursor stays the
    // arrow.
    QCOMPARE(frame->hitTest(corner), int(IAbstractFrame::BottomRightHit));
    frame->moveAt(QPointF(corner), Qt::NoModifier);
    QCOMPARE(frame->cursor().shape(), Qt::ArrowCursor);

    const QPointF aPos = a->scenePos();
    // Press, move 40 right and 40 down, then release: a keeps its place and its 100 x 80 size, and
    // the frame stays locked.
    frame->pressAt(QPointF(corner), Qt::NoModifier);
    frame->moveAt(QPointF(corner + QPoint(40, 40)), Qt::NoModifier);
    frame->releaseAt(QPointF(corner + QPoint(40, 40)), Qt::NoModifier);
    QCOMPARE(a->scenePos(), aPos);
    QCOMPARE(a->sceneBoundingRect().size(), QSizeF(100, 80));
    QVERIFY(frame->isLocked());

    // A click on the badge unlocks the frame and both elements, including a, which became locked
    // only through the selection.
    frame->pressAt(frame->lockBadgeRect().center(), Qt::NoModifier);
    frame->releaseAt(frame->lockBadgeRect().center(), Qt::NoModifier);
    QVERIFY(!frame->isLocked());
    QVERIFY(!a->isLocked());
    QVERIFY(!b->isLocked());
}

void TestElementFrame::fitsThroughZoomAndRotation_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("zoom");
    // Four rotations times two zooms give eight rows.
    for (int rotation : { 0, 90, 180, 270 }) {
        for (double zoom : { 1.0, 2.0 })
            QTest::addRow("%d degrees, zoom %g", rotation, zoom) << rotation << zoom;
    }
}

void TestElementFrame::fitsThroughZoomAndRotation()
{
    QFETCH(int, rotation);
    QFETCH(double, zoom);

    Frame f(rotation, zoom);
    RectElement* element = f.addRect(QRectF(0, 0, 100, 40), QPointF(-60, 30));
    f.board->selectItem(element, true);
    QVERIFY(f.frame->isVisible());
    const QRectF shown = shownRect(f.board, element);
    // On failure the message prints both the framed rectangle and the element's on-screen
    // rectangle.
    QVERIFY2(nearRect(framedRect(f.frame), shown),
        qPrintable(QStringLiteral("framed %1,%2 %3x%4, shown %5,%6 %7x%8")
                       .arg(framedRect(f.frame).x())
                       .arg(framedRect(f.frame).y())
                       .arg(framedRect(f.frame).width())
                       .arg(framedRect(f.frame).height())
                       .arg(shown.x())
                       .arg(shown.y())
                       .arg(shown.width())
                       .arg(shown.height())));
    // At 90 degrees and zoom 2 the 100 x 40 element shows 40 × 2 = 80 wide and 100 × 2 = 200 high,
    // and its scene top-left lands at the on-screen top-right, so the framed area begins 80 to the
    // left of it.
    if (rotation == 90 && zoom == 2.0) {
        QCOMPARE(f.frame->framedSize(), QSizeF(80, 200));
        const QPoint corner = f.board->mapFromScene(element->sceneBoundingRect().topLeft());
        QCOMPARE(framedRect(f.frame).topLeft(), QPointF(corner) - QPointF(80, 0));
    }
}

void TestElementFrame::takingOverItemsFitsTheFrame()
{
    Frame f;
    RectElement* big = f.addRect(QRectF(0, 0, 300, 200), QPointF(-300, -200));
    RectElement* small = f.addRect(QRectF(0, 0, 40, 30), QPointF(100, 100));
    // The selector's order: items, hidden frame, then the drag.
    f.frame->setItems({ big });
    f.frame->setFrameVisible(false);
    // Taking over small must refit the frame to it, release big (no parent) and reparent small
    // into internalGroup.
    f.frame->setItems({ small });
    QVERIFY(nearRect(framedRect(f.frame), shownRect(f.board, small)));
    QCOMPARE(big->parentItem(), nullptr);
    QCOMPARE(small->parentItem(), f.frame->internalGroup());
}

void TestElementFrame::selectionRules()
{
    Frame f;
    RectElement* element = f.addRect(QRectF(0, 0, 60, 60));
    QSignalSpy selection(f.frame, &IElementFrame::selectionChanged);
    f.board->selectItem(element, true);
    f.frame->setSelected(true);
    // Selecting the element and then marking the frame selected emits selectionChanged only once
    // in total.
    QCOMPARE(selection.count(), 1);
    QVERIFY(f.frame->isFrameItem(f.frame->internalGroup()));
    QVERIFY(!f.frame->isFrameItem(element));
    // The frame's group takes the largest 32-bit int as its z value.
    QCOMPARE(f.frame->internalGroup()->zValue(), 2147483647.0);

    // An empty list leaves the shown frame and its items as they were.
    f.frame->setSelectedItems({}, false);
    QVERIFY(f.frame->isVisible());
    QCOMPARE(f.frame->items(), QList<QGraphicsItem*> { element });

    // hideFrames hides and empties the frame, hands the element back with no parent and leaves it
    // at (0, 0), 60 x 60.
    f.board->hideFrames();
    QVERIFY(!f.frame->isVisible());
    QVERIFY(f.frame->items().isEmpty());
    QCOMPARE(element->parentItem(), nullptr);
    QCOMPARE(element->sceneBoundingRect(), QRectF(0, 0, 60, 60));
}

void TestElementFrame::deletedItemIsLetGo()
{
    Frame f;
    RectElement* gone = f.addRect(QRectF(0, 0, 60, 60));
    RectElement* kept = f.addRect(QRectF(0, 0, 60, 60), QPointF(100, 0));
    f.board->selectItems({ gone, kept }, true);
    // As the eraser does with a wholly erased stroke.
    f.slide->removeElement(gone, true);
    // gone is deleted while it is still among the selected items, so the drag below must cope with
    // the frame having held it.
    delete gone;

    const QPointF body = QRectF(f.frame->rect()).center();
    f.frame->pressAt(body, Qt::NoModifier);
    f.frame->moveAt(body + QPointF(10, 0), Qt::NoModifier);
    f.frame->releaseAt(body + QPointF(10, 0), Qt::NoModifier);
    // Only kept remains among the frame's items after the drag.
    QCOMPARE(f.frame->items(), QList<QGraphicsItem*> { kept });
    // kept started at (100, 0), and the 10-pixel drag moves it 10 scene units.
    QCOMPARE(kept->sceneBoundingRect().topLeft(), QPointF(110, 0));
    f.board->hideFrames();
    QCOMPARE(kept->parentItem(), nullptr);
}

QTEST_MAIN(TestElementFrame)
#include "tst_elementframe.moc"
