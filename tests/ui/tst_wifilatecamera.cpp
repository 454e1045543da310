// The running main window over the simulated wireless camera of this process, reached on
// 127.0.0.1, whose command port opens only once the window is up, as a camera still starting;
// then the wireless camera chosen anew, slow to tell its settings. Run in a loopback-only
// namespace.
#include "ClockedWait.h"
#include "ISimulatedWifiCamera.h"
#include "ModalAnswers.h"
#include "ToolButtons.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "board/widgets/ISlider.h"
#include "camera/ICamera.h"
#include "camera/IOpencvThread.h"
#include "camera/IV4l2Devices.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/IImageTansformThread.h"
#include "capture/ITimerCaptureControlFrame.h"
#include "capture/ITimerCaptureFrame.h"
#include "panels/IFocusFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "wifi/IWifiRtspThread.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

const QString user = QStringLiteral("qzfwu");
const QString password = QStringLiteral("qzfwu");

// How long the wireless camera threads made from now on wait for the camera's current values;
// 0 leaves the program's own wait.
int currentValuesWait = 0;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The camera's defaults (brightness, saturation, contrast 50, exposure 30, focus 80) and the
// values it holds (48, 52, 46, 32, 72).
const QByteArray defaultValues = hex("32323200001e5000");
const QByteArray currentValues = hex("30342e0000204800");
const QByteArray qualityHeader = hex("07000bf2f40d");

} // namespace

class WifiLateCameraTest : public QObject
{
    Q_OBJECT
public:
    WifiLateCameraTest(IApplication& app, ISimulatedWifiCamera& camera)
        : app(app)
        , camera(camera)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void panelsShowTheCameraValuesOnceBound();
    void choiceBeforeLateDefaultsGoesOnceOnTheirValues();
    void lateCurrentValuesLeaveTheCameraHoldingWhatThePanelShows();
    void linkRemadeForAPhotoLearnsTheSettings();
    void timedSeriesEndsWithItsPictures_data();
    void timedSeriesEndsWithItsPictures();
    void restartedCameraIsShownAsItIs();

private:
    // The requests of `header` the camera received from the `from`th on, client id left out.
    QList<QByteArray> requestsOf(const QByteArray& header, int from = 0) const;
    QList<int> colourPositions() const;
    // The quality record the camera holds when it holds what the colour panel shows, its own
    // current values `current` under it.
    QByteArray recordShown(const QByteArray& current) const;
    // Chooses the wireless camera anew, as the camera chooser does: a thread that knows nothing
    // of the camera yet, over a camera that answers its defaults and current values queries after
    // those delays. `act` runs when the camera first receives the request `header`.
    void chooseCameraAnew(
        int defaultsDelay, int currentValuesDelay, const QByteArray& header, const std::function<void()>& act);
    void chooseCaptureMode(int mode);

    IApplication& app;
    ISimulatedWifiCamera& camera;
    MainFrame* frame = nullptr;
    QSize lastFrameSize;
    // The requests the camera had when it was last chosen anew.
    int requestsBefore = 0;
};

void WifiLateCameraTest::initTestCase()
{
    qRegisterMetaType<QImage>();
    connect(ICamera::instance(), &ICamera::sgCameraFrame, this,
        [this](const QImage& image) { lastFrameSize = image.size(); });
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    // Shown once the video runs, the command port still refusing.
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 30000);
    QVERIFY(wifiCameraMode);
    QVERIFY(camera.requests().isEmpty());
}

QList<QByteArray> WifiLateCameraTest::requestsOf(const QByteArray& header, int from) const
{
    QList<QByteArray> found;
    for (const QByteArray& request : camera.requests().mid(from)) {
        if (request.mid(2, header.size()) == header)
            found << request.mid(2);
    }
    return found;
}

QList<int> WifiLateCameraTest::colourPositions() const
{
    QList<int> positions;
    for (int control = 0; control < 3; ++control)
        positions << frame->parameterFrame->slider(control)->value();
    return positions;
}

QByteArray WifiLateCameraTest::recordShown(const QByteArray& current) const
{
    // Contrast, brightness, saturation on the panel; brightness, saturation, contrast in the record.
    const QList<int> positions = colourPositions();
    QByteArray record = current;
    record[0] = char(positions.at(1));
    record[1] = char(positions.at(2));
    record[2] = char(positions.at(0));
    return record;
}

