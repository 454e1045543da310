/*
 * Tests the camera facade ICamera against fakes. A temporary sysfs tree and recorded V4L2 nodes
 * decide which USB cameras it finds, recording threads stand in for the USB and wireless capture
 * threads, and a probe override decides whether the wireless stream opens. init resets the fakes
 * and the shared settings variables the facade reads and writes, so every test starts with no
 * camera and a stored 1920x1080. makeCamera's factories keep a QPointer to each thread, so a test
 * can read the calls it received and see close delete it. One test instead runs a real
 * IOpencvThread over FakeCamera to follow frames and errors across a resolution change.
 */
#include "FakeCamera.h"
#include "FakeCaptureDevice.h"
#include "LogCapture.h"
#include "RecordedV4l2Devices.h"
#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "camera/CameraDeviceIds.h"
#include "camera/ICamera.h"
#include "camera/ICaptureClock.h"
#include "camera/IOpencvThread.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Calls as text, so that a table can name them.
QString text(const QVariant& value)
{
    // QSize and QSizeF both print as WxH, for example 1920x1080, so the expected strings do not
    // depend on which size type the facade passed.
    if (value.userType() == QMetaType::QSizeF || value.userType() == QMetaType::QSize) {
        const QSizeF size = value.toSizeF();
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Everything else uses QVariant's own conversion, so an invalid value prints as an empty
    // string.
    return value.toString();
}

// A /sys/class/video4linux tree with USB cameras behind their interfaces.
class FakeSysfs
{
public:
    // The facade is pointed at this folder; the USB device folders sit elsewhere in the same
    // temporary directory.
    QString root() const { return dir.path() + QStringLiteral("/class/video4linux"); }

    // The interface folder of a USB camera plugged into `port`.
    QString addUsbCamera(const QString& port, const QString& vendor, const QString& product)
    {
        // The id files sit in the device folder, one level above the interface folder named
        // port:1.0 that the nodes link to.
        const QString device = dir.path() + QStringLiteral("/devices/usb1/") + port;
        const QString interface = device + QLatin1Char('/') + port + QStringLiteral(":1.0");
        QDir().mkpath(interface);
        write(device + QStringLiteral("/idVendor"), vendor);
        write(device + QStringLiteral("/idProduct"), product);
        write(interface + QStringLiteral("/bInterfaceNumber"), QStringLiteral("00"));
        return interface;
    }

    void addNode(int index, const QString& name, const QString& deviceFolder)
    {
        const QString node = root() + QStringLiteral("/video%1").arg(index);
        QDir().mkpath(node);
        write(node + QStringLiteral("/name"), name);
        // The node's device entry is a symlink to the given folder, as in a real sysfs tree.
        QFile::link(deviceFolder, node + QStringLiteral("/device"));
    }

private:
    static void write(const QString& path, const QString& content)
    {
        QFile file(path);
        // On failure QVERIFY returns from this helper only; the test is marked failed and goes on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file ends in a newline, as sysfs attributes do.
        file.write(content.toUtf8() + '\n');
    }

    QTemporaryDir dir;
};

// Time stands still, so a camera that pauses between test steps is never taken as lost.
class StillClock : public ICaptureClock
{
public:
    // Sleeps are capped at 10 ms, so waits in the capture thread stay short.
    void sleep(int milliseconds) override { QThread::msleep(qMin(milliseconds, 10)); }
    qint64 now() override { return 0; }
};

class RecordingOpencvThread : public IOpencvThread
{
public:
    // The base gets a device factory that returns null and the still clock; the overrides below
    // record instead of capturing.
    RecordingOpencvThread()
        : IOpencvThread([] { return nullptr; }, std::make_shared<StillClock>())
    {
    }

    // Each call is recorded as text in the form the tables in this file compare against, for
    // example "setProperty 7 1920x1080".
    void start(const int& index) override { calls << QStringLiteral("start %1").arg(index); }
    void stop() override { calls << QStringLiteral("stop"); }
    DocumentOutline documentOutline() const override
    {
        calls << QStringLiteral("documentOutline");
        return DocumentOutline();
    }
    QVariant property(int code) const override
    {
        calls << QStringLiteral("property %1").arg(code);
        return QVariant();
    }
    QImage image(int effect) override
    {
        calls << QStringLiteral("image %1").arg(effect);
        return QImage();
    }
    void setProperty(int code, const QVariant& value) override
    {
        calls << QStringLiteral("setProperty %1 %2").arg(code).arg(text(value));
    }

    // Mutable so the const overrides can record as well.
    mutable QStringList calls;
};

class FakeWifiThread : public IWifiRtspThread
{
public:
    void start() override { record("start"); }
    // Each getter records through the comma operator and then returns an empty value, except
    // parameters, which returns wifiParameters so a test can plant values.
    QImage image(int effect) override { return record("image", effect), QImage(); }
    QVariant contrast() override { return record("contrast"), QVariant(); }
    QVariant saturation() override { return record("saturation"), QVariant(); }
    QVariant brightness() override { return record("brightness"), QVariant(); }
    QVariant resolution() override { return record("resolution"), QVariant(); }
    DocumentOutline documentOutline() override { return record("documentOutline"), DocumentOutline(); }
    CameraParameterSet parameters() override { return record("parameters"), wifiParameters; }
    QList<QSizeF> supportedResolutions() override { return record("supportedResolutions"), QList<QSizeF>(); }
    void setContrast(const QVariant& value) override { record("setContrast", value); }
    void setSaturation(const QVariant& value) override { record("setSaturation", value); }
    void setBrightness(const QVariant& value) override { record("setBrightness", value); }
    void setResolution(const QVariant& size) override { record("setResolution", size); }
    void setVideoFilter(int filter) override { record("setVideoFilter", filter); }
    void setWifiMode(int mode) override { record("setWifiMode", mode); }
    void nextWifiMode() override { record("nextWifiMode"); }
    // A non-default answer, so a facade that forwarded the call can be told apart from one that
    // answered -1 itself.
    int switchLamp() override { return record("switchLamp"), 3; }
    void setPreviewEnabled(const bool& enabled) override { record("setPreviewEnabled", enabled); }
    bool takePicture(int effect) override { return record("takePicture", effect), true; }
    void setOutlineDetection(const bool& enabled) override { record("setOutlineDetection", enabled); }
    void setFocus(const QVariant& value) override { record("setFocus", value); }
    void setExposure(const QVariant& value) override { record("setExposure", value); }

    // Emits each of the five signals once, with arguments a test can recognise, to check that the
    // facade relays every one.
    void emitAll()
    {
        emit sgCameraFrame(QImage(4, 4, QImage::Format_RGB32));
        emit sgCaptureImage(QImage());
        emit sgError(CAMERA_ERROR_NO_DEVICE);
        emit sgChangeResolutionFromOtherApp(QSize(1280, 720));
        emit sgFrameLossRate(QStringLiteral("0%"));
    }

    QStringList calls;
    CameraParameterSet wifiParameters;

private:
    // A call with no value, or an invalid one, is recorded by name alone; otherwise the name and
    // text(value) are joined by a space.
    void record(const char* name, const QVariant& value = QVariant())
    {
        calls << (value.isValid() ? QStringLiteral("%1 %2").arg(QLatin1String(name), text(value))
                                  : QLatin1String(name));
    }
};

// The facade with a stream probe that answers as told.
class ProbedCamera : public ICamera
{
public:
    using ICamera::ICamera;

    // Counts each probe and answers with streamOpens in place of the real probe.
    bool probeRtsp() override
    {
        ++probes;
        return streamOpens;
    }

    bool streamOpens = false;
    int probes = 0;
};

using CameraAction = std::function<void(ICamera&)>;

// Splits one vendor:product entry of the built-in table; vendor picks the first half, so tests
// never hard-code the table's ids.
const QString builtIn(int entry, bool vendor)
{
    return builtInCameraIds().at(entry).split(QLatin1Char(':')).at(vendor ? 0 : 1);
}

// An invalid value removes the key, so a test that sets nothing runs with no extra ids.
void setExtraIds(const QVariant& value)
{
    QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(QStringLiteral("camera/extraids"), value);
    else
        settings.remove(QStringLiteral("camera/extraids"));
}

} // namespace

