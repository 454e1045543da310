/*
 * Drives the select tool with mouse events on a board that holds one text element, and checks how
 * the text frame follows. The checks cover which item the frame holds, whether it is shown,
 * selected or editing, and whether the board state reports drawing. SelectFixture puts the board
 * in mode 1 and handles pending events before any test input. Its click sends a left press and
 * release at one view point. Some tests add a pencil stroke, delete or detach the text, or change
 * the mode, to check that the frame lets go.
 */
#include "../PathStrokes.h"
#include "TextFixture.h"

#include "board/IBoardState.h"
#include "board/IElementFrame.h"

#include <QPointer>
#include <QtTest>

namespace {

// A board in the select tool with one text on the picture.
struct SelectFixture : TextFixture
{
    SelectFixture()
    {
        board->setModeType(1);
        // Pending events are handled here so the mode change is in place before a test sends its
        // first press.
        QCoreApplication::processEvents();
    }

    // The centre of the text's scene box, in view coordinates, so a click there lands on the text.
    QPoint textCentre() const { return viewPointOf(element->sceneBoundingRect().center()); }

    void click(const QPoint& at) const
    {
        mouse(QEvent::MouseButtonPress, at);
        // The release carries Qt::NoButton as the buttons still held, which is a plain release of
        // the left button.
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
};

} // namespace

class SelectorPathModeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pressOnText_data();
    void pressOnText();
    void dragMovesTheText();
    void pressElsewhereEndsEditing_data();
    void pressElsewhereEndsEditing();
    void frameButtonKeepsItsPress();
    void stalePressLeavesNoFrame_data();
    void stalePressLeavesNoFrame();
    void toolSwitchHidesTheFrame();
};

void SelectorPathModeTest::initTestCase()
{
    registerFontSubstitutions();
}

void SelectorPathModeTest::pressOnText_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("hiddenWhilePressed");
    QTest::addColumn<bool>("editsAfterClick");
    // A first click frames the text; a click on the text its frame already shows edits it, unless
    // the text is locked.
    QTest::newRow("unlocked") << false << false << true << false;
    // With the frame already shown, the press hides it, and the finished click then enters
    // editing.
    QTest::newRow("already shown") << false << true << true << true;
    // A locked text keeps its frame through the press and never enters editing.
    QTest::newRow("locked, shown") << true << true << false << false;
}

void SelectorPathModeTest::pressOnText()
{
    QFETCH(bool, locked);
    QFETCH(bool, shownBefore);
    QFETCH(bool, hiddenWhilePressed);
    QFETCH(bool, editsAfterClick);
    SelectFixture f;
    f.element->setLocked(locked);
    if (shownBefore)
        f.select();
    QCOMPARE(f.frame->isFrameVisible(), shownBefore);

    const QPoint at = f.textCentre();
    // The frame takes the element on the press itself, but stays unselected, and the board reports
    // drawing until the release.
    f.mouse(QEvent::MouseButtonPress, at);
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(f.element));
    // For the rows in order: false and any value give false; true && !true gives false; true &&
    // !false gives true.
    QCOMPARE(f.frame->isFrameVisible(), shownBefore && !hiddenWhilePressed);
    QVERIFY(!f.frame->isSelected());
    QVERIFY(f.board->boardState()->isDrawing());

    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!f.board->boardState()->isDrawing());
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(f.element));
    QVERIFY(f.frame->isFrameVisible());
    QVERIFY(f.frame->isSelected());
    QCOMPARE(f.frame->isTextEditing(), editsAfterClick);
}

