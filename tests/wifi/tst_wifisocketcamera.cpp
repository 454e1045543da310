/*
 * Tests the socket-only wireless camera thread against a simulated camera on a loopback port. The
 * simulated camera records every request it receives, and a LogCapture collects the thread's log
 * lines. init starts that camera on a free port and points the wifiHost and wifiPort settings at
 * it before any thread exists. Each test then builds the thread, often with a ThreadSignals relay
 * whose signals QSignalSpy watches, and checks the recorded requests, the log and the thread's
 * values. cleanup releases the thread first and the simulated camera after it.
 */
#include "ISimulatedWifiCamera.h"
#include "LogCapture.h"
#include "ThreadSignals.h"
#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "camera/IOpencvThread.h"
#include "camera/IV4l2Devices.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiSocketThread.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Skips the 2-byte client id every request starts with and keeps the next 6 bytes, so requests
// from bindings with different ids compare equal. A request shorter than 8 bytes yields only what
// remains.
QByteArray header(const QByteArray& request)
{
    return request.mid(2, 6);
}

// The first three requests a new binding sends, in this order, as headers without the client id.
const QByteArray encoderQuery = hex("06000bf1f40e");
const QByteArray firstQualityQuery = hex("08000bf4f40b");
const QByteArray secondQualityQuery = hex("08000bf3f40c");

} // namespace

// The socket-only wireless camera thread against the simulated camera on 127.0.0.1.
class WifiSocketCameraTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void constructionBinds_data();
    void constructionBinds();
    void startsWithoutACamera_data();
    void startsWithoutACamera();
    void controlsOnTheWire();
    void photoWithEffect();
    void unansweredPhotoGivesNothing();
    void noticeFromAnotherClientChangesNothing();
    void droppedLinkRebinds();
    void facadeRelaysTheThread();

private:
    void makeThread();
    QList<QByteArray> requestHeaders(int from = 0) const;
    // A reply comes back after every earlier one: the link has handled all before it.
    void roundTrip();

    // Each pointer is made anew per test, by init or makeThread, and released by cleanup.
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ISimulatedWifiCamera> camera;
    std::unique_ptr<IWifiSocketThread> thread;
    // Built on the thread so its sgError and sgCaptureImage signals can be spied on.
    std::unique_ptr<ThreadSignals> relay;
};

void WifiSocketCameraTest::init()
{
    log = std::make_unique<LogCapture>();
    camera = std::make_unique<ISimulatedWifiCamera>();
    QVERIFY(camera->listen(0));
    // The quality record the camera reports. Its first three bytes come back as the defaults 60,
    // 70 and 80 checked in constructionBinds.
    camera->setQuality(hex("3c4650000a1e6400"));
    // Port 0 lets the system choose a free port. Setting both values here means every thread made
    // later connects to this camera.
    wifiHost = QStringLiteral("127.0.0.1");
    wifiPort = camera->port();
}

void WifiSocketCameraTest::cleanup()
{
    thread.reset();
    relay.reset();
    camera.reset();
    log.reset();
}

void WifiSocketCameraTest::makeThread()
{
    // Making the thread already binds and queries the camera, so tests wait on the log without
    // calling start.
    thread = std::make_unique<IWifiSocketThread>();
    relay = std::make_unique<ThreadSignals>(thread.get());
}

QList<QByteArray> WifiSocketCameraTest::requestHeaders(int from) const
{
    QList<QByteArray> headers;
    // from skips earlier requests; for example, 4 skips the first binding's three queries and one
    // control change.
    for (const QByteArray& request : camera->requests().mid(from))
        headers << header(request);
    return headers;
}

void WifiSocketCameraTest::roundTrip()
{
    // Counts the autofocus answers seen so far and waits for exactly one more. Since replies come
    // back in order, every earlier request has then been handled.
    const int answered = log->linesStartingWith("autofocus state: ").size();
    thread->setFocus(CAMERA_AUTOMATIC_VALUE);
    QTRY_COMPARE(log->linesStartingWith("autofocus state: ").size(), answered + 1);
}

void WifiSocketCameraTest::constructionBinds_data()
{
    QTest::addColumn<bool>("coalesce");
    QTest::newRow("one write per reply") << false;
    QTest::newRow("replies coalesced") << true;
}

