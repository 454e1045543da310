#include "ISimulatedWifiCamera.h"
#include "LogCapture.h"
#include "ThreadSignals.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Skips the two-byte client id and keeps the next six bytes, so requests from different bindings
// compare equal; a request shorter than eight bytes yields whatever remains.
QByteArray header(const QByteArray& request)
{
    return request.mid(2, 6);
}

// Counts the links it makes.
class CountingThread : public IWifiRtspThread
{
public:
    // Atomic because createLink runs on the thread under test while the test polls the count from
    // the main thread.
    std::atomic<int> links { 0 };

protected:
    // Counts, then defers to the base class, so the link itself is made exactly as in the real
    // thread.
    ITcpSocket* createLink() override
    {
        ++links;
        return IWifiRtspThread::createLink();
    }
};

} // namespace

// Needed so these enums can be columns of test data read with QFETCH.
Q_DECLARE_METATYPE(ISimulatedWifiCamera::PictureCut)
Q_DECLARE_METATYPE(ISimulatedWifiCamera::Unbound)

// The command link against the simulated camera on 127.0.0.1.
class WifiCameraTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bindingThenQueries_data();
    void bindingThenQueries();
    void noticeFromAnotherClient();
    void foreignIdIsRejected();
    void pictureArrivesWithItsHeader();
    void oversizedPictureRemakesTheConnection();
    void deletingEndsTheLink();
    void controlsOnTheWire();
    void lampCycleOnTheWire();
    void photoRefusedWhilePendingThenTimedOut();
    void photoWithEffect();
    void cutPictureIsAskedAgain_data();
    void cutPictureIsAskedAgain();
    void pictureNeverWholeTimesOut();
    void lateCameraIsReachedAndTakesThePhoto();
    void retriesSlowDownAndEndWithTheThread();
    void unboundConnectionIsClosedAndMadeAnew_data();
    void unboundConnectionIsClosedAndMadeAnew();
    void controlsChosenWhileRefusedReachTheCamera();

private:
    void connectAndBind();
    // A camera whose command port refuses connections until it is opened.
    void startRefusing();
    QList<QByteArray> requestHeaders() const;

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ISimulatedWifiCamera> camera;
    std::unique_ptr<IWifiRtspThread> thread;
    std::unique_ptr<ThreadSignals> relay;
};

// Port 0 lets the system pick a free port; cameraResolution is reset here because several tests
// expect the link to overwrite it.
void WifiCameraTest::init()
{
    log = std::make_unique<LogCapture>();
    camera = std::make_unique<ISimulatedWifiCamera>();
    QVERIFY(camera->listen(0));
    wifiHost = QStringLiteral("127.0.0.1");
    wifiPort = camera->port();
    cameraResolution = QSize(1920, 1080);
    thread = std::make_unique<IWifiRtspThread>();
    relay = std::make_unique<ThreadSignals>(thread.get());
}

// The thread goes first, so its link ends while the relay and the camera it talks to still exist.
void WifiCameraTest::cleanup()
{
    thread.reset();
    relay.reset();
    camera.reset();
    log.reset();
}

// Keeps only the six bytes after each request's client id, in the order the camera received them.
QList<QByteArray> WifiCameraTest::requestHeaders() const
{
    QList<QByteArray> headers;
    for (const QByteArray& request : camera->requests())
        headers << header(request);
    return headers;
}

// The log line waited for is written after the parameter queries, so once it appears the binding
// and its three queries are done.
void WifiCameraTest::connectAndBind()
{
    thread->connectTcp();
    QTRY_VERIFY(log->contains("获取摄像头当前参数: "));
}

void WifiCameraTest::bindingThenQueries_data()
{
    QTest::addColumn<bool>("coalesce");
    QTest::newRow("one write per reply") << false;
    QTest::newRow("replies coalesced") << true;
}

