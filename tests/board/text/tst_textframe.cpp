/*
 * Exercises the frame that wraps a selected text on the board: how it lays itself out around the
 * text, how presses on it become caret clicks, moves or edits, how its width and corner handles
 * resize the text, its lock badge, and how it lets go of texts that are emptied or deleted. Each
 * test builds a TextFixture and usually calls select() to attach the frame to the fixture's text.
 * It then drives the frame through the fixture's dragFrame and dragHandle helpers or the frame's
 * own pressAt, moveAt and releaseAt calls. Results are read back from the text, from the frame and
 * from QSignalSpy counts of the frame's signals. Only the geometry test touches the global
 * boardUiScale, and it restores it before any check.
 */
#include "TextFixture.h"

#include "app/SettingsVariables.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

class TextFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometry_data();
    void geometry();
    void smallTextKeepsTheMinimumCentred();
    void clickAgainstDrag_data();
    void clickAgainstDrag();
    void dragFollowsThePointer_data();
    void dragFollowsThePointer();
    void clickPutsTheCaretOnTheClickedCharacter_data();
    void clickPutsTheCaretOnTheClickedCharacter();
    void justAttachedPressOnlySelects();
    void widthHandles_data();
    void widthHandles();
    void cornerHandlesScaleAroundTheOppositeCorner_data();
    void cornerHandlesScaleAroundTheOppositeCorner();
    void lockBadge();
    void emptyTextLeavesAndIsFreedAtTheNextAttach();
    void destroyedTextIsLetGo();
    void endTransformWithoutBeginEmitsNothing();
};

void TextFrameTest::geometry_data()
{
    // The scale is written into boardUiScale before the fixture is built. handle is the expected
    // side of a corner handle, and margin is how much further the frame item's origin lies above
    // and left of the frame rectangle.
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("handle");
    QTest::addColumn<double>("margin");
    // The resize picture is 13 x 13 at its natural size.
    QTest::newRow("s = 1") << 1.0 << 13 << 0.0;
    // These values fit 13 × 1.5 = 19.5: the handle side keeps the whole part, 19, and the margin
    // is half the growth, (19.5 − 13) / 2 = 3.25.
    QTest::newRow("s = 1.5") << 1.5 << 19 << 3.25;
}

void TextFrameTest::geometry()
{
    QFETCH(double, scale);
    QFETCH(int, handle);
    QFETCH(double, margin);
    // boardUiScale is global, so it is put back straight after select(). Both the fixture and the
    // selection see the test scale, and a failing check below cannot leave the scale changed for
    // later tests.
    const double saved = boardUiScale;
    boardUiScale = scale;
    TextFixture f;
    f.select();
    boardUiScale = saved;

    const QRectF framed = f.element->sceneBoundingRect();
    // The frame rectangle stands 10 scene units clear of the text's bounding box on every side,
    // hence the 20 added to each dimension.
    QCOMPARE(f.frame->position(), framed.topLeft() - QPointF(10, 10));
    QCOMPARE(f.frame->size(), QSizeF(framed.width() + 20, framed.height() + 20));
    // The item's own origin lies a further 12 + margin above and left of that rectangle, which is
    // 15.25 at s = 1.5.
    QCOMPARE(f.frame->pos(), f.frame->position() - QPointF(12 + margin, 12 + margin));
    QCOMPARE(f.frame->topLeftHandleRect().size(), QSizeF(handle, handle));
    // Handles are centred on the frame rectangle's corners and sides, in the frame's coordinates.
    const QPointF topLeft(12 + margin, 12 + margin);
    QCOMPARE(f.frame->topLeftHandleRect().center(), topLeft);
    // The bounding width keeps the whole part of the margins: at most half a pixel off.
    const QPointF bottomRight = topLeft + QPointF(f.frame->size().width(), f.frame->size().height());
    QVERIFY(QLineF(f.frame->bottomRightHandleRect().center(), bottomRight).length() <= 0.5);
    // The left handle sits halfway down the left side, so its centre is the top-left corner moved
    // down by half the frame height.
    QCOMPARE(f.frame->leftHandleRect().center(), topLeft + QPointF(0, f.frame->size().height() / 2));
    // The buttons sit on their rectangles and the frame's shape leaves the text to the text.
    QCOMPARE(f.frame->topLeftHandle()->mapRectToParent(f.frame->topLeftHandle()->boundingRect()).center(),
        f.frame->topLeftHandleRect().center());
    QVERIFY(!f.frame->shape().contains(f.frame->mapFromScene(framed.center())));
    // A point 5 left of the rectangle's left edge and 10 below its top lies in the band around the
    // text that the shape does cover.
    QVERIFY(f.frame->shape().contains(topLeft + QPointF(-5, 10)));
    // The lock badge hangs centred under the frame.
    QCOMPARE(f.frame->badgeRect().center().x(), f.frame->bottomHandleRect().center().x());
    // The badge's top edge lies on the bottom handle's centre line, so the badge starts at the
    // frame's bottom edge.
    QCOMPARE(f.frame->badgeRect().top(), f.frame->bottomHandleRect().center().y());
}

