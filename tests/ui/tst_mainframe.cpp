/*
 * Drives the main window against a fake USB camera in one process, with a hand-written main that
 * builds the application, camera and facade before the Qt test object runs. The test slots run in
 * declaration order and share one MainFrame. initTestCase swaps its panels for recording
 * subclasses before any event runs. Later slots check startup, live frames, error reports, full
 * screen and the recording frame, then close the window inside the application's event loop. The
 * recording subclasses append to the shared journal so a test can compare the order of calls, and
 * BoxCloser shuts each message box as it appears; the last two slots build fresh MainFrames and
 * restore the fake camera afterwards.
 */
#include "FakeCameraFacade.h"
#include "MouseEvents.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IPixmapItem.h"
#include "camera/ICameraInfo.h"
#include "camera/IOpencvThread.h"
#include "camera/base/CameraCodes.h"
#include "capture/IImageTansformThread.h"
#include "capture/IImgListWidget.h"
#include "capture/ITimelapseFrame.h"
#include "capture/IVideoRecordFrame.h"
#include "panels/IFocusFrame.h"
#include "panels/IMagnifierFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "ui/BoardAreaGeometry.h"
#include "ui/IBoardToolBar.h"
#include "ui/ICameraToolBar.h"
#include "ui/IMainTitleWidget.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/ITimeMsgBox.h"
#include "ui/kit/PopupGeometry.h"
#include "wifi/IWifiRtspThread.h"

#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <utility>

namespace {

// What the recording stand-ins saw, in order.
QStringList journal;

// Reads the file on disk rather than the in-memory variables. closingStopsEveryWorkerInOrder sets
// videoFormat to "mov" first, so a journal line tells whether settings had already been written
// when it was noted.
QString settingsState()
{
    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    return file.value("format/video").toString() == "mov" ? "saved" : "not saved";
}

// Each recording subclass notes one journal line and then calls the base, so the panel's real
// behaviour still runs.
class RecordingParameterFrame : public IParameterFrame
{
public:
    using IParameterFrame::IParameterFrame;
    void refreshParameters() override
    {
        journal << "refresh colour adjustment";
        IParameterFrame::refreshParameters();
    }
};

class RecordingPixRateFrame : public IPixRateFrame
{
public:
    using IPixRateFrame::IPixRateFrame;
    void refreshResolutions() override
    {
        journal << "refresh resolutions";
        IPixRateFrame::refreshResolutions();
    }
};

// The first pop-up that hiding them all reaches.
class RecordingFocusFrame : public IFocusFrame
{
public:
    using IFocusFrame::IFocusFrame;
    void refreshParameters() override
    {
        journal << "refresh focus";
        IFocusFrame::refreshParameters();
    }
    // Only hiding is noted, because showing happens many times during the other slots.
    void showFrame(const bool& show) override
    {
        if (!show)
            journal << "hide pop-ups, settings " + settingsState();
        IFocusFrame::showFrame(show);
    }
};

class RecordingMagnifier : public IMagnifierFrame
{
public:
    using IMagnifierFrame::IMagnifierFrame;
    void showFrame(const bool& show) override
    {
        if (!show)
            journal << "hide magnifier";
        IMagnifierFrame::showFrame(show);
    }
};

class RecordingTimelapse : public ITimelapseFrame
{
public:
    // Holds the fake camera so the journal line can say whether it is still open when time-lapse
    // stops.
    RecordingTimelapse(IApplication* app, QWidget* parent, FakeCamera& camera)
        : ITimelapseFrame(app, parent)
        , camera(camera)
    {
    }
    void stopTimelapse() override
    {
        journal << QString("stop time-lapse, camera ") + (camera.isOpen() ? "open" : "closed");
        ITimelapseFrame::stopTimelapse();
    }

private:
    FakeCamera& camera;
};

// Closes every message box as soon as it is up, noting how it was shown.
class BoxCloser : public QObject
{
public:
    // The 10 ms timer does the closing, while the application-wide event filter counts every
    // IMsgBox that is shown, independently of the polling.
    BoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, &BoxCloser::poll);
        timer.start(10);
        qApp->installEventFilter(this);
    }

    int boxes = 0;
    bool allOnTopWithoutParent = true;
    QString text;
    // Runs once, while the first box is open.
    std::function<void()> whileFirstOpen;
    // Every box shown, also one opened inside another that is not closed yet.
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<IMsgBox*>(watched))
            ++shown;
        // Returns false so the Show event still reaches the box.
        return false;
    }

