// The selector driven through the board's tool switch by mouse events on the picture: which
// frame takes a clicked element, when it shows, dragging through the frame, texts, empty board
// and Ctrl.
#include "FrameFixture.h"
#include "InkStrokes.h"
#include "PathStrokes.h"
#include "text/TextFixture.h"

#include "board/IBoardState.h"
#include "board/IModeManager.h"
#include "board/ISelectorMode.h"
#include "board/ModeType.h"

#include <QtTest>

namespace {

// A slide with a text at (200, 150), a rectangle, a path stroke and an ink stroke of three
// segments, the selector current.
struct SelectorBoard : TextFixture
{
    SelectorBoard()
    {
        // The rectangle covers scene (500, 300) to (620, 380); (560, 340) is its middle.
        rect = new RectElement(QRectF(0, 0, 120, 80));
        rect->setPos(500, 300);
        slide->addElement(rect, true);
        // The path stroke runs from x 150 to 450 between y 420 and 440; (300, 430) lies on it near
        // the middle.
        stroke = strokeThrough(new IPencilPathElement, { { 150, 420 }, { 300, 440 }, { 450, 420 } }, 8, Qt::darkRed);
        slide->addElement(stroke, true);
        // Along this line, x 175 on the first segment, x 325 on the middle one and x 475 on the
        // last one all fall at y 505, near the points the tests click.
        ink = inkStrokeThrough(
            new IInkElement, { { 100, 490 }, { 250, 520 }, { 400, 490 }, { 550, 520 } }, 6, Qt::darkGreen);
        slide->addElement(ink, true);
        elementFrame = board->elementFrame();
        // No tool number selects it; tool 0 keeps the board's own select-mode panning out.
        board->setModeType(ZW_IBOARD_ENUM::None);
        // The selector is then made the current mode directly.
        board->setMode(board->modeManager()->modes().selector);
    }

    // A real QTest press carrying the modifiers, so Ctrl reaches the selector.
    void press(const QPointF& scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(board->viewport(), Qt::LeftButton, modifiers, viewPointOf(scene));
    }
    void moveTo(const QPointF& scene)
    {
        // QTest::mouseMove moves the real cursor; the board only needs the event.
        mouse(QEvent::MouseMove, viewPointOf(scene), Qt::NoButton);
    }
    void releaseAt(const QPointF& scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(board->viewport(), Qt::LeftButton, modifiers, viewPointOf(scene));
    }
    // A press and a release on the same point, with no move in between.
    void click(const QPointF& scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(scene, modifiers);
        releaseAt(scene, modifiers);
    }

    // Any name other than "figure" or "ink" gives the path stroke, which the "path" row uses.
    QGraphicsItem* itemNamed(const QString& name) const
    {
        if (name == QLatin1String("figure"))
            return rect;
        if (name == QLatin1String("ink"))
            return ink;
        return stroke;
    }

    RectElement* rect = nullptr;
    IPencilPathElement* stroke = nullptr;
    IInkElement* ink = nullptr;
    IElementFrame* elementFrame = nullptr;
};

} // namespace

class SelectorModeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void framedAfterTheRelease_data();
    void framedAfterTheRelease();
    void dragMovesTheElement();
    void textGoesToTheTextFrame();
    void emptyBoardHidesBothFramesAndEndsEditing();
    void ctrlClickChangesNothing_data();
    void ctrlClickChangesNothing();
    void leavingTheToolHidesTheFrames();
    void framedStrokeShowsItsChanges();
};

void SelectorModeTest::initTestCase()
{
    registerFontSubstitutions();
}

void SelectorModeTest::framedAfterTheRelease_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<double>("zoom");

    QTest::newRow("figure") << "figure" << QPointF(560, 340) << 1.0;
    QTest::newRow("path element") << "path" << QPointF(300, 430) << 1.0;
    QTest::newRow("ink stroke, by its last segment") << "ink" << QPointF(475, 506) << 1.0;
    QTest::newRow("ink stroke at zoom 2, by its first segment") << "ink" << QPointF(175, 505) << 2.0;
}