void TextFrameTest::smallTextKeepsTheMinimumCentred()
{
    TextFixture f;
    f.frame->setPosition(QPointF(100, 100));
    // setPosition and setSize take the text's rectangle. Traced: the width 5 is raised to 20, and
    // of the 15 gained, the whole part of half, 7, goes to the left. With the margins that gives a
    // width of 40 at x = 100 − 7 − 10 = 83, and a height of 50 + 20 = 70 at y = 90.
    f.frame->setSize(5, 50);
    // 20 wide at least, moved left by the whole part of 15 / 2.
    QCOMPARE(f.frame->size(), QSizeF(40, 70));
    QCOMPARE(f.frame->position(), QPointF(100 - 7 - 10, 100 - 10));
}

void TextFrameTest::clickAgainstDrag_data()
{
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<bool>("click");
    // Steps are in view pixels. The rows put the limit for a click between one pixel on each axis
    // and steps of two or three pixels on one axis.
    QTest::newRow("still") << QPoint(0, 0) << true;
    QTest::newRow("one pixel each way") << QPoint(1, 1) << true;
    QTest::newRow("three pixels") << QPoint(3, 0) << false;
    QTest::newRow("two and one") << QPoint(-2, 1) << false;
}

void TextFrameTest::clickAgainstDrag()
{
    QFETCH(QPoint, step);
    QFETCH(bool, click);
    TextFixture f;
    // At zoom 2 each view pixel is half a scene unit, so the one-pixel row moves the text by only
    // half a unit.
    f.board->zoomBy(2);
    f.select();
    // The spy starts after select(), so it counts only what the drag causes.
    QSignalSpy entered(f.frame, &ITextElementFrame::sgEnterTextEditor);
    const QPointF before = f.element->pos();
    // viewPointOf turns the scene point into the view point the press lands on, whatever the zoom.
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    f.dragFrame(at, at + step);
    QCOMPARE(f.element->isEditing(), click);
    // The signal fires once for a click and not at all for a drag.
    QCOMPARE(entered.count(), click ? 1 : 0);
    // A click's small step still moves the text with the pointer; only a drag leaves it unedited.
    QCOMPARE(f.element->pos() == before, step.isNull());
}

void TextFrameTest::dragFollowsThePointer_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QPoint>("pan");
    QTest::addColumn<QPointF>("sceneStep");
    // At zoom 1 a step of 10 to the right moves the text as the board's rotation turns it.
    QTest::newRow("zoom 1") << 1.0 << 0 << QPoint() << QPointF(10, 0);
    // A board turned 90 degrees maps a rightward view step to an upward scene step, so 10 to the
    // right becomes (0, −10). A turn of 180 reverses it, and 270 gives (0, 10).
    QTest::newRow("zoom 1, 90") << 1.0 << 90 << QPoint() << QPointF(0, -10);
    QTest::newRow("zoom 1, 180") << 1.0 << 180 << QPoint() << QPointF(-10, 0);
    QTest::newRow("zoom 1, 270") << 1.0 << 270 << QPoint() << QPointF(0, 10);
    // Zoom 2 halves the scene step of a 10-pixel drag to 5.
    QTest::newRow("zoom 2") << 2.0 << 0 << QPoint() << QPointF(5, 0);
    QTest::newRow("zoom 2, 90") << 2.0 << 90 << QPoint() << QPointF(0, -5);
    // Panning shifts the view but not its scale or direction, so the expected step is that of zoom
    // 2 alone.
    QTest::newRow("zoom 2, panned") << 2.0 << 0 << QPoint(-70, 45) << QPointF(5, 0);
}