private:
    // For each visible IMsgBox it counts the box, checks it is parentless and stays on top,
    // collects its label text, then closes it.
    void poll()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            auto* box = qobject_cast<IMsgBox*>(window);
            if (!box || !box->isVisible())
                continue;
            ++boxes;
            allOnTopWithoutParent = allOnTopWithoutParent && box->parentWidget() == nullptr
                && box->windowFlags() & Qt::WindowStaysOnTopHint;
            const auto labels = box->findChildren<QLabel*>();
            for (QLabel* label : labels)
                text += label->text();
            if (whileFirstOpen)
                std::exchange(whileFirstOpen, nullptr)();
            box->close();
        }
    }

    QTimer timer;
};

// A wireless camera whose stream is still opening, as on a busy machine: its thread has not
// reported yet.
class OpeningWifiThread : public IWifiRtspThread
{
public:
    // Never starts, so the stream reports nothing unless a test emits the thread's signal itself.
    void start() override { }
};

// No USB camera; the wireless camera's stream passes the probe. Installed while it lives, then
// `usb` and its camera again.
class WirelessFacade : public ICamera
{
public:
    // The wireless thread factory keeps the thread it creates in `thread`, so a test can emit its
    // report. currentCamera is saved here to be restored on destruction.
    explicit WirelessFacade(ICamera& usb)
        : ICamera(
            QStringLiteral("/nonexistent"), noNodes(), [] { return new IOpencvThread(); },
            [this] { return thread = new OpeningWifiThread; })
        , usb(usb)
        , usbCamera(currentCamera)
    {
        ICamera::setInstance(this);
    }
    ~WirelessFacade() override
    {
        // Closing first lets the wireless workers end before the USB facade, mode flag and camera
        // info are put back for the slots that follow.
        close();
        ICamera::setInstance(&usb);
        wifiCameraMode = false;
        currentCamera = usbCamera;
    }
    QList<ICameraInfo> enumerateDevices() override { return {}; }
    bool probeRtsp() override { return true; }

    OpeningWifiThread* thread = nullptr;

private:
    // A function-local static, so the device list handed to ICamera outlives every WirelessFacade.
    static RecordedV4l2Devices& noNodes()
    {
        static RecordedV4l2Devices none;
        return none;
    }

    ICamera& usb;
    const ICameraInfo usbCamera;
};

// Returns the first IIToolButton in `bar` whose id converts to `id`, or nullptr if there is none.
IIToolButton* toolButton(QWidget* bar, int id)
{
    const auto buttons = bar->findChildren<IIToolButton*>();
    for (IIToolButton* button : buttons)
        if (button->buttonId().toInt() == id)
            return button;
    return nullptr;
}

QString noticeText()
{
    QStringList texts;
    // Joins the label texts of the single timed notice, in child order.
    const auto labels = ITimeMsgBox::instance()->findChildren<QLabel*>();
    for (QLabel* label : labels)
        texts << label->text();
    return texts.join(QString());
}

} // namespace

class MainFrameTest : public QObject
{
    Q_OBJECT
public:
    MainFrameTest(IApplication& app, FakeCamera& camera, FakeCameraFacade& facade)
        : app(app)
        , camera(camera)
        , facade(facade)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void hiddenUntilTheCameraRunsThenMaximised();
    void laterRunningReportChangesNothing();
    void liveFramesReachThePictureUnderTheBoard();
    void noDeviceReportOpensOneBoxEach();
    void resolutionFailureShowsTheNotice();
    void otherClientResolutionOnlyMovesTheCheck();
    void fullScreenHidesTheBarsAndRestoresTheState();
    void recordingFrameHandsItsButtonBack();
    void closingStopsEveryWorkerInOrder();
    void startGivenUpWhenTheCameraNeverRuns_data();
    void startGivenUpWhenTheCameraNeverRuns();
    void wirelessCameraIsWaitedForHoweverLongItOpens();

private:
    IApplication& app;
    FakeCamera& camera;
    FakeCameraFacade& facade;
    MainFrame* frame = nullptr;
};