void SelectorModeTest::framedAfterTheRelease()
{
    QFETCH(QString, element);
    QFETCH(QPointF, at);
    QFETCH(double, zoom);

    SelectorBoard f;
    if (zoom != 1.0)
        f.board->zoomBy(zoom);
    QGraphicsItem* item = f.itemNamed(element);

    // On the press, the selector records the item and the element frame already holds it, but
    // neither frame is shown yet.
    f.press(at);
    QCOMPARE(f.board->modeManager()->modes().selector->pressedItem(), item);
    QCOMPARE(f.elementFrame->items(), QList<QGraphicsItem*> { item });
    QVERIFY(!f.elementFrame->isVisible());
    QVERIFY(!f.frame->isFrameVisible());

    f.releaseAt(at);
    // Only the release shows and selects the element frame.
    QVERIFY(f.elementFrame->isVisible());
    QVERIFY(f.elementFrame->isSelected());
    QCOMPARE(f.elementFrame->items(), QList<QGraphicsItem*> { item });
    // The framed rect must match the item's shown rect within 2.01, at either zoom.
    QVERIFY2(nearRect(framedRect(f.elementFrame), shownRect(f.board, item), 2.01),
        qPrintable(
            QStringLiteral("%1 vs %2")
                .arg(QVariant(framedRect(f.elementFrame)).toString(), QVariant(shownRect(f.board, item)).toString())));
    QVERIFY(!f.frame->isFrameVisible());
    QVERIFY(!f.board->boardState()->isDrawing());
}

void SelectorModeTest::dragMovesTheElement()
{
    SelectorBoard f;
    const QPointF before = f.rect->scenePos();

    // Press on the rectangle's middle, move through (580, 350) to (620, 370), and release there.
    f.press({ 560, 340 });
    f.moveTo({ 580, 350 });
    f.moveTo({ 620, 370 });
    f.releaseAt({ 620, 370 });

    f.elementFrame->setItemsGrouped(false);
    // The frame is ungrouped before the rectangle's bounds are read; the rectangle must have moved
    // by release minus press, (620, 370) − (560, 340) = (60, 30).
    QCOMPARE(f.rect->sceneBoundingRect().topLeft(), before + QPointF(60, 30));
    QVERIFY(f.slide->containsElement(f.rect));
}

void SelectorModeTest::textGoesToTheTextFrame()
{
    SelectorBoard f;
    const QPointF onText = f.sceneAtCharacter(3);
    // The rectangle is selected first, so the click on the text also shows the selection leaving
    // the element frame.
    f.elementFrame->setSelectedItems({ f.rect }, true);

    // A text the frame does not show yet is only selected: no editing on this release.
    f.click(onText);
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(f.element));
    QVERIFY(f.frame->isFrameVisible());
    QVERIFY(f.frame->isSelected());
    QVERIFY(!f.frame->isTextEditing());
    // The click on the text empties and hides the element frame.
    QVERIFY(!f.elementFrame->isVisible());
    QVERIFY(f.elementFrame->items().isEmpty());

    // The text the visible frame already holds: its own release rule starts editing.
    f.click(onText);
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(f.element));
    QVERIFY(f.frame->isFrameVisible());
    QVERIFY(f.frame->isTextEditing());
}

void SelectorModeTest::emptyBoardHidesBothFramesAndEndsEditing()
{
    SelectorBoard f;
    const QPointF onText = f.sceneAtCharacter(3);
    // Two clicks on the text: the first selects it, and the second starts editing.
    f.click(onText);
    f.click(onText);
    QVERIFY(f.frame->isTextEditing());
    f.elementFrame->setSelectedItems({ f.rect }, true);
    QVERIFY(f.elementFrame->isVisible());

    // (800, 100) hits none of the elements, so this click lands on the empty board.
    f.click({ 800, 100 });

    QVERIFY(!f.frame->isFrameVisible());
    QVERIFY(!f.frame->isTextEditing());
    QVERIFY(!f.elementFrame->isVisible());
    QVERIFY(f.elementFrame->items().isEmpty());
}

