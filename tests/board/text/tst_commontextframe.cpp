#include "TextFixture.h"

#include "board/IBoardState.h"
#include "board/widgets/IBaseWidget.h"
#include "board/widgets/ITextElementToolBar.h"
#include "board/widgets/IToolButton.h"

#include "X11Tools.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Whether the pop-up is on: the frame shows it once the event that asked for it is handled.
bool popupShown(const ICommonTextElementFrame* frame)
{
    QCoreApplication::processEvents();
    return frame->menuWidget()->isVisible();
}

void click(const TextFixture& f, const QPoint& at)
{
    f.mouse(QEvent::MouseButtonPress, at);
    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The frame with its handles as the view shows it, in the board view's own coordinates (those
// of the toolbar).
QRect frameOnView(const TextFixture& f)
{
    QPolygon corners;
    for (const QPointF& corner : { f.frame->topLeftHandleRect().topLeft(), f.frame->topRightHandleRect().topRight(),
             f.frame->bottomLeftHandleRect().bottomLeft(), f.frame->bottomRightHandleRect().bottomRight() }) {
        corners << f.board->viewport()->mapTo(f.board, f.viewPointOf(f.frame->mapToScene(corner)));
    }
    return corners.boundingRect();
}

// Counts the events of one type that reach a widget.
class EventCount : public QObject
{
public:
    EventCount(QWidget* widget, QEvent::Type type)
        : type(type)
    {
        widget->installEventFilter(this);
    }
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type)
            ++seen;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type;
};

} // namespace

class CommonTextFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void popupSitsUnderTheFrameOnScreen_data();
    void popupSitsUnderTheFrameOnScreen();
    void visibilitySequence();
    void popupAtTheFirstSelectionAfterAnEmptyEdit_data();
    void popupAtTheFirstSelectionAfterAnEmptyEdit();
    void popupAtTheFirstSelectionOnTheScreen();
    void copy();
    void copyOnATurnedBoard();
    void deleteFreesTheText();
    void deleteCyclesLeaveNothing();
    void lockedTextStaysOnDelete();
    void clickOnAPopupKeepsTheFocusOnTheBoard();
    void toolBarStaysInSight_data();
    void toolBarStaysInSight();
};

void CommonTextFrameTest::initTestCase()
{
    registerFontSubstitutions();
}

void CommonTextFrameTest::popupSitsUnderTheFrameOnScreen_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QPoint>("windowAt");
    for (int rotation : { 0, 90, 180, 270 }) {
        QTest::addRow("%d at the origin", rotation) << rotation << QPoint(0, 0);
        QTest::addRow("%d off the origin", rotation) << rotation << QPoint(230, 140);
    }
}

void CommonTextFrameTest::popupSitsUnderTheFrameOnScreen()
{
    QFETCH(int, rotation);
    QFETCH(QPoint, windowAt);
    TextFixture f;
    f.window.move(windowAt);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Until the window manager has moved it, the window is where it first placed it.
    if (!windowAt.isNull())
        QTRY_VERIFY(QRect(windowAt, QSize(40, 40)).contains(f.window.mapToGlobal(QPoint(0, 0))));
    if (rotation)
        f.board->rotateBy(rotation);
    f.select();
    IBaseWidget* popup = f.frame->menuWidget();
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(popup->isWindow());

    // Whatever the rotation, the pop-up hangs centred under the frame as the screen shows it.
    QPolygon onScreen;
    for (const QPointF& corner :
        { f.frame->bottomLeftHandleRect().bottomLeft(), f.frame->topRightHandleRect().topRight(),
            f.frame->topLeftHandleRect().topLeft(), f.frame->bottomRightHandleRect().bottomRight() }) {
        onScreen << f.board->viewport()->mapToGlobal(f.board->mapFromScene(f.frame->mapToScene(corner)));
    }
    const QRect frameBox = onScreen.boundingRect();
    const int mw = popup->sizeHint().width();
    QTRY_VERIFY2(std::abs(popup->x() + mw / 2 - frameBox.center().x()) <= 2,
        qPrintable(QStringLiteral("pop-up at %1, frame centre %2").arg(popup->x()).arg(frameBox.center().x())));
    QTRY_VERIFY2(std::abs(popup->y() - frameBox.bottom()) <= 2,
        qPrintable(QStringLiteral("pop-up top %1, frame bottom %2").arg(popup->y()).arg(frameBox.bottom())));
}