void MainFrameTest::initTestCase()
{
    // Restored to -1 at the end of startGivenUpWhenTheCameraNeverRuns, so the shared camera
    // behaves the same in each slot.
    camera.deliverFrames(-1);
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);

    // Before any event is processed, so that the camera's first report finds them.
    delete frame->parameterFrame;
    frame->parameterFrame = new RecordingParameterFrame(&app, frame);
    delete frame->pixRateFrame;
    frame->pixRateFrame = new RecordingPixRateFrame(&app, frame);
    delete frame->focusFrame;
    frame->focusFrame = new RecordingFocusFrame(&app, frame);
    QVERIFY(!frame->isVisible());
}

void MainFrameTest::hiddenUntilTheCameraRunsThenMaximised()
{
    QVERIFY(!frame->isVisible());
    // Up to 10 s, because the window stays hidden until the camera's first running report arrives.
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    QVERIFY(frame->windowState() & Qt::WindowMaximized);
    QVERIFY(!frame->firstCameraStart);
    // Each panel was refreshed exactly once during startup, in this order.
    QCOMPARE(journal, (QStringList { "refresh colour adjustment", "refresh resolutions", "refresh focus" }));

    // The resolution panel lists the camera's sizes and checks the configured one.
    QCOMPARE(frame->pixRateFrame->resolutions(), (QList<QSizeF> { QSizeF(1280, 720), QSizeF(1920, 1080) }));
    // Index 1 is 1920x1080, the configured resolution among the two sizes listed.
    QCOMPARE(frame->pixRateFrame->checkedIndex(), 1);
    QVERIFY(frame->imageThread && frame->imageThread->isRunning());
    QVERIFY(!frame->startAbandoned());
    QVERIFY(!frame->cameraStartTimer->isActive());
}

void MainFrameTest::laterRunningReportChangesNothing()
{
    // Shown normal first so that a second maximise would be visible; the window is maximised again
    // at the end.
    frame->showNormal();
    journal.clear();
    // A second running report must neither refresh the panels nor maximise the window again.
    Q_EMIT facade.sgError(CAMERA_ERROR_RUNNING);
    QVERIFY(journal.isEmpty());
    QVERIFY(!(frame->windowState() & Qt::WindowMaximized));
    frame->showMaximized();
}

void MainFrameTest::liveFramesReachThePictureUnderTheBoard()
{
    auto* picture = dynamic_cast<IPixmapItem*>(frame->board->backgroundItem());
    QVERIFY(picture);
    // The lowest z value keeps the live picture behind everything drawn on the board.
    QCOMPARE(picture->zValue(), -9999999.0);
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Both the picture's target size and the global board area come from boardAreaGeometry for the
    // available screen size and uiScale.
    QCOMPARE(picture->targetSize(), boardAreaGeometry(available, uiScale).pictureSize);
    QCOMPARE(boardAreaSize, boardAreaGeometry(available, uiScale).boardArea);
    // QTRY because frames arrive asynchronously; the size is the configured resolution.
    QTRY_COMPARE(picture->image().size(), QSize(1920, 1080));
}

void MainFrameTest::noDeviceReportOpensOneBoxEach()
{
    BoxCloser closer;
    Q_EMIT facade.sgError(CAMERA_ERROR_NO_DEVICE);
    // The count is already 1 when the emit returns, so the box was shown and closed by the poll
    // timer during the emit.
    QCOMPARE(closer.boxes, 1);
    Q_EMIT facade.sgError(CAMERA_ERROR_NO_DEVICE);
    QCOMPARE(closer.boxes, 2);
    QVERIFY(closer.allOnTopWithoutParent);
    QVERIFY(closer.text.contains("No lumidra device is found!"));
    // A camera lost while running leaves the window as it is.
    QVERIFY(frame->isVisible());
    QVERIFY(!frame->startAbandoned());
}

void MainFrameTest::resolutionFailureShowsTheNotice()
{
    BoxCloser closer;
    // A resolution failure shows the timed notice; the later code 7 must open no message box
    // either, as closer.boxes stays 0.
    Q_EMIT facade.sgError(CAMERA_ERROR_RESOLUTION);
    QVERIFY(ITimeMsgBox::instance()->isVisible());
    QCOMPARE(noticeText(), QString("Resolution settings failed, please re-select."));
    Q_EMIT facade.sgError(7);
    QCOMPARE(closer.boxes, 0);
}