void WifiSocketCameraTest::constructionBinds()
{
    QFETCH(bool, coalesce);

    // With coalescing on, the camera sends several replies in one write, so the thread must split
    // them apart itself.
    camera->setCoalesceReplies(coalesce);
    makeThread();
    QSignalSpy started(relay.get(), &ThreadSignals::sgError);
    // No start: the constructor's link binds and fills the records.
    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));
    QCOMPARE(requestHeaders(), QList<QByteArray>({ encoderQuery, firstQualityQuery, secondQualityQuery }));
    // The id is taken from the first request, because the camera assigns it on binding.
    const QByteArray id = camera->requests().first().left(2);
    QVERIFY(log->contains("bind port success: " + id.toHex()));
    QVERIFY(log->contains("获取摄像头默认参数: " + id.toHex() + "0800003c4650000a1e6400 60 70 80"));
    QVERIFY(!log->contains("invalid tcp packet"));

    const CameraParameterSet parameters = thread->parameters();
    QCOMPARE(parameters.brightness.defaultValue, QVariant(60));
    QCOMPARE(parameters.saturation.defaultValue, QVariant(70));
    QCOMPARE(parameters.contrast.defaultValue, QVariant(80));
    QCOMPARE(parameters.brightness.currentValue, QVariant(60));
    QCOMPARE(parameters.contrast.currentValue, QVariant(80));
    for (const CameraParameter& control : { parameters.exposure, parameters.focus }) {
        QCOMPARE(control.defaultValue, QVariant(0.0));
        QCOMPARE(control.currentValue, QVariant(0.0));
    }
    // Nothing is reported before start; the one sgError after start carries CAMERA_ERROR_RUNNING.
    QCOMPARE(started.count(), 0);

    thread->start();
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(started.at(0).at(0).toInt(), int(CAMERA_ERROR_RUNNING));
}

void WifiSocketCameraTest::startsWithoutACamera_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("nothing listens") << QStringLiteral("127.0.0.1");
    // The default setting: no address at all.
    QTest::newRow("no host") << QString();
}

void WifiSocketCameraTest::startsWithoutACamera()
{
    QFETCH(QString, host);

    // A port that was free a moment ago.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    wifiPort = closed.serverPort();
    closed.close();
    wifiHost = host;

    makeThread();
    QSignalSpy errors(relay.get(), &ThreadSignals::sgError);
    thread->start();
    // The thread counts as running whatever the link does; the link's failure comes on top.
    QTRY_COMPARE(errors.count(), 2);
    QList<int> codes = { errors.at(0).at(0).toInt(), errors.at(1).at(0).toInt() };
    std::sort(codes.begin(), codes.end());
    QCOMPARE(codes, QList<int>({ CAMERA_ERROR_RUNNING, CAMERA_ERROR_NO_DEVICE }));
    QVERIFY(log->contains("wifi tcp socket error: "));

    // Controls given with no link: the checks expect contrast to stay 0.0, the first resolution to
    // be kept and no connection to reach the camera.
    thread->setContrast(40);
    thread->setResolution(QSizeF(640, 480));
    thread->setResolution(QSizeF(1280, 720));
    QCOMPARE(thread->contrast(), QVariant(0.0));
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(640, 480));
    QCOMPARE(camera->connectionCount(), 0);
}

void WifiSocketCameraTest::controlsOnTheWire()
{
    makeThread();
    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));
    const QByteArray id = camera->requests().first().left(2);
    const int before = camera->requests().size();

    // Each control rewrites one byte of the reported quality record: contrast 40 gives 28 in the
    // third byte. Saturation 0x20 then replaces the second byte and keeps the 28.
    thread->setContrast(40);
    thread->setSaturation(0x20);
    thread->setFocus(70);
    thread->setResolution(QSizeF(1280, 720));
    // The quality record as the camera reported it with each change; the encoder record with
    // the camera's rate control and key-frame interval and this camera's frame and bit rates.
    const QList<QByteArray> expected
        = { id + hex("07000bf2f40d") + hex("3c4628000a1e6400"), id + hex("07000bf2f40d") + hex("3c2028000a1e6400"),
              id + hex("010002f3fd0c"), id + hex("05000bf0f40f") + hex("011e1e053d060000") };
    // Waits until exactly these four requests arrive after the binding's queries, in the order the
    // controls were set.
    QTRY_COMPARE(camera->requests().mid(before), expected);
    QCOMPARE(thread->contrast(), QVariant(40));
    QCOMPARE(thread->saturation(), QVariant(0x20));
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(1280, 720));
}

void WifiSocketCameraTest::photoWithEffect()
{
    // Index 2 is the resolution whose pictures the checks expect at 640 x 480.
    camera->setResolutionIndex(2);
    makeThread();
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));

    // Header and JPEG go out in one write: the picture's first bytes come with its header.
    thread->takePicture(IMAGE_EFFECT_GRAY);
    QTRY_COMPARE(captures.count(), 1);
    const QImage picture = captures.at(0).at(0).value<QImage>();
    QCOMPARE(picture.size(), QSize(640, 480));
    QVERIFY(picture.isGrayscale());
    // The desk around the page is dark, the page light.
    QVERIFY(qGray(picture.pixel(2, 2)) < 100);
    QVERIFY(qGray(picture.pixel(320, 30)) > 200);
    // The logged data size must match the simulated camera's JPEG byte for byte.
    QVERIFY(log->contains("picture state: 00 data size: " + QString::number(camera->pictureJpeg().size())));

    // The effect stays with the next photo's request.
    thread->takePicture(IMAGE_EFFECT_COLOR);
    QTRY_COMPARE(captures.count(), 2);
    QVERIFY(!captures.at(1).at(0).value<QImage>().isGrayscale());
}