// Lets test rows carry a callable inside a QVariant.
Q_DECLARE_METATYPE(CameraAction)

class CameraFacadeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstSupportedCameraIsCurrent();
    void settingsAddCameras_data();
    void settingsAddCameras();
    void noCameraAndNoStreamUrl();
    void wirelessCameraWhenNoUsbCamera();
    void startWithoutIndex();
    void closeTwice();
    void refusedResolutionReopensOnce();
    void operationsReachTheModesThread_data();
    void operationsReachTheModesThread();
    void withoutThreadNothingHappens();
    void wirelessSignalsAreRelayed();
    void parameterCacheRefill();
    void switchCameraRestartsAndRefreshesTheCache();
    void switchCameraIgnored_data();
    void switchCameraIgnored();
    void switchToWifiFailsWithoutStream();
    void resolutionStoredWithoutThread_data();
    void resolutionStoredWithoutThread();
    void resolutionsWithoutStartedThread();
    void openByDescription_data();
    void openByDescription();

private:
    // A facade over the fake tree and nodes whose threads are recorded.
    std::unique_ptr<ProbedCamera> makeCamera();
    // Two supported cameras (video2 and video4, with metadata nodes video3 and video5) behind an
    // unsupported one (video0) and a node of no USB device (video1).
    void plugTwoSupportedCameras();

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<FakeSysfs> sysfs;
    // A plain member, so init clears its nodes and open count by hand rather than recreating it.
    RecordedV4l2Devices devices;
    // A QPointer turns null once its thread is deleted, which is how tests see that close deletes
    // the thread.
    QList<QPointer<RecordingOpencvThread>> usbThreads;
    QList<QPointer<FakeWifiThread>> wifiThreads;
};