void CommonTextFrameTest::visibilitySequence()
{
    TextFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    // Selected: Copy and Delete under the frame, never Lock.
    f.select();
    IBaseWidget* popup = f.frame->menuWidget();
    // Where the frame puts it, before the window manager can report anything of the window.
    const QPoint firstPlace = popup->pos();
    QVERIFY(popupShown(f.frame));
    QVERIFY(f.frame->copyButton()->isVisible());
    QVERIFY(f.frame->deleteButton()->isVisible());
    QVERIFY(!f.frame->lockButton()->isVisible());

    // A drag hides it; it comes back at the new place.
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    f.frame->pressAt(at, Qt::NoModifier);
    f.frame->moveAt(at + QPoint(40, 30), Qt::NoModifier);
    QVERIFY(!popup->isVisible());
    f.frame->releaseAt(at + QPoint(40, 30), Qt::NoModifier);
    QVERIFY(popupShown(f.frame));
    // Mapped again, the window can be reported elsewhere for a moment before the window manager settles it.
    QTRY_COMPARE(popup->pos(), firstPlace + QPoint(40, 30));

    // A click edits: the toolbar instead of the pop-up, and the board goes to select mode.
    QList<int> modes;
    connect(f.frame, &ICommonTextElementFrame::sgModeChanged, this,
        [&modes](ZW_IBOARD_ENUM::ModeType mode) { modes << int(mode); });
    const QPoint moved = f.viewPointOf(f.element->sceneBoundingRect().center());
    f.dragFrame(moved, moved);
    QVERIFY(f.frame->isEditingText());
    QVERIFY(f.frame->toolBar()->isVisible());
    QVERIFY(!popup->isVisible());
    QCOMPARE(modes, QList<int> { ZW_IBOARD_ENUM::Selector });
    // Selecting it again while it is edited brings no pop-up.
    f.select();
    QVERIFY(!popupShown(f.frame));

    // Leaving the editor hides both.
    f.frame->leaveTextEditor();
    QVERIFY(!f.frame->isEditingText());
    QVERIFY(!f.frame->toolBar()->isVisible());
    QVERIFY(!popup->isVisible());

    // Lock hides the pop-up and shows the badge; the badge unlocks and brings it back.
    f.select();
    QVERIFY(popupShown(f.frame));
    f.frame->onLock();
    QVERIFY(!popup->isVisible());
    QVERIFY(f.frame->lockBadge()->isVisible());
    QVERIFY(f.element->isLocked());
    const QPointF badge = f.frame->lockBadge()->sceneBoundingRect().center();
    TextFixture::dragHandle(f.frame->lockBadge(), badge, badge);
    QVERIFY(popupShown(f.frame));
    QVERIFY(!f.element->isLocked());
}

void CommonTextFrameTest::popupAtTheFirstSelectionAfterAnEmptyEdit_data()
{
    QTest::addColumn<int>("leftFor");
    // A new text left empty for another tool, or a framed text emptied and a click beside it.
    QTest::newRow("new text, then Move") << 1;
    QTest::newRow("new text, then Pencil") << 5;
    QTest::newRow("text emptied, then a click elsewhere") << 0;
}

