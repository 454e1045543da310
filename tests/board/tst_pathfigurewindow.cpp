// A real window under Xvfb: the board set to the circle path tool (ModeType 19), xdotool drags a
// circle over pencil strokes, and screenshots of the screen show the circle following the pointer
// mid-drag and, after the release, the tidied circle in the same place.
#include "BoardFixture.h"
#include "ClockedWait.h"
#include "PathStrokes.h"
#include "ScreenInk.h"

#include "board/IBoardState.h"
#include "board/paths/ICirclePathElement.h"

#include <QtTest>

using namespace screenink;

namespace {

const QColor ink(0, 0, 255);

} // namespace

class tst_PathFigureWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void circleOverStrokes_data()
    {
        QTest::addColumn<QPoint>("dragBy");
        QTest::newRow("down and right") << QPoint(220, 220);
        QTest::newRow("up and left") << QPoint(-180, -180);
    }
    void circleOverStrokes()
    {
        QFETCH(QPoint, dragBy);
        BoardFixture f(QSize(1000, 700), QSize(960, 540));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.board->centerPicture();
        IBoardState* state = f.board->boardState();
        state->setInkColor(ink);
        state->setInkThickness(4);
        state->setInkOpacity(255);
        const QRectF picture = f.board->backgroundRect();
        for (int i = 0; i < 6; ++i) {
            const double y = picture.top() + 80 + i * 60;
            f.slide->addElement(
                strokeThrough(new IPencilPathElement(nullptr),
                    { QPointF(picture.left() + 40, y), QPointF(picture.right() - 40, y + 30) }, 6, QColor(220, 30, 30)),
                false);
        }
        f.board->setModeType(19);

        const QPoint centre = f.board->viewport()->mapToGlobal(f.pictureCentre());
        const QPoint press = centre - dragBy / 2;
        const QPoint pointer = press + dragBy;
        const QRect search = QRect(press, pointer).normalized().adjusted(-40, -40, 40, 40);
        WAIT_VERIFY(!blueBounds(search).isValid(), 5000);

        xdo({ "mousemove", "--sync", number(press.x()), number(press.y()) });
        xdo({ "mousedown", "1" });
        QTRY_COMPARE_WITH_TIMEOUT(f.slide->elements().size(), 7, 5000);
        auto* circle = dynamic_cast<ICirclePathElement*>(f.slide->elements().last());
        QVERIFY(circle);
        const QPoint half = press + dragBy / 2;
        xdo({ "mousemove", "--sync", number(half.x()), number(half.y()) });
        xdo({ "mousemove", "--sync", number(pointer.x()), number(pointer.y()) });

        // Mid-drag the circle reaches from the press point to the pointer, outline included.
        const QRect expected = QRect(press, pointer).normalized();
        QRect seen;
        WAIT_VERIFY2((seen = blueBounds(search), sameEdges(seen, expected)),
            qPrintable(text(seen) + " for " + text(expected)), 10000);
        QVERIFY(circle->isBeingDrawn());

        xdo({ "mouseup", "1" });
        QTRY_VERIFY_WITH_TIMEOUT(!circle->isBeingDrawn(), 5000);
        const QRectF tidied = circle->rect();
        QVERIFY(tidied.width() > 0 && tidied.height() > 0);
        const QRect scene = f.board->mapFromScene(tidied).boundingRect();
        const QRect onScreen(f.board->viewport()->mapToGlobal(scene.topLeft()), scene.size());
        QVERIFY2(near(onScreen.left(), expected.left(), 2) && near(onScreen.top(), expected.top(), 2),
            qPrintable(text(onScreen)));
        // After the release the layer draws the tidied circle in the same place.
        WAIT_VERIFY2((seen = blueBounds(search), sameEdges(seen, expected)),
            qPrintable(text(seen) + " for " + text(expected)), 10000);
    }
};

QTEST_MAIN(tst_PathFigureWindow)
#include "tst_pathfigurewindow.moc"
