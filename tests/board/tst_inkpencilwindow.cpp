// A real window under Xvfb: the ink pencil on the board, xdotool draws a stroke with the mouse,
// and a screenshot shows one ink stroke from the press to the release.
#include "ClockedWait.h"
#include "InkTools.h"
#include "ScreenInk.h"

#include "board/IBoardState.h"
#include "board/IPencilMode.h"

#include <QtTest>

using namespace screenink;

class tst_InkPencilWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsOneInkStroke()
    {
        BoardFixture f(QSize(1000, 700), QSize(960, 540));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.board->centerPicture();
        f.board->boardState()->setInkColor(QColor(0, 0, 255));
        f.board->boardState()->setInkThickness(8);
        ink::useTool(f, f.board->modeManager()->modes().pencil);

        const QPoint centre = f.board->viewport()->mapToGlobal(f.pictureCentre());
        const QList<QPoint> track { centre + QPoint(-200, -60), centre + QPoint(-100, 0), centre + QPoint(0, 40),
            centre + QPoint(100, 20), centre + QPoint(200, 60) };
        const QRect search = QRect(track.first(), track.last()).normalized().adjusted(-40, -40, 40, 40);
        WAIT_VERIFY(!blueBounds(search).isValid(), 5000);

        xdo({ "mousemove", "--sync", number(track.first().x()), number(track.first().y()) });
        xdo({ "mousedown", "1" });
        QTRY_VERIFY_WITH_TIMEOUT(ink::looseSegments(f.slide) >= 1, 5000);
        // Moves queued together reach the window as one: each waits for its segment.
        for (int i = 1; i < track.size(); ++i) {
            xdo({ "mousemove", "--sync", number(track.at(i).x()), number(track.at(i).y()) });
            QTRY_VERIFY_WITH_TIMEOUT(ink::looseSegments(f.slide) >= i + 1, 5000);
        }
        xdo({ "mouseup", "1" });

        QTRY_COMPARE_WITH_TIMEOUT(ink::inkElements(f.slide).size(), 1, 5000);
        QCOMPARE(ink::looseSegments(f.slide), 0);
        QCOMPARE(f.slide->elements().size(), 1);
        // The stroke, 8 px wide, runs from the press to the release on the screen.
        const QRect expected = QRect(track.first(), track.last()).normalized().adjusted(-4, -4, 4, 4);
        QRect seen;
        WAIT_VERIFY2((seen = blueBounds(search), sameEdges(seen, expected)),
            qPrintable(text(seen) + " for " + text(expected)), 10000);
        for (const QPoint& p : track) {
            const QRect around(p - QPoint(3, 3), QSize(7, 7));
            QVERIFY2(
                blueBounds(around).isValid(), qPrintable(QStringLiteral("no ink at %1, %2").arg(p.x()).arg(p.y())));
        }
    }
};

QTEST_MAIN(tst_InkPencilWindow)
#include "tst_inkpencilwindow.moc"