void TextFrameTest::dragFollowsThePointer()
{
    QFETCH(double, zoom);
    QFETCH(int, rotation);
    QFETCH(QPoint, pan);
    QFETCH(QPointF, sceneStep);
    TextFixture f;
    // Each transform is applied only when the row asks for it, so the plain row runs on an
    // untouched board.
    if (zoom != 1.0)
        f.board->zoomBy(zoom);
    if (rotation)
        f.board->rotateBy(rotation);
    if (!pan.isNull())
        f.board->translateBy(pan.x(), pan.y());
    // The text is selected only after the board is transformed, so the frame attaches under the
    // final view.
    f.select();
    const QPointF before = f.element->pos();
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    // The point of the text under the pointer stays under it.
    const QPointF grabbed = f.element->mapFromScene(f.board->mapToScene(at));
    // A 10-pixel rightward drag from the text's centre, which must move the text rather than start
    // editing.
    f.dragFrame(at, at + QPoint(10, 0));
    QVERIFY(!f.element->isEditing());
    const QPointF moved = f.element->pos() - before;
    // Rotation and zoom leave small floating-point errors, so the step is compared within 1e-6 and
    // printed on failure.
    QVERIFY2(std::abs(moved.x() - sceneStep.x()) < 1e-6 && std::abs(moved.y() - sceneStep.y()) < 1e-6,
        qPrintable(QStringLiteral("moved by %1, %2").arg(moved.x()).arg(moved.y())));
    const QPointF under = f.element->mapFromScene(f.board->mapToScene(at + QPoint(10, 0)));
    // The pointer's end point, mapped back into the text's coordinates, must land within one unit
    // of the point grabbed at the press.
    QVERIFY(QLineF(under, grabbed).length() < 1.0);
    // The frame follows its text.
    QCOMPARE(f.frame->position(), f.element->sceneBoundingRect().topLeft() - QPointF(10, 10));
}

void TextFrameTest::clickPutsTheCaretOnTheClickedCharacter_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("position");
    // Each row gives the character index the click aims at. sceneAtCharacter supplies that
    // character's scene point, so the expected caret position is the index itself under any zoom
    // and rotation.
    QTest::newRow("zoom 1") << 1.0 << 0 << 3;
    QTest::newRow("zoom 2") << 2.0 << 0 << 6;
    QTest::newRow("zoom 2, 90") << 2.0 << 90 << 4;
    QTest::newRow("zoom 1.5, 270") << 1.5 << 270 << 8;
}

void TextFrameTest::clickPutsTheCaretOnTheClickedCharacter()
{
    QFETCH(double, zoom);
    QFETCH(int, rotation);
    QFETCH(int, position);
    TextFixture f;
    f.board->zoomBy(zoom);
    if (rotation)
        f.board->rotateBy(rotation);
    f.select();
    const QPoint at = f.viewPointOf(f.sceneAtCharacter(position));
    // A drag whose start and end are the same point is a plain click.
    f.dragFrame(at, at);
    QVERIFY(f.element->isEditing());
    QCOMPARE(f.element->textCursor().position(), position);
}