// The coalesced row makes the camera send its replies together, checking that the link splits one
// read into separate replies the same way it handles one write per reply.
void WifiCameraTest::bindingThenQueries()
{
    QFETCH(bool, coalesce);

    camera->setCoalesceReplies(coalesce);
    camera->setResolutionIndex(5);
    camera->setQuality(hex("3c4650000a1e6400"));
    QSignalSpy changes(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    connectAndBind();

    // Exactly three requests after binding, in this order; anything the link sent on its own would
    // show up here.
    QCOMPARE(requestHeaders(), QList<QByteArray>({ hex("06000bf1f40e"), hex("08000bf4f40b"), hex("08000bf3f40c") }));
    // The id is taken from the first request, since every request the bound link sends starts with
    // it.
    const QByteArray id = camera->requests().first().left(2);
    QVERIFY(log->contains("bind port success: " + id.toHex()));
    QVERIFY(log->contains("获取摄像头默认参数: " + id.toHex() + "0800003c4650000a1e6400 60 70 80 30 100"));
    // Resolution index 5 reported by the camera must surface as one change signal with 1280 x 720
    // and also update the shared cameraResolution.
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toSize(), QSize(1280, 720));
    QCOMPARE(cameraResolution, QSize(1280, 720));
    // Neither row may leave a packet the link could not attribute to its own id.
    QVERIFY(!log->contains("invalid tcp packet"));
}

// A second client binds on its own connection and sets the resolution; the bound link must learn
// of it and report it exactly once.
void WifiCameraTest::noticeFromAnotherClient()
{
    QSignalSpy changes(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    connectAndBind();
    QCOMPARE(changes.count(), 0);

    // Another program sets the camera to 1280 x 720.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, camera->port());
    QVERIFY(other.waitForConnected(5000));
    other.write(hex("ffffffff"));
    // The camera answers the opening bytes with a two-byte id, the same length the link's own
    // requests start with.
    QTRY_COMPARE(other.bytesAvailable(), 2);
    const QByteArray otherId = other.readAll();
    other.write(otherId + hex("05000bf0f40f") + hex("011e1e05ffffffff"));

    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toSize(), QSize(1280, 720));
    QCOMPARE(cameraResolution, QSize(1280, 720));
    QVERIFY(log->contains("other app chaneg resolution: QSize(1920, 1080) QSize(1280, 720)"));
}

// A packet carrying an id that is not the link's is logged with that id and its full bytes, and
// its content is not applied: the resolution stays 1920 x 1080.
void WifiCameraTest::foreignIdIsRejected()
{
    connectAndBind();
    camera->sendRaw(hex("0f0e0600") + hex("00011e1e05ffffffff"));
    QTRY_VERIFY(log->contains("invalid tcp packet. clientid: 0f0e 0f0e060000011e1e05ffffffff"));
    QCOMPARE(cameraResolution, QSize(1920, 1080));
}

// Resolution index 2 gives a 640 x 480 picture; the pixel checks show the JPEG was decoded, not
// just sized.
void WifiCameraTest::pictureArrivesWithItsHeader()
{
    camera->setResolutionIndex(2);
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    connectAndBind();

    // Header and JPEG go out in one write, so the first packet holds the picture's first bytes.
    QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    QTRY_COMPARE(captures.count(), 1);
    const QImage picture = captures.at(0).at(0).value<QImage>();
    QCOMPARE(picture.size(), QSize(640, 480));
    // The desk around the page is dark, the page light.
    QVERIFY(qGray(picture.pixel(2, 2)) < 100);
    QVERIFY(qGray(picture.pixel(320, 30)) > 200);
    // The logged data size must equal the simulated camera's JPEG length, showing the header's
    // announced size was read correctly.
    QVERIFY(log->contains("picture state: 00 data size: " + QString::number(camera->pictureJpeg().size())));
}