void WifiLateCameraTest::panelsShowTheCameraValuesOnceBound()
{
    // Unbound, the panels know no values yet.
    QCOMPARE(colourPositions(), (QList<int> { 0, 0, 0 }));
    // Contrast dragged to 40 meanwhile: held until the camera is there.
    frame->parameterFrame->slider(0)->slider()->setValue(40);

    // The camera holds values other than its defaults (50, 50, 50, exposure 30, focus 80), and
    // tells them only seconds after it named the client.
    camera.setCurrentQuality(currentValues);
    camera.setCurrentValuesDelay(2000);
    QVERIFY(camera.openCommandPort());

    // Bound, the defaults in, the current values asked for: the panels show the defaults under
    // the choice. Contrast, brightness, saturation; focus and exposure automatic.
    const QByteArray currentValuesQuery = hex("08000bf3f40c");
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(currentValuesQuery).size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(colourPositions(), (QList<int> { 40, 50, 50 }), 30000);
    QCOMPARE(frame->focusFrame->focusControl()->value(), 80);
    QCOMPARE(frame->focusFrame->exposureControl()->value(), 30);
    // The camera has no automatic exposure: the box does not claim it, and cannot be ticked; the
    // slider shows what the camera holds.
    ICustomSlider* exposure = frame->focusFrame->exposureControl();
    QVERIFY(!exposure->checkBox()->isChecked());
    QVERIFY(!exposure->checkBox()->isEnabled());
    QVERIFY(exposure->slider()->isEnabled());
    QVERIFY(frame->focusFrame->focusControl()->checkBox()->isChecked());

    // Brightness one step up before the camera tells its current values: nothing goes until they
    // come, then the choices, in order, on top of them.
    const QByteArray quality = hex("07000bf2f40d");
    QTest::keyClick(frame->parameterFrame->slider(1)->slider(), Qt::Key_Right);
    QVERIFY(requestsOf(quality).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(colourPositions(), (QList<int> { 40, 51, 52 }), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(quality),
        (QList<QByteArray> { quality + hex("3034280000204800"), quality + hex("3334280000204800") }), 30000);
    QCOMPARE(frame->focusFrame->focusControl()->value(), 80);
    QTRY_COMPARE_WITH_TIMEOUT(exposure->value(), 32, 30000);
    QVERIFY(!exposure->checkBox()->isChecked());
    QCOMPARE(::cameraExposure, -1);

    // One step more: that alone changes. Once it is in, whatever the report made the panels send
    // is in too: automatic focus went once.
    QTest::keyClick(frame->parameterFrame->slider(1)->slider(), Qt::Key_Right);
    QCOMPARE(colourPositions(), (QList<int> { 40, 52, 52 }));
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(quality).size(), 3, 30000);
    QCOMPARE(requestsOf(quality).last(), quality + hex("3434280000204800"));
    QCOMPARE(requestsOf(hex("010002f3fd0c")).size(), 1);
}

void WifiLateCameraTest::chooseCameraAnew(
    int defaultsDelay, int currentValuesDelay, const QByteArray& header, const std::function<void()>& act)
{
    camera.setQuality(defaultValues);
    camera.setCurrentQuality(currentValues);
    camera.setDefaultsDelay(defaultsDelay);
    camera.setCurrentValuesDelay(currentValuesDelay);
    requestsBefore = camera.requests().size();
    bool acted = false;
    QObject hook;
    connect(&camera, &ISimulatedWifiCamera::sgRequest, &hook, [&](const QByteArray& request) {
        if (acted || request.mid(2) != header)
            return;
        acted = true;
        act();
    });
    currentValuesWait = 0;
    QVERIFY(ICamera::instance()->switchToWifi());
    QTRY_VERIFY_WITH_TIMEOUT(acted, 30000);
}