void TextFrameTest::justAttachedPressOnlySelects()
{
    TextFixture f;
    f.select();
    // The frame is marked as newly attached, so the next press only selects.
    f.frame->setJustAttached(true);
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    f.dragFrame(at, at);
    QVERIFY(!f.element->isEditing());
    // While only selected, the text shows a bitmap cursor; once it is editing, it shows the
    // I-beam.
    QCOMPARE(f.element->cursor().shape(), Qt::BitmapCursor);
    // The next click edits.
    f.dragFrame(at, at);
    QVERIFY(f.element->isEditing());
    QCOMPARE(f.element->cursor().shape(), Qt::IBeamCursor);
}

void TextFrameTest::widthHandles_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<double>("step");
    QTest::newRow("left inwards") << true << 30.0;
    QTest::newRow("right inwards") << false << -30.0;
    QTest::newRow("right outwards") << false << 40.0;
}

void TextFrameTest::widthHandles()
{
    QFETCH(bool, left);
    QFETCH(double, step);
    // The text is long enough that narrowing it makes it wrap.
    TextFixture f(QStringLiteral("several words that wrap when narrowed"));
    // A known starting width of 300 for the ratios checked below.
    f.element->setFittedTextWidth(300);
    f.select();
    const QRectF before = f.element->sceneBoundingRect();
    const double frameWidth = f.frame->size().width();
    const double textWidth = f.element->textWidth();
    QSignalSpy after(f.frame, &ITextElementFrame::sgTransformAfterChanged);
    // The left handle moves the left side, so a rightward step of 30 narrows the text. The right
    // handle's step counts as it is.
    ITextFrameButton* handle = left ? f.frame->leftHandle() : f.frame->rightHandle();
    const QPointF from = handle->sceneBoundingRect().center();
    TextFixture::dragHandle(handle, from, from + QPointF(step, 0));

    // change is the growth of the width. Left inwards 30 gives −30, right inwards −30 gives −30,
    // and right outwards 40 gives +40.
    const double change = left ? -step : step;
    // The text width scales by the same ratio as the bounding width, new over old.
    QCOMPARE(f.element->textWidth(), textWidth * (before.width() + change) / before.width());
    QCOMPARE(f.frame->size().width(), frameWidth + change);
    // The side not dragged stays put.
    if (left)
        QCOMPARE(f.element->sceneBoundingRect().right(), before.right());
    else
        QCOMPARE(f.element->sceneBoundingRect().left(), before.left());
    // sgTransformAfterChanged fires once for the whole drag, not once per move.
    QCOMPARE(after.count(), 1);
    // A finished handle drag leaves the text editing.
    QVERIFY(f.element->isEditing());
    // Both the text and the frame report editing.
    QVERIFY(f.frame->isTextEditing());
}

void TextFrameTest::cornerHandlesScaleAroundTheOppositeCorner_data()
{
    QTest::addColumn<int>("corner");
    QTest::newRow("bottom-right keeps the top-left") << 0;
    QTest::newRow("bottom-left keeps the top-right") << 1;
    QTest::newRow("top-right keeps the bottom-left") << 2;
}

void TextFrameTest::cornerHandlesScaleAroundTheOppositeCorner()
{
    QFETCH(int, corner);
    TextFixture f;
    f.select();
    const QRectF before = f.element->sceneBoundingRect();
    // The three arrays share the corner index: the handle, the outward step that enlarges from it,
    // and, further down, the corner that must stay put.
    ITextFrameButton* handles[]
        = { f.frame->bottomRightHandle(), f.frame->bottomLeftHandle(), f.frame->topRightHandle() };
    const QPointF outwards[] = { QPointF(40, 40), QPointF(-40, 40), QPointF(40, -40) };
    ITextFrameButton* handle = handles[corner];
    const QPointF from = handle->sceneBoundingRect().center();
    TextFixture::dragHandle(handle, from, from + outwards[corner]);

    const QRectF after = f.element->sceneBoundingRect();
    // Uniform: the aspect stays, the size grows.
    QVERIFY(after.width() > before.width());
    // A uniform scale keeps the width and height ratios equal within 1e-6.
    QVERIFY(std::abs(after.width() / before.width() - after.height() / before.height()) < 1e-6);
    const QPointF keptBefore[] = { before.topLeft(), before.topRight(), before.bottomLeft() };
    const QPointF keptAfter[] = { after.topLeft(), after.topRight(), after.bottomLeft() };
    // The corner opposite the dragged handle ends where it started.
    QVERIFY(QLineF(keptBefore[corner], keptAfter[corner]).length() < 1e-6);
}

