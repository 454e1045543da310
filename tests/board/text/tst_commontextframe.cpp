#include "TextFixture.h"

#include "board/IBoardState.h"
#include "board/widgets/IBaseWidget.h"
#include "board/widgets/ITextElementToolBar.h"
#include "board/widgets/IToolButton.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

class CommonTextFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void popupSitsUnderTheFrameOnScreen_data();
    void popupSitsUnderTheFrameOnScreen();
    void visibilitySequence();
    void copy();
    void copyOnATurnedBoard();
    void deleteFreesTheText();
    void deleteCyclesLeaveNothing();
    void lockedTextStaysOnDelete();
    void clickOnAPopupKeepsTheFocusOnTheBoard();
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
    if (!windowAt.isNull())
        QTRY_VERIFY(f.window.mapToGlobal(QPoint(0, 0)).x() >= windowAt.x());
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
    IBaseWidget* popup = nullptr;

    // Selected: Copy and Delete under the frame, never Lock.
    f.select();
    popup = f.frame->menuWidget();
    QVERIFY(popup->isVisible());
    QVERIFY(f.frame->copyButton()->isVisible());
    QVERIFY(f.frame->deleteButton()->isVisible());
    QVERIFY(!f.frame->lockButton()->isVisible());
    const QPoint firstPlace = popup->pos();

    // A drag hides it; it comes back at the new place.
    const QPoint at = f.viewPointOf(f.element->sceneBoundingRect().center());
    f.frame->pressAt(at, Qt::NoModifier);
    f.frame->moveAt(at + QPoint(40, 30), Qt::NoModifier);
    QVERIFY(!popup->isVisible());
    f.frame->releaseAt(at + QPoint(40, 30), Qt::NoModifier);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->pos(), firstPlace + QPoint(40, 30));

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
    QVERIFY(!popup->isVisible());

    // Leaving the editor hides both.
    f.frame->leaveTextEditor();
    QVERIFY(!f.frame->isEditingText());
    QVERIFY(!f.frame->toolBar()->isVisible());
    QVERIFY(!popup->isVisible());

    // Lock hides the pop-up and shows the badge; the badge unlocks and brings it back.
    f.select();
    QVERIFY(popup->isVisible());
    f.frame->onLock();
    QVERIFY(!popup->isVisible());
    QVERIFY(f.frame->lockBadge()->isVisible());
    QVERIFY(f.element->isLocked());
    const QPointF badge = f.frame->lockBadge()->sceneBoundingRect().center();
    TextFixture::dragHandle(f.frame->lockBadge(), badge, badge);
    QVERIFY(popup->isVisible());
    QVERIFY(!f.element->isLocked());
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

QTEST_MAIN(CommonTextFrameTest)
#include "tst_commontextframe.moc"
