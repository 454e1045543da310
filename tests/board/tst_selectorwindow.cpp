// A real window under Xvfb: the selector current, xdotool presses on an element and drags it;
// the element follows the pointer on the screen and is framed after the release.
#include "FrameFixture.h"
#include "ScreenInk.h"

#include "board/IModeManager.h"
#include "board/ISelectorMode.h"
#include "board/ModeType.h"

#include <QtTest>

using namespace screenink;

class tst_SelectorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragAFigure();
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
    QTRY_VERIFY2_WITH_TIMEOUT(
        (seen = blueBounds(search), sameEdges(seen, before)), qPrintable(text(seen) + " for " + text(before)), 10000);

    x11::drag(before.center(), before.center() + by);

    const QRect after = before.translated(by);
    QTRY_VERIFY2_WITH_TIMEOUT((seen = shownRect(f.board, rect).toRect().translated(origin), sameEdges(seen, after)),
        qPrintable(text(seen)), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.board->elementFrame()->isVisible(), 5000);
    QCOMPARE(f.board->elementFrame()->items(), QList<QGraphicsItem*> { rect });
    // On the screen too: nothing blue is left where it was.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (seen = blueBounds(search), sameEdges(seen, after)), qPrintable(text(seen) + " for " + text(after)), 10000);
}

QTEST_MAIN(tst_SelectorWindow)
#include "tst_selectorwindow.moc"
