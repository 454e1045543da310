/*
 * Tests the main window's frameless title bar against a live window manager. Each test gets a new
 * MainFrame with a title widget across its top and a board whose background is a 640x360
 * rectangle. The window is shown at `start`, and `init` waits until it actually stands there.
 * Mouse events sent to the title widget check dragging and double-click moves. The title buttons
 * check full screen, restore, minimise and close, and board full-screen signals check that a
 * filled window returns to its geometry. Every wait on window state uses `windowManagerMs`,
 * because the window manager applies each change on its own schedule.
 */
#include "ToolButtons.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "ui/IMainTitleWidget.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"

#include "MouseEvents.h"
#include "TestApplication.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLayout>
#include <QProcess>
#include <QScreen>
#include <QtTest>

// Runs on a real X server with a window manager: window moves and state changes go through it.
namespace {

TestApplication* testApp()
{
    // The cast holds only because `main` constructs a `TestApplication` as the application object.
    return static_cast<TestApplication*>(qApp);
}

IIToolButton* buttonWithId(QWidget* bar, TitleBarButton id)
{
    // Converts the enum to int so the int overload of `buttonWithId` does the lookup.
    return buttonWithId(bar, static_cast<int>(id));
}

// Top-left corner of the window when each test begins; drag and double-click expectations are
// offsets from this point.
const QPoint start(200, 150);

// Moves and state changes take effect once the window manager has made them, which a loaded
// machine may hold back for seconds.
constexpr int windowManagerMs = 30000;

} // namespace

class TitleBarWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void dragMovesTheMainWindow_data();
    void dragMovesTheMainWindow();
    void doubleClickMovesToScreenOrigin_data();
    void doubleClickMovesToScreenOrigin();
    void maximizeAndRestoreSwapAndCentrePicture();
    void minimizeAndClose();
    void filledWindowStaysThroughDragAndFullScreenBoard_data();
    void filledWindowStaysThroughDragAndFullScreenBoard();

private:
    // The picture stands in the middle of the board area left free by the picture list, the
    // toolbars, the title bar and the task bar.
    void expectPictureCentred(int taskBar);

    // Set by each `init`. `cleanup` deletes and clears only `frame`; `title` and `picture` are
    // reassigned by the next `init`.
    MainFrame* frame = nullptr;
    IMainTitleWidget* title = nullptr;
    QGraphicsRectItem* picture = nullptr;
};

void TitleBarWindowTest::init()
{
    // The ui code reads these global scale factors, so setting them to 1 keeps the pixel sizes
    // below unscaled.
    uiScale = uiScaleX = uiScaleY = 1;
    frame = new MainFrame(testApp(), nullptr);
    // `cleanup` clears this pointer again before it deletes the frame.
    testApp()->frame = frame;
    // With no window-manager frame, dragging the title widget is the only way to move the window
    // in these tests.
    frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The window's own bars would hold it at their minimum size; the test moves a small window.
    frame->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // Together with `SetNoConstraint`, this lets the 800x600 geometry below stand.
    frame->setMinimumSize(0, 0);
    title = new IMainTitleWidget(testApp(), frame);
    title->setGeometry(0, 0, 800, title->height());

    IBoard* board = frame->board;
    // A fixed board larger than the window. `lower()` keeps it beneath the title widget, so the
    // title stays on top.
    board->setFixedSize(1000, 700);
    board->lower();
    auto* scene = new QGraphicsScene(board);
    // The large scene rect makes `centerOn(5000, 5000)` and `centerOn(-5000, 300)` reachable,
    // which pushes the picture off centre before a state change. The test then checks that the
    // change centres it again.
    scene->setSceneRect(-100000, -100000, 200000, 200000);
    board->setScene(scene);
    picture = new QGraphicsRectItem(0, 0, 640, 360);
    board->setBackgroundItem(picture);
    // `expectPictureCentred` builds its offset from 200, 60, 40 and 100 here, so changing these
    // margins means changing its formula.
    board->setMargins(10, 200, 60, 40, 100);

    frame->setGeometry(QRect(start, QSize(800, 600)));
    frame->show();
    // Waits for the window to be mapped and for the window manager to honour `start`; every test
    // relies on that position.
    QVERIFY(QTest::qWaitForWindowExposed(frame, windowManagerMs));
    QTRY_COMPARE_WITH_TIMEOUT(frame->pos(), start, windowManagerMs);
}

void TitleBarWindowTest::cleanup()
{
    testApp()->frame = nullptr;
    delete frame;
    frame = nullptr;
}