void WifiSocketCameraTest::unansweredPhotoGivesNothing()
{
    camera->setAnswerPictures(false);
    makeThread();
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));

    thread->takePicture(IMAGE_EFFECT_COLOR);
    // Waits until the picture request has been sent once. roundTrip then proves that any picture
    // reply would already have come back.
    QTRY_COMPARE(requestHeaders().count(hex("09000bf5f40a")), 1);
    roundTrip();
    // Delivers any queued capture signal before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(captures.count(), 0);
}

void WifiSocketCameraTest::noticeFromAnotherClientChangesNothing()
{
    // No relay is needed here, since only the log and the thread's values are checked.
    thread = std::make_unique<IWifiSocketThread>();
    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));
    const CameraParameterSet before = thread->parameters();

    // Another program sets the camera to 1280 x 720; the camera tells its other clients.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, camera->port());
    QVERIFY(other.waitForConnected(5000));
    other.write(hex("ffffffff"));
    // The other client first sends four bytes and receives its 2-byte id, which it then uses for
    // its resolution change.
    QTRY_COMPARE(other.bytesAvailable(), 2);
    const QByteArray otherId = other.readAll();
    other.write(otherId + hex("05000bf0f40f") + hex("011e1e05ffffffff"));

    // The camera tells this thread of the change under the notices' id 0f0f. The thread only logs
    // it, leaving resolution unset and the settings untouched.
    QTRY_VERIFY(log->contains("invalid tcp packet. clientid: 0f0f 0f0f100000011e1e05ffffffff"));
    QCOMPARE(thread->resolution(), QVariant());
    QCOMPARE(thread->parameters().contrast.currentValue, before.contrast.currentValue);
    QCOMPARE(thread->parameters().brightness.defaultValue, before.brightness.defaultValue);
}

void WifiSocketCameraTest::droppedLinkRebinds()
{
    makeThread();
    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));
    thread->setContrast(40);
    // Three binding queries plus the contrast change.
    QTRY_COMPARE(camera->requests().size(), 4);
    const QByteArray firstId = camera->requests().first().left(2);

    camera->dropConnections();
    QTRY_COMPARE(log->linesStartingWith("bind port success: ").size(), 2);
    QCOMPARE(camera->connectionCount(), 2);
    // The new binding asks for the settings again; the answers fill nothing anew.
    QTRY_COMPARE(log->linesStartingWith("brightness: ").size(), 3);
    roundTrip();
    const QList<QByteArray> after = camera->requests().mid(4);
    // The new binding uses a different client id than the first.
    QVERIFY(after.first().left(2) != firstId);
    QCOMPARE(requestHeaders(4), QList<QByteArray>({ encoderQuery, firstQualityQuery, hex("010002f3fd0c") }));
    // The default and current log lines stay at one each, so the rebinding's answers fill no
    // records again.
    QCOMPARE(log->linesStartingWith("获取摄像头默认参数: ").size(), 1);
    QCOMPARE(log->linesStartingWith("获取摄像头当前参数: ").size(), 1);
    QCOMPARE(thread->contrast(), QVariant(40));

    // The controls reach the camera over the new link, under the new id.
    thread->setBrightness(20);
    QTRY_COMPARE(camera->requests().size(), 8);
    // Request 8 is 4 from the first link, 3 from the new one and this change. Brightness 20
    // becomes 14 in the first byte, and the earlier contrast byte 28 is kept.
    QCOMPARE(camera->requests().last(), after.first().left(2) + hex("07000bf2f40d") + hex("144628000a1e6400"));
}

void WifiSocketCameraTest::facadeRelaysTheThread()
{
    camera->setResolutionIndex(2);
    QTemporaryDir sysfs;
    // The facade is given a temporary directory as its sysfs path and factories for its other
    // threads.
    ICamera facade(
        sysfs.path(), IV4l2Devices::system(), [] { return new IOpencvThread; }, [] { return nullptr; });
    QSignalSpy errors(&facade, &ICamera::sgError);
    QSignalSpy captures(&facade, &ICamera::sgCaptureImage);

    thread.reset(facade.createWifiSocketThread());
    // The facade gives the thread no parent, so the test's unique_ptr owns it.
    QVERIFY(!thread->parent());
    thread->start();
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_RUNNING));

    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));
    thread->takePicture(IMAGE_EFFECT_COLOR);
    QTRY_COMPARE(captures.count(), 1);
    QCOMPARE(captures.at(0).at(0).value<QImage>().size(), QSize(640, 480));
    // Released here so the thread is destroyed while the facade and its spies still exist.
    thread.reset();
}

QTEST_GUILESS_MAIN(WifiSocketCameraTest)
#include "tst_wifisocketcamera.moc"