void SelectorPathModeTest::dragMovesTheText()
{
    SelectFixture f;
    const QPointF before = f.element->pos();
    const QPoint from = f.textCentre();
    const QPoint to = from + QPoint(40, 30);
    f.mouse(QEvent::MouseButtonPress, from);
    // The drag goes in two steps of (20, 15). Each move carries Qt::NoButton as the held buttons.
    f.mouse(QEvent::MouseMove, from + QPoint(20, 15), Qt::NoButton);
    f.mouse(QEvent::MouseMove, to, Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    const QPointF moved = f.element->pos() - before;
    // The expected shift is the drag mapped into scene coordinates. The 1.5 allowance covers
    // rounding from whole view points.
    const QPointF expected = f.board->mapToScene(to) - f.board->mapToScene(from);
    QVERIFY2(QLineF(moved, expected).length() <= 1.5,
        qPrintable(QStringLiteral("moved by %1, %2").arg(moved.x()).arg(moved.y())));
    // A drag is no click: the text ends framed and selected, not in editing.
    QVERIFY(f.frame->isFrameVisible());
    QVERIFY(f.frame->isSelected());
    QVERIFY(!f.frame->isTextEditing());
}

void SelectorPathModeTest::pressElsewhereEndsEditing_data()
{
    QTest::addColumn<bool>("onPath");
    QTest::newRow("empty picture") << false;
    QTest::newRow("path element") << true;
}

void SelectorPathModeTest::pressElsewhereEndsEditing()
{
    QFETCH(bool, onPath);
    SelectFixture f;
    const QPointF elsewhere = f.board->backgroundRect().center() + QPointF(0, 150);
    // The stroke is 12 wide and runs 100 units each side of the target point, so the later press
    // lands on a path element rather than on the bare picture.
    if (onPath) {
        auto* stroke = strokeThrough(
            new IPencilPathElement, { elsewhere - QPointF(100, 0), elsewhere + QPointF(100, 0) }, 12, Qt::red);
        f.slide->addElement(stroke, false);
    }
    // The first click frames the text and the second enters editing, as pressOnText shows.
    f.click(f.textCentre());
    f.click(f.textCentre());
    QVERIFY(f.frame->isTextEditing());

    f.click(f.viewPointOf(elsewhere));
    QVERIFY(!f.frame->isTextEditing());
    QVERIFY(!f.frame->isFrameVisible());
    // The board's own element frame must also stay hidden, so a press there leaves no frame of
    // either kind.
    QVERIFY(!f.board->elementFrame()->isVisible());
}

void SelectorPathModeTest::frameButtonKeepsItsPress()
{
    SelectFixture f;
    f.click(f.textCentre());
    QVERIFY(f.frame->isFrameVisible());
    const QSizeF size = f.frame->size();
    ITextFrameButton* handle = f.frame->bottomRightHandle();
    QVERIFY(handle && handle->isVisible());
    const QPoint at = f.viewPointOf(handle->sceneBoundingRect().center());
    // The handle must be the scene item under the point; otherwise the click would reach the text
    // and tell nothing about the handle.
    QVERIFY(f.frame->isFrameItem(f.board->sceneItemAt(at)));

    f.click(at);
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(f.element));
    QVERIFY(f.frame->isFrameVisible());
    QVERIFY(f.frame->isSelected());
    // An equal size shows that the click on the handle did not resize the frame.
    QCOMPARE(f.frame->size(), size);
}

void SelectorPathModeTest::stalePressLeavesNoFrame_data()
{
    QTest::addColumn<bool>("freed");
    QTest::newRow("deleted") << true;
    QTest::newRow("cleared, kept for undo") << false;
}

void SelectorPathModeTest::stalePressLeavesNoFrame()
{
    QFETCH(bool, freed);
    SelectFixture f;
    f.click(f.textCentre());
    QVERIFY(f.frame->isFrameVisible());
    QPointer<ITextElement> text = f.element;
    QSet<QGraphicsItem*> kept;
    if (freed) {
        f.frame->onDelete();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(text.isNull());
    } else {
        // The removed items are returned still alive and kept here; qDeleteAll frees them at the
        // end of the test.
        kept = f.slide->removePathAndTextElements();
        QVERIFY(kept.contains(text.data()));
        f.frame->setFrameVisible(false);
        f.frame->setSelected(false);
    }
    QVERIFY(!f.frame->isFrameVisible());
    // The spy must stay empty: a release with no matching press on the picture may select nothing.
    QSignalSpy selection(f.frame, &ITextElementFrame::sgSelectionChanged);

    // A pan that starts on the grey margin: the tool sees only its release on the picture.
    const QPoint margin = f.viewPointOf(f.board->backgroundRect().topLeft()) + QPoint(-8, 100);
    // The press lies 8 pixels left of the picture's top-left corner and 100 pixels down, outside
    // the background rectangle.
    QVERIFY(!f.board->backgroundRect().contains(f.board->mapToScene(margin)));
    f.mouse(QEvent::MouseButtonPress, margin);
    f.mouse(QEvent::MouseMove, margin + QPoint(30, 0), Qt::NoButton);
    // The release lands on the picture wherever the pan has taken it.
    const QPoint onPicture = f.pictureCentre();
    f.mouse(QEvent::MouseButtonRelease, onPicture, Qt::LeftButton, Qt::NoButton);

    QVERIFY(!f.frame->isFrameVisible());
    QVERIFY(selection.isEmpty());
    // Only the kept items are freed here. In the deleted row the set is empty, so nothing is
    // freed.
    qDeleteAll(kept);
}

void SelectorPathModeTest::toolSwitchHidesTheFrame()
{
    SelectFixture f;
    f.click(f.textCentre());
    f.click(f.textCentre());
    QVERIFY(f.frame->isTextEditing());
    // Changing from mode 1 to mode 9 must end editing and leave the frame both hidden and
    // unselected.
    f.board->setModeType(9);
    QVERIFY(!f.frame->isTextEditing());
    QVERIFY(!f.frame->isFrameVisible());
    QVERIFY(!f.frame->isSelected());
}

QTEST_MAIN(SelectorPathModeTest)
#include "tst_selectorpathmode.moc"
