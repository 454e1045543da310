// A real window under Xvfb: the selector current, xdotool presses on an element and drags it;
// the element follows the pointer on the screen and is framed after the release. The ink stroke
// is drawn first with the ink pencil by the real pointer.
#include "ClockedWait.h"
#include "FrameFixture.h"
#include "ScreenInk.h"

#include "board/IBoardState.h"
#include "board/IInkElement.h"
#include "board/IModeManager.h"
#include "board/IPencilMode.h"
#include "board/ISelectorMode.h"
#include "board/ModeType.h"

#include <QMouseEvent>
#include <QtTest>

using namespace screenink;

namespace {

// The last pointer position the board view was told of, in screen coordinates.
class MoveWatcher : public QObject
{
public:
    QPoint last;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
            last = static_cast<QMouseEvent*>(event)->globalPos();
        return false;
    }
};

QList<IInkElement*> inkOn(ISlide* slide)
{
    QList<IInkElement*> found;
    for (IElement* element : slide->elements()) {
        if (auto* ink = dynamic_cast<IInkElement*>(element))
            found << ink;
    }
    return found;
}

int looseSegments(ISlide* slide)
{
    int loose = 0;
    for (QGraphicsItem* item : slide->items())
        loose += item->type() == IElement::PolygonInkItem && !item->parentItem() ? 1 : 0;
    return loose;
}

bool near(const QRect& seen, const QRect& expected, int tolerance)
{
    return screenink::near(seen.left(), expected.left(), tolerance)
        && screenink::near(seen.right(), expected.right(), tolerance)
        && screenink::near(seen.top(), expected.top(), tolerance)
        && screenink::near(seen.bottom(), expected.bottom(), tolerance);
}

} // namespace

class tst_SelectorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragAFigure();
    void drawAnInkStrokeAndDragIt();
};

void tst_SelectorWindow::dragAFigure()
{
    BoardFixture f(QSize(1000, 700), QSize(960, 540));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.board->centerPicture();
    auto* rect = new RectElement(QRectF(0, 0, 120, 80));
    rect->setPos(f.board->backgroundRect().center() - QPointF(60, 40));
    f.slide->addElement(rect, false);
    f.board->setModeType(ZW_IBOARD_ENUM::None);
    f.board->setMode(f.board->modeManager()->modes().selector);

    const QPoint origin = f.board->viewport()->mapToGlobal(QPoint(0, 0));
    const QRect before = shownRect(f.board, rect).toRect().translated(origin);
    const QPoint by(150, 90);
    const QRect search = before.united(before.translated(by)).adjusted(-40, -40, 40, 40);
    QRect seen;
    WAIT_VERIFY2(
        (seen = blueBounds(search), sameEdges(seen, before)), qPrintable(text(seen) + " for " + text(before)), 10000);

    x11::drag(before.center(), before.center() + by);

    const QRect after = before.translated(by);
    QTRY_VERIFY2_WITH_TIMEOUT((seen = shownRect(f.board, rect).toRect().translated(origin), sameEdges(seen, after)),
        qPrintable(text(seen)), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.board->elementFrame()->isVisible(), 5000);
    QCOMPARE(f.board->elementFrame()->items(), QList<QGraphicsItem*> { rect });
    // On the screen too: nothing blue is left where it was.
    WAIT_VERIFY2(
        (seen = blueBounds(search), sameEdges(seen, after)), qPrintable(text(seen) + " for " + text(after)), 10000);
}

void tst_SelectorWindow::drawAnInkStrokeAndDragIt()
{
    BoardFixture f(QSize(1000, 700), QSize(960, 540));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.board->centerPicture();
    f.board->boardState()->setInkColor(QColor(0, 0, 255));
    f.board->boardState()->setInkThickness(6);
    IModeManager* tools = f.board->modeManager();
    f.board->setModeType(ZW_IBOARD_ENUM::None);
    f.board->setMode(tools->modes().pencil);

    const QPoint centre = f.board->viewport()->mapToGlobal(f.pictureCentre());
    const QList<QPoint> track { centre + QPoint(-160, -40), centre + QPoint(-80, 30), centre + QPoint(0, -30),
        centre + QPoint(80, 30), centre + QPoint(160, -20) };
    // Point by point, each seen by the board before the next: the window system merges moves
    // that queue up while the test waits for xdotool.
    MoveWatcher watcher;
    f.board->viewport()->installEventFilter(&watcher);
    xdo({ "mousemove", number(track.first().x()), number(track.first().y()), "mousedown", "1" });
    QTRY_COMPARE_WITH_TIMEOUT(watcher.last, track.first(), 5000);
    for (const QPoint& p : track.mid(1)) {
        xdo({ "mousemove", number(p.x()), number(p.y()) });
        QTRY_COMPARE_WITH_TIMEOUT(watcher.last, p, 5000);
    }
    xdo({ "mouseup", "1" });

    // One ink element, on the screen along the track.
    QTRY_COMPARE_WITH_TIMEOUT(inkOn(f.slide).size(), 1, 5000);
    IInkElement* ink = inkOn(f.slide).first();
    QVERIFY(ink->childItems().size() >= track.size() - 1);
    QCOMPARE(looseSegments(f.slide), 0);
    QRect drawn;
    for (const QPoint& p : track)
        drawn |= QRect(p, QSize(1, 1));
    const QPoint by(120, 90);
    const QRect search = drawn.united(drawn.translated(by)).adjusted(-40, -40, 40, 40);
    QRect seen;
    WAIT_VERIFY2(
        (seen = blueBounds(search), near(seen, drawn, 8)), qPrintable(text(seen) + " for " + text(drawn)), 10000);
    const QPoint origin = f.board->viewport()->mapToGlobal(QPoint(0, 0));
    const QRect before = shownRect(f.board, ink).toRect().translated(origin);

    // The selector takes it by a point on its line and drags the whole stroke.
    f.board->setMode(tools->modes().selector);
    x11::drag(track.at(2), track.at(2) + by);

    QTRY_VERIFY2_WITH_TIMEOUT(
        (seen = shownRect(f.board, ink).toRect().translated(origin), near(seen, before.translated(by), 3)),
        qPrintable(text(seen) + " for " + text(before.translated(by))), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.board->elementFrame()->isVisible(), 5000);
    QCOMPARE(f.board->elementFrame()->items(), QList<QGraphicsItem*> { ink });
    QCOMPARE(inkOn(f.slide).size(), 1);
    WAIT_VERIFY2((seen = blueBounds(search), near(seen, drawn.translated(by), 8)),
        qPrintable(text(seen) + " for " + text(drawn.translated(by))), 10000);
}

QTEST_MAIN(tst_SelectorWindow)
#include "tst_selectorwindow.moc"
