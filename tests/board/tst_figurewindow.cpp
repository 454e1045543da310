// A real window under Xvfb: the board set to the star (ModeType 29) and the cube (32) tools,
// xdotool drags a figure over pencil strokes, and screenshots of the screen show the figure
// following the pointer mid-drag and, after the release, the normalised figure in the same place.
#include "BoardFixture.h"
#include "ClockedWait.h"
#include "PathStrokes.h"
#include "ScreenInk.h"

#include "board/IBoardState.h"
#include "board/figures/IRectFigureElement.h"

#include <QtTest>

using namespace screenink;

namespace {

const QColor figureBlue(0, 0, 255);

} // namespace

class tst_FigureWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragOverStrokes_data()
    {
        QTest::addColumn<int>("modeType");
        QTest::addColumn<QPoint>("dragBy");
        QTest::newRow("star down and right") << 29 << QPoint(260, 180);
        QTest::newRow("cube up and left") << 32 << QPoint(-240, -170);
    }
    void dragOverStrokes()
    {
        QFETCH(int, modeType);
        QFETCH(QPoint, dragBy);
        BoardFixture f(QSize(1000, 700), QSize(960, 540));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.board->centerPicture();
        IBoardState* state = f.board->boardState();
        state->setFigureForeground(figureBlue);
        state->setFigureThickness(4);
        const QRectF picture = f.board->backgroundRect();
        for (int i = 0; i < 6; ++i) {
            const double y = picture.top() + 80 + i * 60;
            f.slide->addElement(
                strokeThrough(new IPencilPathElement(nullptr),
                    { QPointF(picture.left() + 40, y), QPointF(picture.right() - 40, y + 30) }, 6, QColor(220, 30, 30)),
                false);
        }
        f.board->setModeType(modeType);

        const QPoint centre = f.board->viewport()->mapToGlobal(f.pictureCentre());
        const QPoint press = centre - dragBy / 2;
        const QPoint pointer = press + dragBy;
        const QRect search = QRect(press, pointer).normalized().adjusted(-40, -40, 40, 40);
        WAIT_VERIFY(!blueBounds(search).isValid(), 5000);

        xdo({ "mousemove", "--sync", number(press.x()), number(press.y()) });
        xdo({ "mousedown", "1" });
        QTRY_COMPARE_WITH_TIMEOUT(f.slide->elements().size(), 7, 5000);
        const QPoint half = press + dragBy / 2;
        xdo({ "mousemove", "--sync", number(half.x()), number(half.y()) });
        xdo({ "mousemove", "--sync", number(pointer.x()), number(pointer.y()) });

        // Mid-drag the figure reaches from the press point to the pointer.
        const QRect expected = QRect(press, pointer).normalized();
        QRect seen;
        WAIT_VERIFY2((seen = blueBounds(search), sameEdges(seen, expected)),
            qPrintable(text(seen) + " for " + text(expected)), 10000);

        xdo({ "mouseup", "1" });
        auto* figure = dynamic_cast<IRectFigureElement*>(f.slide->elements().last());
        QVERIFY(figure);
        QTRY_VERIFY_WITH_TIMEOUT(!figure->isBeingDrawn(), 5000);
        QVERIFY(figure->geometry().width() > 0 && figure->geometry().height() > 0);
        const QRect scene = f.board->mapFromScene(figure->geometry()).boundingRect();
        const QRect onScreen(f.board->viewport()->mapToGlobal(scene.topLeft()), scene.size());
        QVERIFY2(near(onScreen.left(), expected.left(), 2) && near(onScreen.top(), expected.top(), 2),
            qPrintable(text(onScreen)));
        // After the release the layer draws the normalised figure in the same place.
        WAIT_VERIFY2((seen = blueBounds(search), sameEdges(seen, expected)),
            qPrintable(text(seen) + " for " + text(expected)), 10000);
    }
};

QTEST_MAIN(tst_FigureWindow)
#include "tst_figurewindow.moc"