void CommonTextFrameTest::popupAtTheFirstSelectionAfterAnEmptyEdit()
{
    QFETCH(int, leftFor);
    TextFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    const QPoint elsewhere = f.viewPointOf(f.element->sceneBoundingRect().bottomLeft()) + QPoint(0, 150);
    if (leftFor) {
        f.board->setModeType(2);
        click(f, elsewhere);
        QVERIFY(f.frame->isEditingText());
        f.board->setModeType(leftFor);
    } else {
        auto* other = new ITextElement(QStringLiteral("other"));
        other->setPos(f.board->mapToScene(elsewhere));
        f.slide->addElement(other, false);
        f.board->setModeType(1);
        const QPoint onOther = f.viewPointOf(other->sceneBoundingRect().center());
        click(f, onOther);
        click(f, onOther);
        QVERIFY(f.frame->isEditingText());
        QTextCursor all(other->document());
        all.select(QTextCursor::Document);
        all.removeSelectedText();
        click(f, elsewhere + QPoint(300, 0));
    }
    QVERIFY(!f.frame->toolBar()->isVisible());

    // The first selection of a text shows Copy and Delete.
    f.board->setModeType(1);
    click(f, f.viewPointOf(f.element->sceneBoundingRect().center()));
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(f.element));
    QVERIFY(f.frame->isFrameVisible());
    QVERIFY(popupShown(f.frame));
    QVERIFY(!f.frame->isEditingText());
}

void CommonTextFrameTest::popupAtTheFirstSelectionOnTheScreen()
{
    BoardFixture f;
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QWidget* viewport = f.board->viewport();
    const auto clickAt = [viewport](const QPoint& at) { x11::click(viewport->mapToGlobal(at)); };

    // The real pointer: a text typed with the text tool; Move; a click beside it.
    f.board->setModeType(2);
    const QPoint at = f.pictureCentre() - QPoint(200, 100);
    clickAt(at);
    QTRY_COMPARE_WITH_TIMEOUT(f.slide->elements().size(), 1, x11::waitMs);
    auto* text = dynamic_cast<ITextElement*>(f.slide->elements().first());
    QVERIFY(text);
    QTRY_VERIFY_WITH_TIMEOUT(text->hasFocus(), x11::waitMs);
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("abc") });
    QTRY_COMPARE_WITH_TIMEOUT(text->toPlainText(), QStringLiteral("abc"), x11::waitMs);
    f.board->setModeType(1);
    auto* frame = static_cast<ICommonTextElementFrame*>(f.slide->sceneElementFrame());
    const EventCount releases(viewport, QEvent::MouseButtonRelease);
    clickAt(at + QPoint(250, 200));
    QTRY_VERIFY_WITH_TIMEOUT(releases.seen == 1, x11::waitMs);
    QVERIFY(!frame->isFrameVisible());

    // A click on the text frames it and shows the pop-up once: a window hidden and shown again
    // at once can be left off the screen by the window manager.
    IBaseWidget* popup = frame->menuWidget();
    const EventCount shows(popup, QEvent::Show);
    const EventCount hides(popup, QEvent::Hide);
    clickAt(f.viewPointOf(text->sceneBoundingRect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(frame->isSelected() && popup->isVisible(), x11::waitMs);
    QCOMPARE(hides.seen, 0);
    QCOMPARE(shows.seen, 1);
    const QString window = QString::number(popup->winId());
    QTRY_VERIFY_WITH_TIMEOUT(
        x11::tool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window }).contains(QStringLiteral("IsViewable")),
        x11::waitMs);
}

void CommonTextFrameTest::copy()
{
    TextFixture f(QStringLiteral("copied"));
    QTextCursor cursor(f.element->document());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    f.select();
    QTest::mouseClick(f.frame->copyButton(), Qt::LeftButton);

    QCOMPARE(f.slide->elements().size(), 2);
    auto* copy = dynamic_cast<ITextElement*>(f.slide->elements().last());
    QVERIFY(copy);
    QVERIFY(copy != f.element);
    QCOMPARE(copy->pos(), f.element->pos() + QPointF(15, 15));
    QCOMPARE(copy->toPlainText(), QStringLiteral("copied"));
    // Plain text in the item font: the character formats stay behind.
    QVERIFY(!copy->toHtml().contains(QStringLiteral("font-weight:600")));
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(copy));
}