void MainFrameTest::otherClientResolutionOnlyMovesTheCheck()
{
    const QSize configured = cameraResolution;
    // Another client's change moves the panel's check to 1280x720 but leaves the configured
    // cameraResolution unchanged.
    Q_EMIT facade.sgChangeResolutionFromOtherApp(QSize(1280, 720));
    QCOMPARE(frame->pixRateFrame->checkedIndex(), 0);
    QCOMPARE(cameraResolution, configured);
    Q_EMIT facade.sgChangeResolutionFromOtherApp(configured);
    QCOMPARE(frame->pixRateFrame->checkedIndex(), 1);
}

void MainFrameTest::fullScreenHidesTheBarsAndRestoresTheState()
{
    const QList<QWidget*> bars { frame->titleWidget, frame->imgListWidget, frame->boardToolBar, frame->cameraToolBar };
    // Leaving before ever entering restores the empty state the window was built with.
    Q_EMIT frame->board->sgIsFullScreen(false);
    QCOMPARE(frame->windowState(), Qt::WindowStates(Qt::WindowNoState));
    // Maximised before entering, so leaving full screen has that state to restore.
    frame->showMaximized();

    Q_EMIT frame->board->sgIsFullScreen(true);
    QVERIFY(frame->windowState() & Qt::WindowFullScreen);
    for (QWidget* bar : bars)
        QVERIFY(!bar->isVisible());

    Q_EMIT frame->board->sgIsFullScreen(false);
    QCOMPARE(frame->windowState(), Qt::WindowStates(Qt::WindowMaximized));
    for (QWidget* bar : bars)
        QVERIFY(bar->isVisible());
}

void MainFrameTest::recordingFrameHandsItsButtonBack()
{
    IIToolButton* record = toolButton(frame->cameraToolBar, 12);
    QVERIFY(record);
    // Disabled and checked beforehand, so the checks after Quit prove the recording frame
    // re-enabled and unchecked the camera bar's button.
    frame->cameraToolBar->setButtonEnabled(12, false);
    frame->cameraToolBar->setButtonChecked(12, true);

    IVideoRecordFrame recording(&app, frame);
    recording.showFrame(true);
    QVERIFY(recording.isVisible());
    // Its Quit button, in the bar of presets.
    IIToolButton* quit = toolButton(&recording, 5);
    QVERIFY(quit);
    quit->click();

    QVERIFY(!recording.isVisible());
    QVERIFY(record->isEnabled());
    QVERIFY(!record->isChecked());
}