// An announced picture size above the limit is refused and the connection is made anew; the second
// binding gets a different id and repeats the first two queries.
void WifiCameraTest::oversizedPictureRemakesTheConnection()
{
    connectAndBind();
    const QByteArray id = camera->requests().first().left(2);
    camera->sendRaw(id + hex("0900") + hex("00") + hex("00000004"));

    QTRY_COMPARE(camera->connectionCount(), 2);
    QVERIFY(log->contains("picture size refused: 67108864"));
    QTRY_COMPARE(log->linesStartingWith("bind port success: ").size(), 2);
    // The new binding asks for the encoder and quality settings again.
    QTRY_COMPARE(requestHeaders().mid(3, 2), QList<QByteArray>({ hex("06000bf1f40e"), hex("08000bf4f40b") }));
    QVERIFY(camera->requests().at(3).left(2) != id);
}

// Deleting the thread blocks until it has exited, so the exit line is already in the log, and no
// further request reaches the camera.
void WifiCameraTest::deletingEndsTheLink()
{
    connectAndBind();
    thread.reset();
    QVERIFY(log->contains("socket thread exit."));
    QTRY_COMPARE(camera->requests().size(), 3);
}

// Four calls give three requests: automatic exposure sends nothing and logs nothing, automatic
// focus sends one request, and each manual value rewrites the quality record the camera reported.
void WifiCameraTest::controlsOnTheWire()
{
    connectAndBind();
    const QByteArray id = camera->requests().first().left(2);
    const int before = camera->requests().size();

    thread->setContrast(40);
    thread->setFocus(CAMERA_AUTOMATIC_VALUE);
    thread->setExposure(CAMERA_AUTOMATIC_VALUE);
    thread->setFocus(70);

    // The quality record as the camera reported it, with the contrast, then the focus, changed.
    const QList<QByteArray> expected = { id + hex("07000bf2f40d") + hex("32322800001e5000"), id + hex("010002f3fd0c"),
        id + hex("07000bf2f40d") + hex("32322800001e4600") };
    QTRY_COMPARE(camera->requests().mid(before), expected);
    // The thread keeps the values it sent, so the getters reflect the last manual focus and
    // contrast.
    QCOMPARE(thread->contrast(), QVariant(40));
    QCOMPARE(thread->parameters().focus.currentValue, QVariant(70));
    QVERIFY(log->contains(QStringLiteral("focus--> 70")));
    QVERIFY(!log->contains(QStringLiteral("exposure-->")));
}

// Five calls cycle the returned state through 1, 2, 3, 4 and back to 0; together they produce six
// requests, in this order.
void WifiCameraTest::lampCycleOnTheWire()
{
    connectAndBind();
    const QByteArray id = camera->requests().first().left(2);
    const int before = camera->requests().size();

    QList<int> states;
    for (int i = 0; i < 5; ++i)
        states << thread->switchLamp();
    QCOMPARE(states, QList<int>({ 1, 2, 3, 4, 0 }));
    QTRY_COMPARE(camera->requests().mid(before),
        QList<QByteArray>({ id + hex("020002f9fd0601"), id + hex("030002fafd0501"), id + hex("030002fafd0502"),
            id + hex("030002fafd0503"), id + hex("020002f9fd0600"), id + hex("030002fafd0500") }));
}

// While a photo is pending a second request is refused and logged, and only one photo request goes
// out.
void WifiCameraTest::photoRefusedWhilePendingThenTimedOut()
{
    camera->setAnswerPictures(false);
    camera->setResolutionIndex(2);
    thread->setPhotoTimeout(400);
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    connectAndBind();

    QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    QVERIFY(!thread->takePicture(IMAGE_EFFECT_COLOR));
    QVERIFY(log->contains(QStringLiteral("上次拍照还未结束，不处理。。。")));
    QTRY_COMPARE(requestHeaders().count(hex("09000bf5f40a")), 1);

    // No answer: a null picture after the time-out, once.
    QTRY_COMPARE(captures.count(), 1);
    QVERIFY(captures.at(0).at(0).value<QImage>().isNull());
    QVERIFY(log->contains(QStringLiteral("一次拍照失败，提示! false")));
    QVERIFY(!captures.wait(800));

    // The next request is taken, and this time answered in time.
    camera->setAnswerPictures(true);
    thread->setPhotoTimeout(1500);
    // With the pending flag cleared by the time-out, a new request is accepted, and a picture
    // answered in time cancels its own time-out.
    QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    QTRY_COMPARE(captures.count(), 2);
    QCOMPARE(captures.at(1).at(0).value<QImage>().size(), QSize(640, 480));
    // The answer ended the wait: no null picture follows.
    QVERIFY(!captures.wait(2000));
}