void CommonTextFrameTest::copyOnATurnedBoard()
{
    BoardFixture f;
    f.board->rotateBy(90);
    f.board->setModeType(2);
    const QPoint at = f.pictureCentre();
    f.mouse(QEvent::MouseButtonPress, at);
    f.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    auto* original = dynamic_cast<ITextElement*>(f.slide->elements().first());
    original->setPlainText(QStringLiteral("turned"));
    auto* frame = static_cast<ICommonTextElementFrame*>(f.slide->sceneElementFrame());
    frame->onClone();
    auto* copy = dynamic_cast<ITextElement*>(f.slide->elements().last());
    QVERIFY(copy && copy != original);
    // The copy reads the same way as the original on screen.
    QCOMPARE(copy->rotation(), original->rotation());
    QCOMPARE(copy->sceneTransform().map(QPointF(100, 0)) - copy->sceneTransform().map(QPointF(0, 0)),
        original->sceneTransform().map(QPointF(100, 0)) - original->sceneTransform().map(QPointF(0, 0)));
}

void CommonTextFrameTest::deleteFreesTheText()
{
    TextFixture f;
    f.select();
    f.frame->enterTextEditor();
    f.board->boardState()->setEditingTextItem(f.element);
    QPointer<ITextElement> text = f.element;
    QCOMPARE(f.frame->toolBar()->textItem(), static_cast<QGraphicsItem*>(text));
    QTest::mouseClick(f.frame->deleteButton(), Qt::LeftButton);

    QVERIFY(!f.slide->containsElement(text));
    QVERIFY(!f.frame->isFrameVisible());
    QVERIFY(!f.frame->menuWidget()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(text.isNull());
    // Nothing keeps a pointer to it.
    QCOMPARE(f.frame->item(), static_cast<QGraphicsItem*>(nullptr));
    QVERIFY(f.frame->items().isEmpty());
    QCOMPARE(f.frame->toolBar()->textItem(), static_cast<QGraphicsItem*>(nullptr));
    QCOMPARE(f.board->boardState()->editingTextItem(), static_cast<QGraphicsTextItem*>(nullptr));
    // The toolbar's controls act on nothing rather than on freed memory.
    f.frame->toolBar()->sizeComboBox()->setCurrentText(QStringLiteral("72"));
    f.frame->toolBar()->onTextBold();
}

void CommonTextFrameTest::deleteCyclesLeaveNothing()
{
    TextFixture f;
    f.slide->removeElement(f.element, true);
    delete f.element;
    QList<QPointer<ITextElement>> made;
    for (int i = 0; i < 100; ++i) {
        auto* text = new ITextElement(QStringLiteral("cycle %1").arg(i));
        f.slide->addElement(text, false);
        made << text;
        f.board->selectItem(text, true);
        f.frame->onDelete();
        // Every other one is an empty text replaced by the next.
        auto* empty = new ITextElement;
        f.slide->addElement(empty, false);
        made << empty;
        f.board->selectItem(empty, true);
        f.frame->leaveTextEditor();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    auto* last = new ITextElement(QStringLiteral("last"));
    f.slide->addElement(last, false);
    f.board->selectItem(last, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<ITextElement>& text : qAsConst(made))
        QVERIFY(text.isNull());
    QCOMPARE(f.slide->elements().size(), 1);
}

void CommonTextFrameTest::lockedTextStaysOnDelete()
{
    TextFixture f;
    f.element->setLocked(true);
    f.select();
    QPointer<ITextElement> text = f.element;
    f.frame->onDelete();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!text.isNull());
    QVERIFY(f.slide->containsElement(text));
    QVERIFY(!f.frame->isFrameVisible());
}

void CommonTextFrameTest::clickOnAPopupKeepsTheFocusOnTheBoard()
{
    TextFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.select();
    QTRY_VERIFY(f.frame->menuWidget()->isVisible());
    QVERIFY(f.frame->menuWidget()->testAttribute(Qt::WA_ShowWithoutActivating));
    // Shown without activation: the main window keeps the keyboard.
    QTRY_VERIFY(f.window.isActiveWindow());
    QVERIFY(f.frame->isOnPopup(f.frame->copyButton()->mapToGlobal(QPoint(5, 5))));
    QVERIFY(
        !f.frame->isOnPopup(f.board->viewport()->mapToGlobal(f.viewPointOf(f.element->sceneBoundingRect().center()))));
}

void CommonTextFrameTest::toolBarStaysInSight_data()
{
    QTest::addColumn<int>("rotation");
    // Where the frame's lower edge lies: this far above the foot of what the view shows.
    QTest::addColumn<int>("aboveTheFoot");
    // -1: the frame hangs 20 pixels over the left edge of what the view shows; 0: it lies well
    // inside; 1: its right edge is 5 pixels inside the right edge.
    QTest::addColumn<int>("side");
    // The main window's bars over the view's edges.
    QTest::addColumn<bool>("bars");
    QTest::addColumn<bool>("toolBarAbove");
    for (int rotation : { 0, 90, 180, 270 }) {
        QTest::addRow("%d, in the middle", rotation) << rotation << 300 << 0 << false << false;
        QTest::addRow("%d, at the foot", rotation) << rotation << 40 << 0 << false << true;
        QTest::addRow("%d, by the right edge", rotation) << rotation << 300 << 1 << false << false;
        QTest::addRow("%d, by the board toolbar", rotation) << rotation << 300 << 1 << true << false;
        QTest::addRow("%d, at the foot by the right edge", rotation) << rotation << 40 << 1 << false << true;
    }
    QTest::newRow("over the left edge") << 0 << 300 << -1 << false << false;
    QTest::newRow("over the picture list") << 0 << 300 << -1 << true << false;
    QTest::newRow("over the camera toolbar's margin") << 0 << 40 << 0 << true << true;
    QTest::newRow("over the camera toolbar's margin by the board toolbar") << 0 << 40 << 1 << true << true;
    QTest::newRow("in the middle, with the bars") << 0 << 300 << 0 << true << false;
}

void CommonTextFrameTest::toolBarStaysInSight()
{
    QFETCH(int, rotation);
    QFETCH(int, aboveTheFoot);
    QFETCH(int, side);
    QFETCH(bool, bars);
    QFETCH(bool, toolBarAbove);
    TextFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    if (rotation)
        f.board->rotateBy(rotation);
    QRect shown(f.board->viewport()->mapTo(f.board, QPoint(0, 0)), f.board->viewport()->size());
    if (bars) {
        // Picture list, board toolbar, title bar and camera toolbar, as the main window has them.
        f.board->setMargins(10, 200, 60, 40, 100);
        shown.adjust(200, 40, -60, -100);
    }

    // The text moved so that its frame lies where the row wants it.
    f.select();
    const QRect before = frameOnView(f);
    const int left = side < 0 ? shown.left() - 20 : side > 0 ? shown.right() - 5 - before.width() : shown.left() + 100;
    const QPoint target(left, shown.bottom() - aboveTheFoot - before.height());
    const QPointF sceneShift = f.board->mapToScene(target) - f.board->mapToScene(before.topLeft());
    f.element->moveBy(sceneShift.x(), sceneShift.y());
    f.frame->setFrameVisible(false);
    f.select();
    f.frame->enterTextEditor();
    const QRect box = frameOnView(f);
    QCOMPARE(box.topLeft(), target);

    ITextElementToolBar* bar = f.frame->toolBar();
    QTRY_VERIFY(bar->isVisible());
    const QRect placed = bar->geometry();
    // Every control in reach.
    QCOMPARE(placed.intersected(shown), placed);
    // Under the frame as it always was, or above it near the foot.
    if (toolBarAbove)
        QCOMPARE(placed.bottom() + 1 + 10, box.top());
    else
        QCOMPARE(placed.top(), box.bottom() + 10);
    // From the frame's left edge, moved only as far as the edges make it.
    if (side < 0)
        QCOMPARE(placed.left(), shown.left());
    else if (side > 0)
        QCOMPARE(placed.right(), shown.right());
    else
        QCOMPARE(placed.left(), box.left());
}

QTEST_MAIN(CommonTextFrameTest)
#include "tst_commontextframe.moc"