void TitleBarWindowTest::dragMovesTheMainWindow_data()
{
    QTest::addColumn<QList<int>>("events");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QPoint>("moved");

    const int press = QEvent::MouseButtonPress;
    const int move = QEvent::MouseMove;
    const int release = QEvent::MouseButtonRelease;
    // Press at (100,10), then move to (130,25): the window moves by (30,15).
    QTest::newRow("left drag") << QList<int>({ press, move }) << QList<QPoint>({ { 100, 10 }, { 130, 25 } })
                               << QList<int>({ Qt::LeftButton, Qt::LeftButton }) << QPoint(30, 15);
    // Each move is measured from the press point: (30,15), then (90,10)-(100,10) = (-10,0), for a
    // total of (20,15).
    QTest::newRow("each move goes by the press point")
        << QList<int>({ press, move, move }) << QList<QPoint>({ { 100, 10 }, { 130, 25 }, { 90, 10 } })
        << QList<int>({ Qt::LeftButton, Qt::LeftButton, Qt::LeftButton }) << QPoint(20, 15);
    QTest::newRow("right drag moves nothing")
        << QList<int>({ press, move }) << QList<QPoint>({ { 100, 10 }, { 130, 25 } })
        << QList<int>({ Qt::RightButton, Qt::RightButton }) << QPoint(0, 0);
    QTest::newRow("release ends the drag")
        << QList<int>({ press, release, move }) << QList<QPoint>({ { 100, 10 }, { 100, 10 }, { 130, 25 } })
        << QList<int>({ Qt::LeftButton, Qt::LeftButton, Qt::LeftButton }) << QPoint(0, 0);
    QTest::newRow("a right release ends a left drag too")
        << QList<int>({ press, release, move }) << QList<QPoint>({ { 100, 10 }, { 100, 10 }, { 130, 25 } })
        << QList<int>({ Qt::LeftButton, Qt::RightButton, Qt::LeftButton }) << QPoint(0, 0);
}

void TitleBarWindowTest::dragMovesTheMainWindow()
{
    QFETCH(QList<int>, events);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, buttons);
    QFETCH(QPoint, moved);

    for (int i = 0; i < events.size(); ++i)
        sendMouse(title, QEvent::Type(events[i]), points[i], Qt::MouseButton(buttons[i]));
    // An extra release closes any drag still open, so the checking drag below starts clean; for
    // rows already released it is a second release.
    sendMouse(title, QEvent::MouseButtonRelease, points.last());

    // A last, known drag: a move that should not have happened shows up in the sum.
    sendMouse(title, QEvent::MouseButtonPress, QPoint(50, 20));
    sendMouse(title, QEvent::MouseMove, QPoint(55, 27));
    sendMouse(title, QEvent::MouseButtonRelease, QPoint(55, 27));
    // Example: "left drag" expects (200,150)+(30,15)+(5,7) = (235,172); the closing drag adds
    // (55,27)-(50,20) = (5,7).
    QTRY_COMPARE_WITH_TIMEOUT(frame->pos(), start + moved + QPoint(5, 7), windowManagerMs);
}

void TitleBarWindowTest::doubleClickMovesToScreenOrigin_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void TitleBarWindowTest::doubleClickMovesToScreenOrigin()
{
    QFETCH(int, button);

    // Both left and right double-clicks are expected to move the window to the screen origin; the
    // release follows as it would in a real double-click.
    sendMouse(title, QEvent::MouseButtonDblClick, QPoint(300, 20), Qt::MouseButton(button));
    sendMouse(title, QEvent::MouseButtonRelease, QPoint(300, 20), Qt::MouseButton(button));
    QTRY_COMPARE_WITH_TIMEOUT(frame->pos(), QPoint(0, 0), windowManagerMs);
}

void TitleBarWindowTest::expectPictureCentred(int taskBar)
{
    IBoard* board = frame->board;
    // Maps the rectangle's centre (320,180) through scene coordinates into the board's viewport
    // coordinates.
    const QPoint shown = board->mapFromScene(picture->mapToScene(picture->rect().center()));
    // Worked numbers: x is the viewport centre plus (200-60)/2 = 70. y is raised by
    // (taskBar+60)/2, which is 30 in full screen and 50 with the 40-pixel bar. A Manhattan
    // distance of 2 absorbs rounding.
    const QPoint expected = QPoint(board->viewport()->width() / 2, board->viewport()->height() / 2)
        + QPoint((200 - 60) / 2, -(taskBar - 40 + 100) / 2);
    QVERIFY2((shown - expected).manhattanLength() <= 2,
        qPrintable(QStringLiteral("shown at %1,%2, expected %3,%4")
                       .arg(shown.x())
                       .arg(shown.y())
                       .arg(expected.x())
                       .arg(expected.y())));
}