void WifiCameraTest::photoWithEffect()
{
    camera->setResolutionIndex(2);
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    connectAndBind();

    // The grey effect is applied to the decoded picture: it comes out grayscale at full size and
    // the page stays light.
    QVERIFY(thread->takePicture(IMAGE_EFFECT_GRAY));
    QTRY_COMPARE(captures.count(), 1);
    const QImage picture = captures.at(0).at(0).value<QImage>();
    QCOMPARE(picture.size(), QSize(640, 480));
    QVERIFY(picture.isGrayscale());
    QVERIFY(qGray(picture.pixel(320, 30)) > 200);
}

void WifiCameraTest::cutPictureIsAskedAgain_data()
{
    QTest::addColumn<ISimulatedWifiCamera::PictureCut>("cut");
    QTest::newRow("closed") << ISimulatedWifiCamera::PictureCut::Close;
    QTest::newRow("dropped") << ISimulatedWifiCamera::PictureCut::Drop;
}

// The first picture is cut once, by closing or by dropping; the thread must reconnect, ask again
// under the new id, and deliver the whole picture, pixel-identical to the camera's JPEG.
void WifiCameraTest::cutPictureIsAskedAgain()
{
    QFETCH(ISimulatedWifiCamera::PictureCut, cut);

    // The camera's own picture at the size Snap asks for.
    camera->setResolutionIndex(9);
    camera->setPictureCut(cut, 1);
    // A long time-out makes sure the photo comes from the repeat request, not from a time-out
    // path.
    thread->setPhotoTimeout(30000);
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    connectAndBind();
    const QByteArray firstId = camera->requests().first().left(2);

    QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    // The half picture is no photo; the new link asks for it again and gets it whole.
    QTRY_COMPARE_WITH_TIMEOUT(captures.count(), 1, 20000);
    QCOMPARE(camera->connectionCount(), 2);
    QVERIFY(log->contains(QStringLiteral("拍照超时：重连成功，发送拍照命令!")));
    QVERIFY(log->contains(QStringLiteral("picture incomplete: ")));
    QList<QByteArray> asked;
    // Photo requests are picked out by header and their ids collected: one from each connection.
    for (const QByteArray& request : camera->requests()) {
        if (header(request) == hex("09000bf5f40a"))
            asked << request.left(2);
    }
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.first(), firstId);
    QVERIFY(asked.last() != firstId);

    const QImage expected = QImage::fromData(camera->pictureJpeg(), "JPEG").convertToFormat(QImage::Format_RGB32);
    const QImage picture = captures.at(0).at(0).value<QImage>().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(2592, 1944));
    QVERIFY(picture == expected);
    // The pending request ended with the picture: no time-out follows.
    thread->setPhotoTimeout(500);
    QVERIFY(!captures.wait(1500));
}

// Cutting every picture means no connection ever completes one; the 3 s time-out then yields a
// single null picture.
void WifiCameraTest::pictureNeverWholeTimesOut()
{
    camera->setResolutionIndex(2);
    camera->setPictureCut(ISimulatedWifiCamera::PictureCut::Close, 1000);
    thread->setPhotoTimeout(3000);
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    connectAndBind();

    QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    QTRY_COMPARE_WITH_TIMEOUT(captures.count(), 1, 10000);
    QVERIFY(captures.at(0).at(0).value<QImage>().isNull());
    QVERIFY(log->contains(QStringLiteral("一次拍照失败，提示! false")));
    // Every link made meanwhile was asked again; none gave a photo.
    QVERIFY(camera->connectionCount() >= 2);
}

