/*
 * Checks where the time-lapse bar, its interval chooser and its countdown appear relative to the
 * buttons that open them, on a real X server with real pointer clicks. The single test opens the
 * bar through the time-lapse mode and Snap. It compares positions against offsets scaled by
 * uiScale, reading them either from widgets mapped to screen coordinates or from the geometry the
 * X server reports. It waits for the window manager to take in the main window before measuring.
 * The main window is created once and destroyed in cleanupTestCase.
 */
#include "ClockedWait.h"
#include "FakeCameraFacade.h"
#include "X11Tools.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/ITimelapseButton.h"
#include "capture/ITimelapseFrame.h"
#include "capture/ITimelapseTimes.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/ICustomWidget.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Screen rectangle of a widget: its top-left mapped to global coordinates, with its own size.
QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Where `above` belongs: centred over `anchor`, 10 scaled pixels between them.
QPoint centredAbove(const QRect& anchor, const QSize& above)
{
    // With uiScale 1, an anchor at (100, 500) 40 wide and a 60 x 30 widget give (100 + 20 - 30,
    // 500 - 30 - 10) = (90, 460); integer halves round down.
    return QPoint(anchor.x() + anchor.width() / 2 - above.width() / 2,
        static_cast<int>(anchor.y() - above.height() - 10 * uiScale));
}

// The window's place on the X screen, as the window manager left it.
QPoint placeOnScreen(const QWidget* window)
{
    // Read from X by window id, so the check sees where the window manager actually put the
    // window.
    return x11::windowGeometry(QString::number(window->winId())).topLeft();
}

} // namespace

class TimelapseWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit TimelapseWindowTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void barCountdownAndChooserSitAboveTheirButtons();
    void cleanupTestCase();

private:
    IApplication& app;
    MainFrame* frame = nullptr;
    QTemporaryDir folder;
};

void TimelapseWindowTest::initTestCase()
{
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), x11::waitMs);
    // Positions are only compared once the window manager has taken the main window in.
    WAIT_VERIFY(x11::managed(QString::number(frame->winId())), x11::waitMs);
    videoPath = folder.path() + "/";
    cameraResolution = QSize(320, 180);
}

void TimelapseWindowTest::barCountdownAndChooserSitAboveTheirButtons()
{
    const auto modes = frame->captureModeFrame->findChildren<QRadioButton*>();
    for (QRadioButton* mode : modes)
        if (mode->property("flag").toInt() == CAPTURE_MODE_TIMELAPSE)
            mode->click();
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    ITimelapseFrame* bar = frame->timelapseFrame;
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), x11::waitMs);

    // The bar: centred 76 scaled pixels right of Snap's left edge, 30 above its top.
    const QPoint snap = frame->cameraToolBar->buttonPos(int(CameraToolBarButton::Snap));
    // At uiScale 1, Snap at (800, 1000) and a 400 x 60 bar give a top-left of (800 + 76 - 200,
    // 1000 - 60 - 30) = (676, 910).
    const QRect barRect = globalRect(bar);
    QCOMPARE(barRect.topLeft(),
        QPoint(static_cast<int>(snap.x() + 76 * uiScale - barRect.width() / 2),
            static_cast<int>(snap.y() - barRect.height() - 30 * uiScale)));
    // Whatever the sizes, the bar must end above Snap's top edge.
    QVERIFY(barRect.bottom() < snap.y());

    // A real click on the interval button opens the chooser above it.
    ITimelapseButton* interval = bar->button(1);
    const QRect intervalRect = globalRect(interval);
    x11::click(intervalRect.center());
    ICustomWidget* chooser = bar->chooser();
    QTRY_VERIFY_WITH_TIMEOUT(chooser->isVisible(), x11::waitMs);
    const QPoint chooserPlace = centredAbove(intervalRect, chooser->size());
    // Polled until the placement reported by X matches.
    QTRY_COMPARE_WITH_TIMEOUT(placeOnScreen(chooser), chooserPlace, x11::waitMs);

    // Choosing closes it.
    x11::click(globalRect(bar->button(3)).center());
    QTRY_VERIFY_WITH_TIMEOUT(!chooser->isVisible(), x11::waitMs);
    // After that click the interval button reads 1.
    QCOMPARE(interval->text(), QString("1"));

    // Start goes through the main window, which shows the countdown above start/stop.
    ITimelapseButton* startStop = bar->button(0);
    const QRect startRect = globalRect(startStop);
    x11::click(startRect.center());
    ITimelapseTimes* countdown = bar->countdown();
    QTRY_VERIFY_WITH_TIMEOUT(countdown->isVisible(), x11::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(placeOnScreen(countdown), centredAbove(startRect, countdown->size()), x11::waitMs);
    // The countdown's bottom edge may touch but not cross the button's top.
    QVERIFY(placeOnScreen(countdown).y() + countdown->height() <= startRect.top());

    // A pointer already in place makes a synchronous move wait forever: leave first.
    x11::tool(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0") });
    x11::click(globalRect(startStop).center());
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isRunning(), x11::waitMs);
    // Stopped: the start/stop button is back to offering start.
    QCOMPARE(startStop->operateType(), OPERATE_START);
}

void TimelapseWindowTest::cleanupTestCase()
{
    // Destroyed while the application still exists, before main releases the shared instances.
    app.destroyMainWindow();
    frame = nullptr;
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_timelapsewindow"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        FakeCameraFacade facade(camera);
        ICamera::setInstance(&facade);

        TimelapseWindowTest test(app);
        result = QTest::qExec(&test, argc, argv);

        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_timelapsewindow.moc"