void TextFrameTest::lockBadge()
{
    TextFixture f;
    // The text is locked before it is selected, so the frame takes on the lock as it attaches.
    f.element->setLocked(true);
    f.select();
    QVERIFY(f.frame->isLocked());
    QVERIFY(f.frame->lockBadge()->isVisible());
    QVERIFY(!f.frame->leftHandle()->isVisible());
    QVERIFY(!f.frame->bottomRightHandle()->isVisible());

    const QPointF before = f.element->pos();
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    // The frame's own press, move and release drive a 40-pixel drag, and the locked text must stay
    // where it was.
    f.frame->pressAt(at, Qt::NoModifier);
    f.frame->moveAt(at + QPoint(40, 40), Qt::NoModifier);
    f.frame->releaseAt(at + QPoint(40, 40), Qt::NoModifier);
    QCOMPARE(f.element->pos(), before);

    const QPointF badge = f.frame->lockBadge()->sceneBoundingRect().center();
    // A zero-length drag on the badge is a click on it. It unlocks both the frame and the text,
    // hides the badge and shows the handles again.
    TextFixture::dragHandle(f.frame->lockBadge(), badge, badge);
    QVERIFY(!f.frame->isLocked());
    QVERIFY(!f.element->isLocked());
    QVERIFY(!f.frame->lockBadge()->isVisible());
    QVERIFY(f.frame->leftHandle()->isVisible());
}

void TextFrameTest::emptyTextLeavesAndIsFreedAtTheNextAttach()
{
    // The text is built from an empty string, so leaving the editor leaves an empty text behind.
    TextFixture f { QString() };
    f.select();
    f.frame->enterTextEditor();
    f.frame->leaveTextEditor();
    // The QPointer goes null once the text is deleted, which the later checks rely on.
    QPointer<ITextElement> empty = f.element;
    // Leaving the editor does not, by itself, remove the empty text.
    QVERIFY(f.slide->containsElement(empty));

    auto* next = new ITextElement(QStringLiteral("next"));
    f.slide->addElement(next, false);
    // Attaching the frame to another item removes the empty text from the slide.
    f.frame->setSelectedItems(QList<QGraphicsItem*> { next }, true);
    QVERIFY(!f.slide->containsElement(empty));
    // Only deferred deletions are processed here, and the empty text is freed by one of them,
    // after which the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(empty.isNull());
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(next));
    QCOMPARE(f.frame->items(), QList<QGraphicsItem*> { next });
}

void TextFrameTest::destroyedTextIsLetGo()
{
    TextFixture f;
    f.select();
    f.frame->enterTextEditor();
    f.slide->removeElement(f.element, true);
    delete f.element;
    // Deleting the text detaches it from the frame: no item, an empty item list and no visible
    // frame.
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(nullptr));
    QVERIFY(f.frame->items().isEmpty());
    QVERIFY(!f.frame->isFrameVisible());
    // Nothing that needs the item reaches it.
    f.frame->updateFrame();
    f.frame->leaveTextEditor();
    f.dragFrame(QPointF(10, 10), QPointF(30, 30));
}

void TextFrameTest::endTransformWithoutBeginEmitsNothing()
{
    TextFixture f;
    f.select();
    QSignalSpy after(f.frame, &ITextElementFrame::sgTransformAfterChanged);
    // A press and release without a move is no transform.
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    f.frame->pressAt(at, Qt::NoModifier);
    f.frame->releaseAt(at, Qt::NoModifier);
    // Without a move no transform began, so ending it emits nothing.
    QCOMPARE(after.count(), 0);
}

QTEST_MAIN(TextFrameTest)
#include "tst_textframe.moc"