void WifiLateCameraTest::choiceBeforeLateDefaultsGoesOnceOnTheirValues()
{
    // The camera tells its defaults 5 s after it named the client, past the wait for its
    // settings, and its current values at once after them. Contrast 60 is typed into the colour
    // panel when the defaults are asked for: after the binding, before they come.
    chooseCameraAnew(5000, 0, hex("08000bf4f40b"), [this]() {
        QLineEdit* edit = frame->parameterFrame->slider(0)->valueEdit();
        edit->selectAll();
        QTest::keyClicks(edit, "60");
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(colourPositions().at(0), 60);

    // Once the camera told them, the panel shows the choice on its current values.
    QTRY_COMPARE_WITH_TIMEOUT(colourPositions(), (QList<int> { 60, 48, 52 }), 30000);

    // One brightness step: its record follows whatever the report made the program send. The
    // contrast went once, on the camera's values, and the step changes the brightness alone.
    QTest::keyClick(frame->parameterFrame->slider(1)->slider(), Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(!requestsOf(qualityHeader, requestsBefore).isEmpty()
            && requestsOf(qualityHeader, requestsBefore).last().at(qualityHeader.size()) == char(49),
        30000);
    QCOMPARE(requestsOf(qualityHeader, requestsBefore),
        (QList<QByteArray> { qualityHeader + hex("30343c0000204800"), qualityHeader + hex("31343c0000204800") }));
    QCOMPARE(camera.heldQuality(), recordShown(currentValues));
}

void WifiLateCameraTest::lateCurrentValuesLeaveTheCameraHoldingWhatThePanelShows()
{
    // The camera tells its current values 5 s after they are asked for, past the wait for them.
    // Brightness goes three steps up when they are asked for: the panel shows the defaults then.
    chooseCameraAnew(0, 5000, hex("08000bf3f40c"), [this]() {
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(frame->parameterFrame->slider(1)->slider(), Qt::Key_Right);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(colourPositions(), (QList<int> { 50, 53, 50 }));

    // The wait ends first: the choice goes on the defaults.
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(qualityHeader, requestsBefore),
        (QList<QByteArray> { qualityHeader + hex("35323200001e5000") }), 30000);

    // Once the current values came, the camera holds them with the choice on top, as the panel
    // shows.
    QTRY_COMPARE_WITH_TIMEOUT(colourPositions(), (QList<int> { 46, 53, 52 }), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(camera.heldQuality(), recordShown(currentValues), 30000);

    // One more step changes the brightness byte alone.
    QByteArray stepped = camera.heldQuality();
    stepped[0] = char(54);
    const int sent = requestsOf(qualityHeader, requestsBefore).size();
    QTest::keyClick(frame->parameterFrame->slider(1)->slider(), Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(qualityHeader, requestsBefore).size(), sent + 1, 30000);
    QCOMPARE(requestsOf(qualityHeader, requestsBefore).last(), qualityHeader + stepped);
    QCOMPARE(camera.heldQuality(), recordShown(currentValues));
}

void WifiLateCameraTest::chooseCaptureMode(int mode)
{
    const auto modes = frame->captureModeFrame->findChildren<QRadioButton*>();
    for (QRadioButton* button : modes)
        if (button->property("flag").toInt() == mode)
            button->click();
}

void WifiLateCameraTest::linkRemadeForAPhotoLearnsTheSettings()
{
    // At 2592 x 1944 Snap asks the camera for its own picture. Its first picture reply stops
    // halfway and closes the connection before the defaults asked for on that link come: the link
    // made anew asks for the photo again, and the camera tells its defaults 5 s after they are
    // asked for there, past the wait for its settings.
    camera.setResolutionIndex(9);
    camera.setPictureCut(ISimulatedWifiCamera::PictureCut::Close, 1);
    const QByteArray pictureRequest = hex("09000bf5f40a");
    QByteArray firstLink;
    QByteArray remadeLink;
    QObject hook;
    // Contrast 60 is typed into the colour panel once the link made anew asks for the photo.
    connect(&camera, &ISimulatedWifiCamera::sgRequest, &hook, [&](const QByteArray& request) {
        if (request.mid(2) != pictureRequest)
            return;
        if (firstLink.isEmpty())
            firstLink = request.left(2);
        if (!remadeLink.isEmpty() || request.left(2) == firstLink)
            return;
        remadeLink = request.left(2);
        camera.setDefaultsDelay(5000);
        QLineEdit* edit = frame->parameterFrame->slider(0)->valueEdit();
        edit->selectAll();
        QTest::keyClicks(edit, "60");
    });
    chooseCameraAnew(3600 * 1000, 0, hex("08000bf4f40b"), []() {});
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(cameraResolution, QSize(2592, 1944), 30000);

    QTemporaryDir folder;
    photoPath = folder.path() + "/";
    QSignalSpy announced(frame->imageThread, &IImageTansformThread::sgCaptureImage);
    chooseCaptureMode(CAPTURE_MODE_DEFAULT);
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));

    // The photo comes whole over the link made anew.
    QTRY_VERIFY_WITH_TIMEOUT(!remadeLink.isEmpty(), 30000);
    QCOMPARE(colourPositions().at(0), 60);
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder.path()).entryList(QDir::Files).size(), 1, 30000);
    const QString photo = QDir(folder.path()).entryList(QDir::Files).first();
    WAIT_COMPARE(QImage(folder.filePath(photo)).size(), QSize(2592, 1944), 30000);

    // Then that link asks for the camera's settings as every link does, the encoder, the defaults
    // and the current values in that order, and the contrast goes once, on the camera's current
    // values: the panel shows what the camera holds.
    QTRY_COMPARE_WITH_TIMEOUT(colourPositions(), (QList<int> { 60, 48, 52 }), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(qualityHeader, requestsBefore),
        (QList<QByteArray> { qualityHeader + hex("30343c0000204800") }), 30000);
    QCOMPARE(camera.heldQuality(), recordShown(currentValues));
    QList<QByteArray> remadeLinkAsked;
    for (const QByteArray& request : camera.requests().mid(requestsBefore)) {
        if (request.left(2) == remadeLink)
            remadeLinkAsked << request.mid(2, 6);
    }
    QCOMPARE(remadeLinkAsked,
        (QList<QByteArray> {
            pictureRequest, hex("06000bf1f40e"), hex("08000bf4f40b"), hex("08000bf3f40c"), qualityHeader }));

    // One step more changes the contrast byte alone.
    QTest::keyClick(frame->parameterFrame->slider(0)->slider(), Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(qualityHeader, requestsBefore).size(), 2, 30000);
    QCOMPARE(requestsOf(qualityHeader, requestsBefore).last(), qualityHeader + hex("30343d0000204800"));
    QCOMPARE(camera.heldQuality(), recordShown(currentValues));
    QCOMPARE(announced.count(), 1);
}

void WifiLateCameraTest::timedSeriesEndsWithItsPictures_data()
{
    QTest::addColumn<int>("photoDelay");
    QTest::newRow("photos slower than the interval") << 2500;
    QTest::newRow("photos quicker than the interval") << 300;
}

void WifiLateCameraTest::timedSeriesEndsWithItsPictures()
{
    QFETCH(int, photoDelay);

    // Full resolution, chosen as a user does: photos are then the camera's own, over its link.
    const QSizeF full(2592, 1944);
    IPixRateFrame* sizes = frame->pixRateFrame;
    if (IConfigureService::instance()->cameraResolution() != full.toSize()) {
        frame->slCameratoolbarClick(false, int(CameraToolBarButton::Resolution));
        QTest::mouseClick(sizes->resolutionButtons().value(sizes->resolutions().indexOf(full)), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lastFrameSize, full.toSize(), 30000);
    }
    QCOMPARE(cameraResolution, full.toSize());
    camera.setPhotoDelay(photoDelay);

    QTemporaryDir folder;
    photoPath = folder.path() + "/";
    const int asked = requestsOf(hex("09000bf5f40a")).size();
    QSignalSpy announced(frame->imageThread, &IImageTansformThread::sgCaptureImage);

    // Three photos, one a second.
    chooseCaptureMode(CAPTURE_MODE_TIMING);
    bool answered = false;
    answerNextModal<ITimerCaptureFrame>(
        [](ITimerCaptureFrame* dialog) {
            const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
            QTest::keyClicks(fields.at(0), "1");
            QTest::keyClicks(fields.at(1), "3");
            buttonWithId(dialog, 2)->click();
        },
        &answered);
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    QVERIFY(answered);
    auto* bar = frame->findChild<ITimerCaptureControlFrame*>();
    QVERIFY(bar->isVisible());

    // It ends by itself: three pictures asked for, three photos written.
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 60000);
    QCOMPARE(requestsOf(hex("09000bf5f40a")).size() - asked, 3);
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 3, 30000);
    const QStringList photos = QDir(folder.path()).entryList(QDir::Files);
    QCOMPARE(photos.size(), 3);
    QCOMPARE(QImage(folder.filePath(photos.first())).size(), full.toSize());
}