// Replaces the camera with one holding a port that refuses connections until opened, and points
// wifiPort at that port.
void WifiCameraTest::startRefusing()
{
    camera = std::make_unique<ISimulatedWifiCamera>();
    QVERIFY(camera->reserve(0));
    wifiPort = camera->port();
}

// Connection refusals make the thread retry on its own; a photo asked for while unconnected is
// refused at once and leaves nothing pending.
void WifiCameraTest::lateCameraIsReachedAndTakesThePhoto()
{
    startRefusing();
    // The camera's own picture at the size Snap asks for.
    camera->setResolutionIndex(9);
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    thread->connectTcp();
    QTRY_VERIFY(log->contains("tcp connect server error: Connection refused"));
    QTRY_VERIFY(log->contains("tcp connect again in 1000 ms"));

    // A photo asked for meanwhile is refused at once: nothing waits for it.
    QVERIFY(!thread->takePicture(IMAGE_EFFECT_COLOR));
    QVERIFY(!thread->isPhotoPending());

    // The camera comes up: the link is made again by itself and binds.
    QVERIFY(camera->openCommandPort());
    QTRY_VERIFY_WITH_TIMEOUT(log->contains("获取摄像头当前参数: "), 8000);
    QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    QTRY_COMPARE_WITH_TIMEOUT(captures.count(), 1, 10000);
    QCOMPARE(captures.at(0).at(0).value<QImage>().size(), QSize(2592, 1944));
    // However many tries it took, the refusal was logged once.
    QCOMPARE(log->linesStartingWith("tcp connect server error: ").size(), 1);
    QCOMPARE(log->linesStartingWith("wifi tcp socket error: ").size(), 1);
}

// With pauses from 20 to 160 ms, seven links mean six pauses: 20, 40, 80, then 160 three times;
// only the first four lines are logged, since a pause that stays at the longest is not logged
// again.
void WifiCameraTest::retriesSlowDownAndEndWithTheThread()
{
    startRefusing();
    // The raw pointer stays usable until thread.reset() below deletes the object it points to.
    auto* counting = new CountingThread;
    thread.reset(counting);
    thread->setReconnectPauses(20, 160);
    thread->connectTcp();

    // Each pause doubles up to the longest, which is then kept (and not logged again).
    QTRY_VERIFY_WITH_TIMEOUT(counting->links >= 7, 10000);
    QCOMPARE(log->linesStartingWith("tcp connect again in "),
        QStringList({ "tcp connect again in 20 ms", "tcp connect again in 40 ms", "tcp connect again in 80 ms",
            "tcp connect again in 160 ms" }));

    // Deleting it while it waits to try again ends the tries at once.
    QElapsedTimer deleting;
    deleting.start();
    // Deleting while a retry pause is running must end at once, well under the 2 s bound.
    thread.reset();
    QVERIFY2(deleting.elapsed() < 2000, qPrintable(QString::number(deleting.elapsed())));
}

void WifiCameraTest::unboundConnectionIsClosedAndMadeAnew_data()
{
    QTest::addColumn<ISimulatedWifiCamera::Unbound>("how");
    QTest::addColumn<int>("count");
    QTest::newRow("first connection silent") << ISimulatedWifiCamera::Unbound::Silent << 1;
    QTest::newRow("three connections silent") << ISimulatedWifiCamera::Unbound::Silent << 3;
    QTest::newRow("first connection answered with no client id") << ISimulatedWifiCamera::Unbound::Garbled << 1;
}