void MainFrameTest::closingStopsEveryWorkerInOrder()
{
    // Replaced just before closing, so only what closing does is journalled.
    delete frame->magnifierFrame;
    frame->magnifierFrame = new RecordingMagnifier(&app, frame);
    delete frame->timelapseFrame;
    frame->timelapseFrame = new RecordingTimelapse(&app, frame, camera);
    frame->timelapseFrame->showFrame(true);
    // Noted at deletion with the settings state, so the journal shows whether settings were
    // written before the photo thread went.
    connect(frame->imageThread, &QObject::destroyed,
        [] { journal << "photo thread deleted, settings " + settingsState(); });
    videoFormat = "mov";
    // A notice still on screen must not keep the program running.
    ITimeMsgBox::instance()->showMessage("still here", 60000, QPoint(-1000, -1000));
    QSignalSpy lastWindow(&app, &QGuiApplication::lastWindowClosed);
    QVERIFY(camera.isOpen());

    journal.clear();
    // Closed from inside the event loop, as the user closes it; the loop must then end.
    QTimer::singleShot(0, frame, &QWidget::close);
    // Watchdog: should closing never end the loop, exec returns 99 and the comparison fails
    // instead of hanging.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(99); });
    QCOMPARE(app.exec(), 0);

    // Expected order: magnifier hidden, other pop-ups hidden before settings are written, photo
    // thread deleted after, time-lapse stopped while the camera is still open.
    QCOMPARE(journal,
        (QStringList { "hide magnifier", "hide pop-ups, settings not saved", "photo thread deleted, settings saved",
            "stop time-lapse, camera open" }));
    QVERIFY(!camera.isOpen());
    QCOMPARE(frame->imageThread, nullptr);
    QVERIFY(!frame->isVisible());
    QCOMPARE(lastWindow.count(), 1);

    QSettings file(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    // Sorted because allKeys does not promise an order; the file must hold exactly these keys.
    QStringList keys = file.allKeys();
    keys.sort();
    const QStringList expected { "cameraresolution/height", "cameraresolution/width", "erase/size", "format/photo",
        "format/video", "lang/langid", "other/exposure", "other/filedialog", "other/focus", "other/freecapture_h",
        "other/freecapture_w", "other/freecapture_x", "other/freecapture_y", "path/photo", "path/video", "pencil/color",
        "pencil/thickness", "pencil/transparent" };
    QCOMPARE(keys, expected);

    // The closed window stays (the services still point at its board) but hears no more reports.
    facade.disconnect(frame);
}

void MainFrameTest::startGivenUpWhenTheCameraNeverRuns_data()
{
    // found sets whether the facade reports a device, openable whether the camera opens, frames
    // goes to deliverFrames, and lateReport adds a no-device report inside the first box.
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("openable");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("lateReport");
    QTest::newRow("no camera found") << false << true << -1 << false;
    QTest::newRow("camera cannot be opened") << true << false << -1 << false;
    QTest::newRow("no report within the wait") << true << true << 0 << false;
    // The camera's own failure report comes while the wait's box is open: still one box.
    QTest::newRow("late report while the box is open") << true << true << 0 << true;
}

void MainFrameTest::startGivenUpWhenTheCameraNeverRuns()
{
    QFETCH(bool, found);
    QFETCH(bool, openable);
    QFETCH(int, frames);
    QFETCH(bool, lateReport);
    facade.found = found;
    if (!found)
        currentCamera = ICameraInfo();
    camera.setOpenable(openable);
    camera.deliverFrames(frames);

    BoxCloser closer;
    if (lateReport)
        closer.whileFirstOpen = [this] { Q_EMIT facade.sgError(CAMERA_ERROR_NO_DEVICE); };
    MainFrame started(&app, nullptr);
    // A 200 ms wait keeps each row short.
    started.cameraStartTimer->setInterval(200);
    // Inside the event loop, as the program runs: giving up must end the loop with 0.
    QTimer::singleShot(0, &started, [&started] { started.initialize(); });
    QTimer::singleShot(30000, [] { QCoreApplication::exit(99); });
    QCOMPARE(app.exec(), 0);

    QVERIFY(started.startAbandoned());
    QCOMPARE(closer.boxes, 1);
    QCOMPARE(closer.shown, 1);
    QVERIFY(closer.allOnTopWithoutParent);
    QVERIFY(!started.isVisible());
    // The workers end as well: nothing is left running behind an invisible program.
    QTRY_COMPARE(started.imageThread, nullptr);
    QTRY_VERIFY(!camera.isOpen());

    // Puts the shared fake camera back as the other slots expect it.
    facade.found = true;
    camera.setOpenable(true);
    camera.deliverFrames(-1);
}

void MainFrameTest::wirelessCameraIsWaitedForHoweverLongItOpens()
{
    // Declared first, so it is destroyed last, after the MainFrame that uses it, putting the USB
    // facade back.
    WirelessFacade wireless(facade);
    BoxCloser closer;
    MainFrame started(&app, nullptr);
    QVERIFY(wifiCameraMode);
    started.cameraStartTimer->setInterval(200);
    QTimer::singleShot(0, &started, [&started] { started.initialize(); });
    // Its report comes after the wait a USB camera gets; timers fire in the order they run out.
    QTimer::singleShot(400, &started, [&wireless] {
        Q_EMIT wireless.thread->sgError(CAMERA_ERROR_RUNNING);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(30000, &started, [] { QCoreApplication::exit(99); });
    QCOMPARE(app.exec(), 0);

    // No box and no give-up: in wireless mode the start timer alone does not abandon the start.
    QCOMPARE(closer.boxes, 0);
    QVERIFY(!started.startAbandoned());
    QVERIFY(started.isVisible());
}

// The test object needs the application, camera and facade built first, so qExec is called here.
// The inner block destroys them before returning, after tearing down the main window and clearing
// the camera instance.
int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_mainframe"), argc, argv);
        FakeCamera camera;
        FakeCameraFacade facade(camera);
        // Installed before initTestCase starts the main window, so the first camera report comes
        // from the fake.
        ICamera::setInstance(&facade);

        MainFrameTest test(app, camera, facade);
        result = QTest::qExec(&test, argc, argv);

        app.destroyMainWindow();
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_mainframe.moc"