void WifiLateCameraTest::restartedCameraIsShownAsItIs()
{
    camera.setDefaultsDelay(0);
    camera.setCurrentValuesDelay(0);
    // A brightness step, exposure 42 and focus 90 set by hand, its automatic box unticked: the
    // camera takes each.
    ICustomSlider* focus = frame->focusFrame->focusControl();
    ICustomSlider* exposure = frame->focusFrame->exposureControl();
    QTest::keyClick(frame->parameterFrame->slider(1)->slider(), Qt::Key_Right);
    exposure->slider()->setValue(42);
    QVERIFY(focus->checkBox()->isChecked());
    focus->checkBox()->click();
    QVERIFY(!focus->checkBox()->isChecked());
    focus->slider()->setValue(90);
    // Exposure and focus are the record's sixth and seventh bytes.
    QTRY_COMPARE_WITH_TIMEOUT(camera.heldQuality().mid(5, 2), hex("2a5a"), 30000);
    const int sent = requestsOf(qualityHeader).size();

    // The camera restarts, its connection reset: it lost the choices, and holds brightness 45,
    // saturation 55, contrast 40, exposure 32 and focus 72. The panels show that once the program
    // is back on it, and nothing is sent uninvited.
    const QByteArray restarted = hex("2d37280000204800");
    QVERIFY(camera.closeCommandPort());
    camera.setCurrentQuality(restarted);
    QVERIFY(camera.openCommandPort());
    QTRY_COMPARE_WITH_TIMEOUT(colourPositions(), (QList<int> { 40, 45, 55 }), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(exposure->value(), 32, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(focus->value(), 72, 30000);
    QVERIFY(!focus->checkBox()->isChecked());
    // The pop-up reopened shows the same.
    frame->focusFrame->showFrame(true);
    QTRY_VERIFY(frame->focusFrame->isVisible());
    QCOMPARE(exposure->value(), 32);
    QCOMPARE(focus->value(), 72);
    frame->focusFrame->showFrame(false);
    QCOMPARE(requestsOf(qualityHeader).size(), sent);
    QCOMPARE(camera.heldQuality(), restarted);
    // What the user chose stays the choice the next start applies.
    QCOMPARE(::cameraExposure, 42);
    QCOMPARE(::cameraFocus, 90);
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_wifilatecamera"), argc, argv);

        // 640 x 480, its command port refusing until the test opens it.
        ISimulatedWifiCamera camera;
        camera.setResolutionIndex(2);
        if (!camera.reserve(0) || !camera.listenRtsp(0, user, password)) {
            qCritical("the simulated camera did not start: %s %s", qPrintable(camera.errorString()),
                qPrintable(camera.rtspErrorString()));
            return 1;
        }
        {
            QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("wifi/host"), QStringLiteral("127.0.0.1"));
            settings.setValue(QStringLiteral("wifi/port"), camera.port());
            settings.setValue(QStringLiteral("wifi/rtspurl"), camera.rtspUrl(user, password));
        }

        // The camera's current values come 2 s after the first binding: well inside the wait,
        // however busy the machine.
        currentValuesWait = 60000;
        // No USB camera in this machine's (empty) device list: the program falls back to the
        // wireless one, and tries its command port again every fraction of a second.
        QTemporaryDir sysfs;
        ICamera facade(
            sysfs.path(), IV4l2Devices::system(), [] { return new IOpencvThread; },
            [] {
                auto* thread = new IWifiRtspThread;
                thread->setReconnectPauses(100, 200);
                if (currentValuesWait > 0)
                    thread->setCurrentValuesWait(currentValuesWait);
                return thread;
            });
        ICamera::setInstance(&facade);

        WifiLateCameraTest test(app, camera);
        result = QTest::qExec(&test, argc, argv);

        app.destroyMainWindow();
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_wifilatecamera.moc"
