#include "ISimulatedWifiCamera.h"
#include "LogCapture.h"
#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "camera/ICameraInfo.h"
#include "camera/IOpencvThread.h"
#include "camera/IV4l2Devices.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString user = QStringLiteral("qzfwu");
const QString password = QStringLiteral("qzfwu");

} // namespace

// The camera facade driving the real wireless camera thread against the simulated camera: no
// USB camera is listed, so the facade falls back to the stream.
class WifiFacadeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openFallsBackToWirelessCamera();
    void switchToWifiStartsTheStream();
    void sizeChosenBeforeTheLateLinkAfterASwitchIsSent();

private:
    std::unique_ptr<ICamera> makeCamera();

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ISimulatedWifiCamera> camera;
    QTemporaryDir sysfs;
};

void WifiFacadeTest::init()
{
    log = std::make_unique<LogCapture>();
    camera = std::make_unique<ISimulatedWifiCamera>();
    // 640 x 480.
    camera->setResolutionIndex(2);
    QVERIFY(camera->listen(0));
    QVERIFY2(camera->listenRtsp(0, user, password), qPrintable(camera->rtspErrorString()));
    wifiHost = QStringLiteral("127.0.0.1");
    wifiPort = camera->port();
    rtspUrl = camera->rtspUrl(user, password);
    wifiCameraMode = false;
    currentCamera = ICameraInfo();
    cameraList.clear();
    IConfigureService::instance()->setCameraResolution(QSize(640, 480));
}

void WifiFacadeTest::cleanup()
{
    camera.reset();
    log.reset();
    rtspUrl.clear();
    wifiCameraMode = false;
}

std::unique_ptr<ICamera> WifiFacadeTest::makeCamera()
{
    return std::make_unique<ICamera>(
        sysfs.path(), IV4l2Devices::system(), [] { return new IOpencvThread; }, [] { return new IWifiRtspThread; });
}

void WifiFacadeTest::openFallsBackToWirelessCamera()
{
    auto facade = makeCamera();
    QSignalSpy frames(facade.get(), &ICamera::sgCameraFrame);
    QSignalSpy errors(facade.get(), &ICamera::sgError);
    QSignalSpy captures(facade.get(), &ICamera::sgCaptureImage);

    QVERIFY(facade->open());
    QVERIFY(wifiCameraMode);
    QCOMPARE(currentCamera.id, 0);
    QCOMPARE(currentCamera.description, QStringLiteral("wifi"));
    QVERIFY(log->contains(QStringLiteral("open wifi device.")));
    QVERIFY(facade->image(IMAGE_EFFECT_COLOR).isNull());
    QCOMPARE(facade->resolution().toSize(), QSize(640, 480));

    // The main window starts it with the current camera's id.
    QVERIFY(facade->start(currentCamera.id));
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, 15000);
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_RUNNING));
    QCOMPARE(frames.last().at(0).value<QImage>().size(), QSize(640, 480));
    QCOMPARE(facade->image(IMAGE_EFFECT_COLOR).size(), QSize(640, 480));
    QCOMPARE(facade->supportedResolutions().size(), 11);

    // Controls reach the camera once the link is bound.
    QTRY_VERIFY(log->contains(QStringLiteral("获取摄像头当前参数: ")));
    QCOMPARE(facade->parameters().brightness.currentValue, QVariant(0x32));
    QCOMPARE(facade->switchLamp(), 1);
    QVERIFY(facade->takePicture(IMAGE_EFFECT_BLACK_WHITE));
    QTRY_COMPARE(captures.count(), 1);
    QCOMPARE(captures.at(0).at(0).value<QImage>().size(), QSize(640, 480));

    // A new resolution is stored and switches the camera's stream.
    facade->setResolution(QSizeF(320, 240));
    QCOMPARE(IConfigureService::instance()->cameraResolution(), QSize(320, 240));
    QTRY_VERIFY_WITH_TIMEOUT(frames.last().at(0).value<QImage>().size() == QSize(320, 240), 15000);

    // Frozen picture: once the frames on their way are in, no more come. However long those take
    // on a loaded machine, a live stream of several frames a second leaves no quiet second.
    facade->setPreviewEnabled(false);
    const auto quietSecond = [&frames] {
        frames.clear();
        return !frames.wait(1000);
    };
    QTRY_VERIFY_WITH_TIMEOUT(quietSecond(), 15000);

    QElapsedTimer closing;
    closing.start();
    facade->close();
    QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(facade->image(IMAGE_EFFECT_COLOR).isNull());
    QCOMPARE(facade->switchLamp(), -1);
    QCOMPARE(errors.count(), 1);
}

void WifiFacadeTest::switchToWifiStartsTheStream()
{
    auto facade = makeCamera();
    QSignalSpy frames(facade.get(), &ICamera::sgCameraFrame);
    QSignalSpy errors(facade.get(), &ICamera::sgError);

    // Without a camera the switch fails and says so; with one it starts the stream at once.
    const QString url = rtspUrl;
    rtspUrl = camera->rtspUrl(user, QStringLiteral("wrong"));
    QVERIFY(!facade->switchToWifi());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_NO_DEVICE));
    QVERIFY(!wifiCameraMode);

    rtspUrl = url;
    QVERIFY(facade->switchToWifi());
    QVERIFY(wifiCameraMode);
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, 15000);
    QTRY_COMPARE(errors.count(), 2);
    QCOMPARE(errors.at(1).at(0).toInt(), int(CAMERA_ERROR_RUNNING));
    QVERIFY(facade->closeWifi());
    QVERIFY(facade->image(IMAGE_EFFECT_COLOR).isNull());
}

void WifiFacadeTest::sizeChosenBeforeTheLateLinkAfterASwitchIsSent()
{
    // The camera's command port refuses connections while it starts.
    camera = std::make_unique<ISimulatedWifiCamera>();
    camera->setResolutionIndex(2);
    QVERIFY(camera->reserve(0));
    QVERIFY2(camera->listenRtsp(0, user, password), qPrintable(camera->rtspErrorString()));
    wifiPort = camera->port();
    rtspUrl = camera->rtspUrl(user, password);
    ICamera facade(
        sysfs.path(), IV4l2Devices::system(), [] { return new IOpencvThread; },
        [] {
            auto* thread = new IWifiRtspThread;
            thread->setReconnectPauses(100, 200);
            return thread;
        });
    QSignalSpy frames(&facade, &ICamera::sgCameraFrame);
    QSignalSpy reported(&facade, &ICamera::sgParametersReported);

    QVERIFY(facade.switchToWifi());
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 1, 15000);
    facade.setResolution(QSizeF(800, 600));
    QVERIFY(camera->requests().isEmpty());

    // Once bound, the size goes out, and the camera's values are there to read.
    QVERIFY(camera->openCommandPort());
    const QByteArray sizeRequest = QByteArray::fromHex("05000bf0f40f") + QByteArray::fromHex("011e1e03ffffffff");
    const auto sizeSent = [&]() {
        const QList<QByteArray> requests = camera->requests();
        return std::any_of(
            requests.begin(), requests.end(), [&](const QByteArray& request) { return request.mid(2) == sizeRequest; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(sizeSent(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(frames.last().at(0).value<QImage>().size() == QSize(800, 600), 15000);
    // The defaults, then the current values.
    QTRY_COMPARE(reported.count(), 2);
    QCOMPARE(facade.parameters().brightness.currentValue, QVariant(0x32));
    facade.close();
}

QTEST_GUILESS_MAIN(WifiFacadeTest)
#include "tst_wififacade.moc"