void TitleBarWindowTest::maximizeAndRestoreSwapAndCentrePicture()
{
    IIToolButton* maximize = buttonWithId(title, TitleBarButton::Maximize);
    IIToolButton* restore = buttonWithId(title, TitleBarButton::Restore);
    QVERIFY(maximize->isVisible());
    QVERIFY(!restore->isVisible());

    // A 40 pixel task bar at the bottom of the screen, as a panel would reserve it.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    // Sets the root window's `_NET_WORKAREA` to the screen minus 40 rows; `xprop` must exit with
    // 0. The test then waits until Qt reports the smaller available geometry.
    QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                 { QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_WORKAREA"),
                     QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"),
                     QStringLiteral("0, 0, %1, %2").arg(whole.width()).arg(whole.height() - 40) }),
        0);
    QTRY_COMPARE_WITH_TIMEOUT(screen->availableGeometry().height(), whole.height() - 40, windowManagerMs);

    // Moves the view far away, so the centring after the state change can be seen.
    frame->board->centerOn(5000, 5000);
    maximize->click();
    // The Maximize button takes the window to full screen, covering the whole screen geometry, not
    // to the maximised state.
    QTRY_VERIFY_WITH_TIMEOUT(frame->isFullScreen(), windowManagerMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->geometry(), frame->screen()->geometry(), windowManagerMs);
    QVERIFY(!maximize->isVisible());
    QVERIFY(restore->isVisible());
    // Full screen: no task bar to leave room for.
    expectPictureCentred(0);

    frame->board->centerOn(-5000, 300);
    restore->click();
    // Restore goes back to maximised rather than to the normal size, so the 40-pixel work-area cut
    // counts again.
    QTRY_VERIFY_WITH_TIMEOUT(frame->isMaximized(), windowManagerMs);
    QVERIFY(!frame->isFullScreen());
    QVERIFY(maximize->isVisible());
    QVERIFY(!restore->isVisible());
    expectPictureCentred(40);
}

void TitleBarWindowTest::minimizeAndClose()
{
    buttonWithId(title, TitleBarButton::Minimize)->click();
    QTRY_VERIFY_WITH_TIMEOUT(frame->isMinimized(), windowManagerMs);

    // The window has to come back from minimised before its Close button can be clicked; `cleanup`
    // still deletes the closed frame.
    frame->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), windowManagerMs);
    buttonWithId(title, TitleBarButton::Close)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), windowManagerMs);
}

void TitleBarWindowTest::filledWindowStaysThroughDragAndFullScreenBoard_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("maximised") << false;
    QTest::newRow("full screen") << true;
}

// The bar moves no maximised or full-screen window, so the board's full screen gives back the
// window as it was.
void TitleBarWindowTest::filledWindowStaysThroughDragAndFullScreenBoard()
{
    QFETCH(bool, fullScreen);
    const Qt::WindowState state = fullScreen ? Qt::WindowFullScreen : Qt::WindowMaximized;
    // Full screen is reached through the Maximize button, which
    // `maximizeAndRestoreSwapAndCentrePicture` shows goes full screen.
    if (fullScreen)
        buttonWithId(title, TitleBarButton::Maximize)->click();
    else
        frame->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(frame->windowState() & state, windowManagerMs);
    // The window manager decides the maximised height; the width is the screen's either way.
    QTRY_COMPARE_WITH_TIMEOUT(frame->geometry().width(), frame->screen()->geometry().width(), windowManagerMs);
    const QRect filled = frame->geometry();
    QCOMPARE(filled.topLeft(), QPoint(0, 0));

    // A drag and a double-click that would move a normal window, as the earlier tests show. The
    // geometry comparison at the end shows neither had any effect here.
    sendMouse(title, QEvent::MouseButtonPress, QPoint(100, 10));
    sendMouse(title, QEvent::MouseMove, QPoint(400, 300));
    sendMouse(title, QEvent::MouseButtonRelease, QPoint(400, 300));
    sendMouse(title, QEvent::MouseButtonDblClick, QPoint(300, 20));
    sendMouse(title, QEvent::MouseButtonRelease, QPoint(300, 20));

    // The picture double-clicked into the full-screen board and back.
    Q_EMIT frame->board->sgIsFullScreen(true);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isFullScreen(), windowManagerMs);
    Q_EMIT frame->board->sgIsFullScreen(false);
    QTRY_VERIFY_WITH_TIMEOUT(frame->windowState() & state, windowManagerMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->geometry(), filled, windowManagerMs);
    // The window comes back in the same state it started in: full screen for one row, maximised
    // for the other.
    QCOMPARE(frame->isFullScreen(), fullScreen);
}

int main(int argc, char** argv)
{
    // The test object lives in an inner block, so it is destroyed before `releaseAll` and before
    // the application.
    TestApplication app(QStringLiteral("LumidraTitleBarWindowTest"), argc, argv);
    int result = 0;
    {
        TitleBarWindowTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    // Runs after the test object is gone and while the application still exists.
    IInstanceTeardown::releaseAll();
    return result;
}

#include "tst_titlebarwindow.moc"