// Resets everything the facade reads from outside itself; the stored 1920x1080 is why open is
// expected to send "setProperty 7 1920x1080" or "setResolution 1920x1080".
void CameraFacadeTest::init()
{
    log = std::make_unique<LogCapture>();
    sysfs = std::make_unique<FakeSysfs>();
    devices.nodes.clear();
    devices.opens = 0;
    usbThreads.clear();
    wifiThreads.clear();
    currentCamera = ICameraInfo();
    cameraList.clear();
    wifiCameraMode = false;
    rtspUrl.clear();
    cameraResolution = QSize(1920, 1080);
    setExtraIds(QVariant());
}

void CameraFacadeTest::cleanup()
{
    // Destroying the sysfs fake removes its temporary directory.
    log.reset();
    sysfs.reset();
}

std::unique_ptr<ProbedCamera> CameraFacadeTest::makeCamera()
{
    // Both factories record each new thread before handing it over; the facade deletes it on
    // close, as the QPointer checks show.
    return std::make_unique<ProbedCamera>(
        sysfs->root(), devices,
        [this] {
            auto* thread = new RecordingOpencvThread;
            usbThreads << thread;
            return thread;
        },
        [this] {
            auto* thread = new FakeWifiThread;
            wifiThreads << thread;
            return thread;
        });
}

void CameraFacadeTest::plugTwoSupportedCameras()
{
    // video0 is a USB camera found only when the extra-ids setting names 04f2:b6dd, as
    // settingsAddCameras shows.
    sysfs->addNode(0, QStringLiteral("Laptop Webcam"), sysfs->addUsbCamera("1-1", "04f2", "b6dd"));
    devices.nodes.insert(0, captureNode("Laptop Webcam"));
    // video1 links to the system temp folder, which holds no id files, like a node with no USB
    // device behind it.
    sysfs->addNode(1, QStringLiteral("vivid"), QDir::tempPath());
    devices.nodes.insert(1, captureNode("vivid"));
    // Upper case in the table, lower case in sysfs.
    const QString first = sysfs->addUsbCamera("1-2", builtIn(0, true).toLower(), builtIn(0, false).toLower());
    // Each camera has two sysfs nodes on one interface; only the capture nodes are listed, so the
    // list holds video2 and video4.
    sysfs->addNode(2, QStringLiteral("Desk Camera A"), first);
    sysfs->addNode(3, QStringLiteral("Desk Camera A"), first);
    devices.nodes.insert(2, captureNode("Desk Camera A"));
    devices.nodes.insert(3, metadataNode("Desk Camera A"));
    // The sixth built-in entry, written in the table's own case.
    const QString second = sysfs->addUsbCamera("1-3", builtIn(5, true), builtIn(5, false));
    sysfs->addNode(4, QStringLiteral("Desk Camera B"), second);
    sysfs->addNode(5, QStringLiteral("Desk Camera B"), second);
    devices.nodes.insert(4, captureNode("Desk Camera B"));
    devices.nodes.insert(5, metadataNode("Desk Camera B"));
}

void CameraFacadeTest::firstSupportedCameraIsCurrent()
{
    plugTwoSupportedCameras();
    auto camera = makeCamera();

    QVERIFY(camera->open());
    QCOMPARE(currentCamera.id, 2);
    QCOMPARE(currentCamera.description, QStringLiteral("Desk Camera A"));
    QCOMPARE(currentCamera.vid.toLower(), builtIn(0, true).toLower());
    QCOMPARE(currentCamera.pid.toLower(), builtIn(0, false).toLower());
    QCOMPARE(cameraList.size(), 2);
    QCOMPARE(cameraList.at(0).id, 2);
    QCOMPARE(cameraList.at(1).id, 4);
    QCOMPARE(cameraList.at(1).description, QStringLiteral("Desk Camera B"));
    QVERIFY(!wifiCameraMode);
    // With a USB camera found, the stream is never probed.
    QCOMPARE(camera->probes, 0);

    // One thread, not started, given the stored resolution.
    QCOMPARE(usbThreads.size(), 1);
    // Opening creates the thread and sends it the stored resolution as property 7, but does not
    // start it.
    QCOMPARE(usbThreads.at(0)->calls, QStringList { "setProperty 7 1920x1080" });
    QVERIFY(wifiThreads.isEmpty());

    // The wireless camera's own functions answer no on a USB camera.
    QVERIFY(!camera->takePicture(IMAGE_EFFECT_COLOR));
    QCOMPARE(camera->switchLamp(), -1);
    camera->close();
}

void CameraFacadeTest::settingsAddCameras_data()
{
    QTest::addColumn<QVariant>("extraIds");
    QTest::addColumn<bool>("found");

    QTest::newRow("no key") << QVariant() << false;
    QTest::newRow("the camera's pair") << QVariant("04f2:b6dd") << true;
    QTest::newRow("in capitals") << QVariant("04F2:B6DD") << true;
    QTest::newRow("one of a list") << QVariant(QStringList { "1234:5678", "04f2:b6dd" }) << true;
    // The setting reads vendor:product, so swapped ids find nothing.
    QTest::newRow("product id first") << QVariant("b6dd:04f2") << false;
    QTest::newRow("any camera") << QVariant("*") << true;
    // Only this row must log the ignored setting.
    QTest::newRow("malformed") << QVariant("04f2/b6dd") << false;
}