// The camera leaves the first count connections unbound, by silence or by a reply without a client
// id; each must be closed after the binding wait and followed by a new connection.
void WifiCameraTest::unboundConnectionIsClosedAndMadeAnew()
{
    QFETCH(ISimulatedWifiCamera::Unbound, how);
    QFETCH(int, count);

    const int wait = 400;
    camera->setUnboundConnections(how, count);
    thread->setBindingWait(wait);
    thread->setReconnectPauses(50, 200);
    QElapsedTimer clock;
    QList<int> closed;
    QList<qint64> closedAt;
    connect(camera.get(), &ISimulatedWifiCamera::sgConnectionClosed, this, [&](int connection) {
        closed << connection;
        closedAt << clock.elapsed();
    });
    clock.start();
    thread->connectTcp();
    QTRY_VERIFY_WITH_TIMEOUT(log->contains("获取摄像头当前参数: "), 20000);

    // Each connection left unbound was closed by the program, no sooner than the wait after it
    // was made, and the next one made after the pauses of a dropped link.
    QList<int> unbound;
    for (int connection = 1; connection <= count; ++connection)
        unbound << connection;
    QCOMPARE(closed, unbound);
    QCOMPARE(camera->connectionCount(), count + 1);
    // Consecutive closes must be at least the 400 ms binding wait apart, since each new connection
    // gets its own full wait; the first is measured from the start.
    for (int i = 0; i < closedAt.size(); ++i)
        QVERIFY2(
            closedAt.at(i) - (i > 0 ? closedAt.at(i - 1) : 0) >= wait, qPrintable(QString::number(closedAt.at(i))));
    // The pauses double from 50 ms; one unbound connection logs only the first, three log all
    // three.
    const QStringList pauses
        = QStringList({ "tcp connect again in 50 ms", "tcp connect again in 100 ms", "tcp connect again in 200 ms" })
              .mid(0, count);
    QCOMPARE(log->linesStartingWith("tcp connect again in "), pauses);
    // The log says why once, however often it happened.
    QCOMPARE(log->linesStartingWith("tcp bind error: "), QStringList("tcp bind error: no client id within 400 ms"));
    // A garbled reply also logs a bind error line, once; silence does not.
    QCOMPARE(log->linesStartingWith("bind port error.").size(), how == ISimulatedWifiCamera::Unbound::Garbled ? 1 : 0);

    // The link that bound is like any other.
    QCOMPARE(log->linesStartingWith("bind port success: ").size(), 1);
    QCOMPARE(requestHeaders(), QList<QByteArray>({ hex("06000bf1f40e"), hex("08000bf4f40b"), hex("08000bf3f40c") }));
    QVERIFY(camera->requests().first().left(2) != QByteArray());
}

// Resolution and brightness set while the camera refuses must be sent once it binds: after the
// three binding queries come the resolution, the quality record with the new brightness, and a
// fresh query of the resolution.
void WifiCameraTest::controlsChosenWhileRefusedReachTheCamera()
{
    startRefusing();
    thread->setReconnectPauses(50, 200);
    QSignalSpy changes(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    // The facade's size at opening, then the user's choices while the camera is not there.
    thread->setResolution(QSizeF(1920, 1080));
    thread->connectTcp();
    QTRY_VERIFY(log->contains("tcp connect server error: "));
    thread->setResolution(QSizeF(1280, 720));
    thread->setBrightness(60);

    QVERIFY(camera->openCommandPort());
    const QByteArray brightness = hex("3c323200001e5000");
    QTRY_COMPARE_WITH_TIMEOUT(requestHeaders().size(), 6, 10000);
    const QByteArray id = camera->requests().first().left(2);
    QCOMPARE(camera->requests(),
        QList<QByteArray>({ id + hex("06000bf1f40e"), id + hex("08000bf4f40b"), id + hex("08000bf3f40c"),
            id + hex("05000bf0f40f") + hex("011e1e05ffffffff"), id + hex("07000bf2f40d") + brightness,
            id + hex("06000bf1f40e") }));
    // The camera took the size and says so.
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toSize(), QSize(1280, 720));
    QCOMPARE(cameraResolution, QSize(1280, 720));
}

QTEST_MAIN(WifiCameraTest)
#include "tst_wificamera.moc"