void SelectorModeTest::ctrlClickChangesNothing_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::newRow("on another element") << QPointF(300, 430);
    // (-1, -1) marks the text row; the real point is taken from the fixture once it exists.
    QTest::newRow("on a text") << QPointF(-1, -1);
    QTest::newRow("on empty board") << QPointF(800, 100);
}

void SelectorModeTest::ctrlClickChangesNothing()
{
    QFETCH(QPointF, at);
    SelectorBoard f;
    if (at == QPointF(-1, -1))
        at = f.sceneAtCharacter(3);
    // The rectangle is selected before the Ctrl click.
    f.click({ 560, 340 });
    QVERIFY(f.elementFrame->isVisible());
    const QPointF before = f.rect->sceneBoundingRect().topLeft();

    // With Ctrl held, the press, a 30 by 20 move and the release must neither change the selection
    // nor drag the rectangle.
    f.press(at, Qt::ControlModifier);
    f.moveTo(at + QPointF(30, 20));
    f.releaseAt(at + QPointF(30, 20), Qt::ControlModifier);

    QVERIFY(f.elementFrame->isVisible());
    QCOMPARE(f.elementFrame->items(), QList<QGraphicsItem*> { f.rect });
    QVERIFY(!f.frame->isFrameVisible());
    QCOMPARE(f.rect->sceneBoundingRect().topLeft(), before);
}

void SelectorModeTest::leavingTheToolHidesTheFrames()
{
    SelectorBoard f;
    f.click({ 560, 340 });
    QVERIFY(f.elementFrame->isVisible());

    // Mid-press: the release goes to the next tool, and back here a stray release selects nothing.
    f.press({ 300, 430 });
    // Taking another tool while the button is down hides both frames at once.
    f.board->setModeType(ZW_IBOARD_ENUM::ObjectErase);
    QVERIFY(!f.elementFrame->isVisible());
    QVERIFY(!f.frame->isFrameVisible());
    f.board->setMode(f.board->modeManager()->modes().selector);
    // The release after coming back finds no press of its own in the selector.
    f.releaseAt({ 300, 430 });
    QVERIFY(!f.elementFrame->isVisible());
}

void SelectorModeTest::framedStrokeShowsItsChanges()
{
    SelectorBoard f;
    // (325, 505) lies on the ink stroke's middle segment.
    const QPoint onInk = f.viewPointOf({ 325, 505 });
    f.click({ 325, 505 });
    QCOMPARE(f.elementFrame->items(), QList<QGraphicsItem*> { f.ink });
    // Framed, the view draws the stroke from a picture of it instead of the board's layer.
    QCOMPARE(f.board->viewport()->grab().toImage().pixelColor(onInk), QColor(Qt::darkGreen));

    // Recolouring the framed stroke shows on the next grab.
    f.ink->setSegmentsColor(QColor(20, 20, 230));
    QCOMPARE(f.board->viewport()->grab().toImage().pixelColor(onInk), QColor(20, 20, 230));

    // Dragged by the frame, the stroke shows where it went.
    const QPointF before = f.ink->sceneBoundingRect().topLeft();
    f.press({ 325, 505 });
    f.moveTo({ 345, 525 });
    f.moveTo({ 365, 545 });
    f.releaseAt({ 365, 545 });
    // The move is measured rather than assumed, since the frame carries the stroke along with the
    // drag.
    const QPointF moved = f.ink->sceneBoundingRect().topLeft() - before;
    QVERIFY(moved.manhattanLength() > 10);
    const QImage screen = f.board->viewport()->grab().toImage();
    // The new colour appears at the old point shifted by the move, and no longer at the old point
    // itself.
    QCOMPARE(screen.pixelColor(f.viewPointOf(QPointF(325, 505) + moved)), QColor(20, 20, 230));
    QVERIFY(screen.pixelColor(onInk) != QColor(20, 20, 230));
}

QTEST_MAIN(SelectorModeTest)
#include "tst_selectormode.moc"