void CameraFacadeTest::settingsAddCameras()
{
    QFETCH(QVariant, extraIds);
    QFETCH(bool, found);

    setExtraIds(extraIds);
    sysfs->addNode(0, QStringLiteral("Laptop Webcam"), sysfs->addUsbCamera("1-1", "04f2", "b6dd"));
    // The same port gives the same interface folder, so both nodes link to one camera.
    sysfs->addNode(1, QStringLiteral("Laptop Webcam"), sysfs->addUsbCamera("1-1", "04f2", "b6dd"));
    devices.nodes.insert(0, captureNode("Laptop Webcam"));
    devices.nodes.insert(1, metadataNode("Laptop Webcam"));
    auto camera = makeCamera();

    // No stream opens here, so the result depends on the USB camera alone; when nothing is found
    // the current id stays at -1.
    QCOMPARE(camera->open(), found);
    QCOMPARE(currentCamera.id, found ? 0 : -1);
    QCOMPARE(cameraList.size(), found ? 1 : 0);
    QCOMPARE(
        log->contains(QStringLiteral("camera/extraids: ignored")), QTest::currentDataTag() == QByteArray("malformed"));
    camera->close();

    // Read, never written.
    QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    // An absent key reads back as an invalid QVariant, so the "no key" row compares equal as well.
    QCOMPARE(settings.value(QStringLiteral("camera/extraids")), extraIds);
}

void CameraFacadeTest::noCameraAndNoStreamUrl()
{
    sysfs->addNode(0, QStringLiteral("Laptop Webcam"), sysfs->addUsbCamera("1-1", "04f2", "b6dd"));
    devices.nodes.insert(0, captureNode("Laptop Webcam"));
    // The real probe, with the empty URL that a missing host gives.
    ICamera camera(
        sysfs->root(), devices, [] { return new RecordingOpencvThread; }, [] { return new FakeWifiThread; });
    // Cleared after construction so that only lines from open are compared.
    log->clear();

    QVERIFY(!camera.open());
    // The three lines must come in this order: the USB search, the empty URL, then the wireless
    // search.
    QCOMPARE(log->lines().filter(QRegularExpression(QStringLiteral("find|rtsp"))),
        QStringList(
            { "not find company camera device.", "wifi rtsp url is null.", "not find company wifi camera device." }));
    QCOMPARE(currentCamera.id, -1);
    QVERIFY(cameraList.isEmpty());
    QVERIFY(!wifiCameraMode);
    // No thread: nothing to start, and the stored resolution was not applied.
    QVERIFY(!camera.start(currentCamera.id));
    QVERIFY(camera.image(IMAGE_EFFECT_COLOR).isNull());
    QCOMPARE(cameraResolution, QSize(1920, 1080));
}

void CameraFacadeTest::wirelessCameraWhenNoUsbCamera()
{
    auto camera = makeCamera();
    camera->streamOpens = true;
    // A marker showing that opening the wireless camera leaves the product id as it was.
    currentCamera.pid = QStringLiteral("kept");

    QVERIFY(camera->open());
    QVERIFY(wifiCameraMode);
    // The wireless camera takes id 0 and the description "wifi".
    QCOMPARE(currentCamera.id, 0);
    QCOMPARE(currentCamera.description, QStringLiteral("wifi"));
    QCOMPARE(currentCamera.pid, QStringLiteral("kept"));
    QVERIFY(cameraList.isEmpty());
    QVERIFY(log->contains(QStringLiteral("open wifi device.")));
    QVERIFY(usbThreads.isEmpty());
    QCOMPARE(wifiThreads.size(), 1);
    QCOMPARE(wifiThreads.at(0)->calls, QStringList { "setResolution 1920x1080" });
    camera->close();
    // close deletes the wireless thread.
    QVERIFY(wifiThreads.at(0).isNull());
}

void CameraFacadeTest::startWithoutIndex()
{
    plugTwoSupportedCameras();
    auto usbCamera = makeCamera();
    QVERIFY(usbCamera->open());
    log->clear();
    // -1 is refused with one log line, and no start reaches the thread.
    QVERIFY(!usbCamera->start(-1));
    QCOMPARE(log->lines(), QStringList { "camera index == -1." });
    QCOMPARE(usbThreads.at(0)->calls.filter("start"), QStringList {});
    QVERIFY(usbCamera->start(currentCamera.id));
    QCOMPARE(usbThreads.at(0)->calls.filter("start"), QStringList { "start 2" });
    usbCamera->close();

    // The wireless thread needs no index.
    devices.nodes.clear();
    // A fresh, empty sysfs tree and no nodes leave only the stream to open.
    sysfs = std::make_unique<FakeSysfs>();
    auto wifiCamera = makeCamera();
    wifiCamera->streamOpens = true;
    QVERIFY(wifiCamera->open());
    QVERIFY(wifiCamera->start(-1));
    QCOMPARE(wifiThreads.at(0)->calls.filter("start"), QStringList { "start" });
    wifiCamera->close();
    // After close there is no thread, so start fails in wireless mode too.
    QVERIFY(!wifiCamera->start(-1));
}

void CameraFacadeTest::closeTwice()
{
    plugTwoSupportedCameras();
    auto camera = makeCamera();
    QVERIFY(camera->open());
    QVERIFY(camera->start(currentCamera.id));
    const QPointer<RecordingOpencvThread> thread = usbThreads.at(0);

    camera->close();
    // close deletes the thread.
    QVERIFY(thread.isNull());
    // A second close, with no thread left, must do nothing.
    camera->close();
    // Operations after close find no thread.
    QVERIFY(camera->resolution().isNull());
    QCOMPARE(usbThreads.size(), 1);
    // start makes a new one.
    QVERIFY(camera->start(currentCamera.id));
    QCOMPARE(usbThreads.size(), 2);
    camera->close();
}

void CameraFacadeTest::refusedResolutionReopensOnce()
{
    plugTwoSupportedCameras();
    // Lives in the test, so its state survives the thread deleting each wrapper it gets.
    FakeCamera device;
    // No frames yet, so reads stay empty until the test feeds them.
    device.deliverFrames(0);
    int opens = 0;
    IOpencvThread* thread = nullptr;
    // The USB factory builds a real IOpencvThread whose device factory counts each open and wraps
    // the shared FakeCamera.
    ICamera camera(
        sysfs->root(), devices,
        [&] {
            thread = new IOpencvThread(
                [&] {
                    ++opens;
                    return std::make_unique<FakeCaptureDevice>(device);
                },
                std::make_shared<StillClock>());
            return thread;
        },
        [] { return new FakeWifiThread; });
    cameraResolution = QSize(-1, -1);
    QSignalSpy errors(&camera, &ICamera::sgError);
    QSignalSpy frames(&camera, &ICamera::sgCameraFrame);

    QVERIFY(camera.open());
    QVERIFY(camera.start(currentCamera.id));
    device.deliverFrames(1);
    // The first frame brings a running report, and exactly one frame is relayed.
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_RUNNING));
    QCOMPARE(frames.size(), 1);
    // The thread opened the current camera's index, 2.
    QCOMPARE(device.openedIndex(), 2);

    // No offered size is near 333 x 222: the device answers with 640 x 480.
    camera.setResolution(QSizeF(333, 222));
    device.deliverFrames(1);
    QTRY_COMPARE(errors.size(), 2);
    // The device's answer differs from the size asked for, and a resolution error is reported.
    QCOMPARE(errors.at(1).at(0).toInt(), int(CAMERA_ERROR_RESOLUTION));

    // Reopened on the same device, which reports running again after its first frame.
    device.deliverFrames(1);
    QTRY_COMPARE(errors.size(), 3);
    QCOMPARE(errors.at(2).at(0).toInt(), int(CAMERA_ERROR_RUNNING));
    // The device factory ran a second time, and 333x222 stays both the reported and the stored
    // resolution, though the device itself gives 640x480.
    QCOMPARE(opens, 2);
    QCOMPARE(device.openedIndex(), 2);
    QCOMPARE(camera.resolution().toSizeF(), QSizeF(333, 222));
    QCOMPARE(cameraResolution, QSize(333, 222));

    // A stop is no failed resolution: the thread stays ended.
    camera.stop();
    // Waits until the exit line has been logged twice; the open count staying at 2 shows the stop
    // brought no further reopen.
    QTRY_COMPARE(log->lines().count(QStringLiteral("camera thread exit finished!")), 2);
    QVERIFY(!thread->isRunning());
    QCOMPARE(opens, 2);
    // The release reached the device on the way out.
    QVERIFY(!device.isOpen());
    camera.close();
}

void CameraFacadeTest::operationsReachTheModesThread_data()
{
    QTest::addColumn<CameraAction>("action");
    QTest::addColumn<QString>("usbCall");
    QTest::addColumn<QString>("wifiCall");

    // The USB column gives the property code the facade sends for each call, for example 4 for
    // contrast and 7 for resolution; an empty USB entry means the call must not reach the USB
    // thread.
    QTest::newRow("image") << CameraAction([](ICamera& c) { c.image(IMAGE_EFFECT_BLACK_WHITE); }) << "image 3"
                           << "image 3";
    QTest::newRow("contrast") << CameraAction([](ICamera& c) { c.contrast(); }) << "property 4"
                              << "contrast";
    QTest::newRow("saturation") << CameraAction([](ICamera& c) { c.saturation(); }) << "property 3"
                                << "saturation";
    QTest::newRow("brightness") << CameraAction([](ICamera& c) { c.brightness(); }) << "property 2"
                                << "brightness";
    QTest::newRow("resolution") << CameraAction([](ICamera& c) { c.resolution(); }) << "property 7"
                                << "resolution";
    QTest::newRow("outline") << CameraAction([](ICamera& c) { c.documentOutline(); }) << "documentOutline"
                             << "documentOutline";
    QTest::newRow("set contrast") << CameraAction([](ICamera& c) { c.setContrast(7); }) << "setProperty 4 7"
                                  << "setContrast 7";
    QTest::newRow("set saturation") << CameraAction([](ICamera& c) { c.setSaturation(8); }) << "setProperty 3 8"
                                    << "setSaturation 8";
    QTest::newRow("set brightness") << CameraAction([](ICamera& c) { c.setBrightness(9); }) << "setProperty 2 9"
                                    << "setBrightness 9";
    QTest::newRow("set resolution") << CameraAction([](ICamera& c) { c.setResolution(QSizeF(1280, 720)); })
                                    << "setProperty 7 1280x720"
                                    << "setResolution 1280x720";
    QTest::newRow("preview") << CameraAction([](ICamera& c) { c.setPreviewEnabled(false); }) << "setProperty 8 false"
                             << "setPreviewEnabled false";
    QTest::newRow("outline detection") << CameraAction([](ICamera& c) { c.setOutlineDetection(true); })
                                       << "setProperty 11 true"
                                       << "setOutlineDetection true";
    // CAMERA_AUTOMATIC_VALUE passes through unchanged as -999.
    QTest::newRow("automatic focus") << CameraAction([](ICamera& c) { c.setFocus(CAMERA_AUTOMATIC_VALUE); })
                                     << "setProperty 5 -999"
                                     << "setFocus -999";
    QTest::newRow("exposure") << CameraAction([](ICamera& c) { c.setExposure(120); }) << "setProperty 6 120"
                              << "setExposure 120";
    QTest::newRow("take picture") << CameraAction([](ICamera& c) { c.takePicture(2); }) << ""
                                  << "takePicture 2";
    QTest::newRow("lamp") << CameraAction([](ICamera& c) { c.switchLamp(); }) << ""
                          << "switchLamp";
    QTest::newRow("video filter") << CameraAction([](ICamera& c) { c.setVideoFilter(3); }) << ""
                                  << "setVideoFilter 3";
    QTest::newRow("wifi mode") << CameraAction([](ICamera& c) { c.setWifiMode(2); }) << ""
                               << "setWifiMode 2";
    QTest::newRow("next wifi mode") << CameraAction([](ICamera& c) { c.nextWifiMode(); }) << ""
                                    << "nextWifiMode";
    QTest::newRow("sizes") << CameraAction([](ICamera& c) { c.supportedResolutions(); }) << ""
                           << "supportedResolutions";
}

void CameraFacadeTest::operationsReachTheModesThread()
{
    QFETCH(CameraAction, action);
    QFETCH(QString, usbCall);
    QFETCH(QString, wifiCall);

    plugTwoSupportedCameras();
    auto usbCamera = makeCamera();
    QVERIFY(usbCamera->open());
    // Open already sent the stored resolution; cleared so that only this action's call is
    // compared.
    usbThreads.at(0)->calls.clear();
    log->clear();
    action(*usbCamera);
    QCOMPARE(usbThreads.at(0)->calls, usbCall.isEmpty() ? QStringList() : QStringList { usbCall });
    // The wireless-only operations are silent on a USB camera.
    QVERIFY(log->lines().filter(QStringLiteral("filter")).isEmpty());

    devices.nodes.clear();
    sysfs = std::make_unique<FakeSysfs>();
    auto wifiCamera = makeCamera();
    wifiCamera->streamOpens = true;
    QVERIFY(wifiCamera->open());
    wifiThreads.at(0)->calls.clear();
    action(*wifiCamera);
    QCOMPARE(wifiThreads.at(0)->calls, QStringList { wifiCall });
    // The USB thread of the first facade is left alone in wireless mode.
    usbThreads.at(0)->calls.clear();
    action(*usbCamera);
    // wifiCameraMode is shared by both facades, so once the second opened the stream the first
    // also acts in wireless mode, and its USB thread hears nothing.
    QCOMPARE(usbThreads.at(0)->calls, QStringList());

    usbCamera->close();
    wifiCamera->close();
}

void CameraFacadeTest::withoutThreadNothingHappens()
{
    // Each mode is tried with a facade that was never opened, so no thread exists.
    for (const bool wireless : { false, true }) {
        wifiCameraMode = wireless;
        auto camera = makeCamera();
        log->clear();
        QVERIFY(camera->image(IMAGE_EFFECT_COLOR).isNull());
        QVERIFY(!camera->contrast().isValid());
        QVERIFY(!camera->resolution().isValid());
        QVERIFY(camera->documentOutline().corners.isEmpty());
        QCOMPARE(camera->documentOutline().angle, 0.0);
        QVERIFY(camera->supportedResolutions().isEmpty());
        QVERIFY(!camera->takePicture(IMAGE_EFFECT_COLOR));
        QCOMPARE(camera->switchLamp(), -1);
        camera->setContrast(5);
        camera->setFocus(10);
        camera->stop();
        camera->setVideoFilter(3);
        // Logged in wireless mode even without a thread.
        QCOMPARE(log->linesStartingWith(QStringLiteral("video stream filter:")).size(), wireless ? 1 : 0);
        // None of these calls creates a thread.
        QVERIFY(usbThreads.isEmpty());
        QVERIFY(wifiThreads.isEmpty());
    }
}

void CameraFacadeTest::wirelessSignalsAreRelayed()
{
    auto camera = makeCamera();
    camera->streamOpens = true;
    QVERIFY(camera->open());
    QSignalSpy frames(camera.get(), &ICamera::sgCameraFrame);
    QSignalSpy pictures(camera.get(), &ICamera::sgCaptureImage);
    QSignalSpy errors(camera.get(), &ICamera::sgError);
    QSignalSpy sizes(camera.get(), &ICamera::sgChangeResolutionFromOtherApp);
    QSignalSpy losses(camera.get(), &ICamera::sgFrameLossRate);

    // Every signal of the wireless thread must arrive once on the facade, its argument intact.
    wifiThreads.at(0)->emitAll();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).at(0).value<QImage>().size(), QSize(4, 4));
    QCOMPARE(pictures.size(), 1);
    QVERIFY(pictures.at(0).at(0).value<QImage>().isNull());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_NO_DEVICE));
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(sizes.at(0).at(0).toSize(), QSize(1280, 720));
    QCOMPARE(losses.size(), 1);
    camera->close();
}

void CameraFacadeTest::parameterCacheRefill()
{
    plugTwoSupportedCameras();
    // The first camera reports 0 for the three colour controls.
    RecordedNode zeros = captureNode("Desk Camera A");
    addControl(zeros, range(V4L2_CID_BRIGHTNESS, -64, 64, 0), 0);
    addControl(zeros, range(V4L2_CID_CONTRAST, 0, 95, 0), 0);
    addControl(zeros, range(V4L2_CID_SATURATION, 0, 100, 0), 0);
    devices.nodes.insert(2, zeros);
    auto camera = makeCamera();
    QVERIFY(camera->open());

    // Still looks unfilled, so every call asks the device again.
    devices.opens = 0;
    QCOMPARE(camera->parameters().brightness.maximum, QVariant(64));
    QCOMPARE(camera->parameters().contrast.maximum, QVariant(95));
    // Each of the two calls reopened the node to refill the cache.
    QCOMPARE(devices.opens, 2);

    // Non-zero values keep the cache, whatever the panels set afterwards.
    addControl(zeros, range(V4L2_CID_CONTRAST, 0, 95, 32), 40);
    devices.nodes.insert(2, zeros);
    QCOMPARE(camera->parameters().contrast.currentValue, QVariant(40));
    camera->setContrast(70);
    // setContrast goes to the thread only, so the kept cache still shows 40 and this call opens
    // nothing; the three opens are the two earlier calls plus the refill.
    QCOMPARE(camera->parameters().contrast.currentValue, QVariant(40));
    QCOMPARE(devices.opens, 3);
    camera->close();
}

void CameraFacadeTest::switchCameraRestartsAndRefreshesTheCache()
{
    plugTwoSupportedCameras();
    RecordedNode first = captureNode("Desk Camera A");
    addControl(first, range(V4L2_CID_BRIGHTNESS, -64, 64, 0), 12);
    devices.nodes.insert(2, first);
    RecordedNode second = captureNode("Desk Camera B");
    addControl(second, range(V4L2_CID_BRIGHTNESS, 0, 255, 128), 140);
    devices.nodes.insert(4, second);
    auto camera = makeCamera();
    QVERIFY(camera->open());
    // The cache holds the first camera's range.
    QCOMPARE(camera->parameters().brightness.maximum, QVariant(64));

    usbThreads.at(0)->calls.clear();
    camera->switchCamera(4);
    QCOMPARE(currentCamera.id, 4);
    QCOMPARE(currentCamera.description, QStringLiteral("Desk Camera B"));
    // The same thread is reused: stopped, then started on the new index.
    QCOMPARE(usbThreads.at(0)->calls, QStringList({ "stop", "start 4" }));
    // The cache was refilled from the second camera's node.
    const CameraParameterSet parameters = camera->parameters();
    QCOMPARE(parameters.brightness.minimum, QVariant(0));
    QCOMPARE(parameters.brightness.maximum, QVariant(255));
    QCOMPARE(parameters.brightness.currentValue, QVariant(140));
    camera->close();
}

void CameraFacadeTest::switchCameraIgnored_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("wireless");

    // -1 is ignored, and so is any switch while in wireless mode.
    QTest::newRow("no index") << -1 << false;
    QTest::newRow("wireless mode") << 4 << true;
}

void CameraFacadeTest::switchCameraIgnored()
{
    QFETCH(int, id);
    QFETCH(bool, wireless);

    plugTwoSupportedCameras();
    auto camera = makeCamera();
    QVERIFY(camera->open());
    // Set after open, so the facade keeps its USB thread but now runs in wireless mode.
    wifiCameraMode = wireless;
    usbThreads.at(0)->calls.clear();

    camera->switchCamera(id);
    QCOMPARE(currentCamera.id, 2);
    QVERIFY(usbThreads.at(0)->calls.isEmpty());
    camera->close();
}

void CameraFacadeTest::switchToWifiFailsWithoutStream()
{
    plugTwoSupportedCameras();
    RecordedNode node = captureNode("Desk Camera A");
    addControl(node, range(V4L2_CID_BRIGHTNESS, -64, 64, 0), 12);
    devices.nodes.insert(2, node);
    auto camera = makeCamera();
    QVERIFY(camera->open());
    QCOMPARE(camera->parameters().brightness.currentValue, QVariant(12));
    QSignalSpy errors(camera.get(), &ICamera::sgError);

    // The probe fails, so an error is emitted and the USB camera stays current.
    QVERIFY(!camera->switchToWifi());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_NO_DEVICE));
    QVERIFY(!wifiCameraMode);
    QCOMPARE(currentCamera.id, 2);
    QVERIFY(wifiThreads.isEmpty());

    camera->streamOpens = true;
    QVERIFY(camera->switchToWifi());
    QVERIFY(wifiCameraMode);
    QCOMPARE(currentCamera.id, 0);
    QCOMPARE(currentCamera.description, QStringLiteral("wifi"));
    // Given the size in use before it starts, as at opening: the next size chosen is sent.
    QCOMPARE(wifiThreads.at(0)->calls, (QStringList { "setResolution 1920x1080", "start" }));
    // The wireless camera's own ranges, not the USB camera's.
    wifiThreads.at(0)->wifiParameters.brightness.currentValue = 50;
    QCOMPARE(camera->parameters().brightness.currentValue, QVariant(50));
    camera->close();
}

void CameraFacadeTest::resolutionStoredWithoutThread_data()
{
    QTest::addColumn<QVariant>("size");

    // The size may arrive as a QSizeF or a QSize; both must be stored alike.
    QTest::newRow("from the resolution panel") << QVariant(QSizeF(1280, 720));
    QTest::newRow("from open") << QVariant(QSize(1280, 720));
}

void CameraFacadeTest::resolutionStoredWithoutThread()
{
    QFETCH(QVariant, size);

    // In both modes, with no thread, the size goes into the variable and is written to the
    // settings file.
    for (const bool wireless : { false, true }) {
        cameraResolution = QSize(1920, 1080);
        wifiCameraMode = wireless;
        auto camera = makeCamera();
        camera->setResolution(size);
        QCOMPARE(cameraResolution, QSize(1280, 720));
        QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(settings.value("cameraresolution/width").toInt(), 1280);
        QCOMPARE(settings.value("cameraresolution/height").toInt(), 720);
    }
}

void CameraFacadeTest::resolutionsWithoutStartedThread()
{
    plugTwoSupportedCameras();
    RecordedNode node = captureNode("Desk Camera A");
    v4l2_frmsizeenum large {};
    large.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    large.discrete = { 1920, 1080 };
    v4l2_frmsizeenum small = large;
    small.discrete = { 640, 480 };
    // One MJPEG format listing 1920x1080 before 640x480.
    node.formats = { { V4L2_PIX_FMT_MJPEG, { large, small } } };
    devices.nodes.insert(2, node);
    auto camera = makeCamera();
    QVERIFY(camera->open());

    // Sizes come back smallest first, read from the node without starting the thread.
    QCOMPARE(camera->supportedResolutions(), QList<QSizeF>({ QSizeF(640, 480), QSizeF(1920, 1080) }));
    QCOMPARE(usbThreads.at(0)->calls.filter("start"), QStringList());
    camera->close();
}

void CameraFacadeTest::openByDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("starts");

    QTest::newRow("second camera") << "Desk Camera B" << QStringList { "start 4" };
    // Any listed node matches by description, even one outside the supported list, and the thread
    // starts on its index.
    QTest::newRow("unsupported camera") << "Laptop Webcam" << QStringList { "start 0" };
    // Matching is case-sensitive; no match, like an empty description, starts nothing and returns
    // false.
    QTest::newRow("other case") << "desk camera b" << QStringList {};
    QTest::newRow("empty") << "" << QStringList {};
}

void CameraFacadeTest::openByDescription()
{
    QFETCH(QString, description);
    QFETCH(QStringList, starts);

    plugTwoSupportedCameras();
    auto camera = makeCamera();
    QVERIFY(camera->open());

    QCOMPARE(camera->openByDescription(description), !starts.isEmpty());
    QCOMPARE(usbThreads.at(0)->calls.filter("start"), starts);
    // Opening by description leaves the current camera as it was.
    QCOMPARE(currentCamera.id, 2);
    camera->close();
}

QTEST_GUILESS_MAIN(CameraFacadeTest)
#include "tst_camerafacade.moc"
