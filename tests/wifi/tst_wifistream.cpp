#include "ClosedPort.h"
#include "ISimulatedWifiCamera.h"
#include "LogCapture.h"
#include "ThreadSignals.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

const QString user = QStringLiteral("qzfwu");
const QString password = QStringLiteral("qzfwu");
// A recorded stream whose frame size changes. Named by its absolute path: a build through a
// compiler cache records this file's path relative to the object, which QFINDTESTDATA misreads.
const QString resolutionSwitchFile = QStringLiteral(WIFI_TEST_DATA "/resolution-switch.h264");

QSize frameSize(const QSignalSpy& frames, int index)
{
    return frames.at(index).at(0).value<QImage>().size();
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += isRed(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// Reads a local file instead of the camera's stream: the decoding without the network.
class FileStreamThread : public IWifiRtspThread
{
protected:
    QByteArray protocolWhitelist() const override { return QByteArrayLiteral("file"); }
};

} // namespace

// The live picture of the simulated camera, read over RTSP on 127.0.0.1.
class WifiStreamTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void framesThenRunning();
    void openingFails_data();
    void openingFails();
    void resolutionSwitch_data();
    void resolutionSwitch();
    void previewOffGivesNoFrames();
    void outlineOnLivePictureOnly();
    void flushAtKeyFrame();

private:
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ISimulatedWifiCamera> camera;
    std::unique_ptr<IWifiRtspThread> thread;
    std::unique_ptr<ThreadSignals> relay;
};

void WifiStreamTest::init()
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
    cameraResolution = QSize(640, 480);
    thread = std::make_unique<IWifiRtspThread>();
    relay = std::make_unique<ThreadSignals>(thread.get());
}

void WifiStreamTest::cleanup()
{
    thread.reset();
    relay.reset();
    camera.reset();
    log.reset();
    rtspUrl.clear();
}

void WifiStreamTest::framesThenRunning()
{
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    QSignalSpy errors(relay.get(), &ThreadSignals::sgError);
    QElapsedTimer clock;
    clock.start();
    qint64 runningAt = -1;
    connect(relay.get(), &ThreadSignals::sgError, this, [&](int code) {
        if (code == CAMERA_ERROR_RUNNING && runningAt < 0)
            runningAt = clock.elapsed();
    });
    QVERIFY(thread->image(IMAGE_EFFECT_COLOR).isNull());
    thread->start();

    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 15000);
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_RUNNING));
    // Reported half a second after the stream opened, so never sooner after the start.
    QVERIFY2(runningAt >= 500, qPrintable(QString::number(runningAt)));

    const QImage picture = frames.last().at(0).value<QImage>();
    QCOMPARE(picture.size(), QSize(640, 480));
    // The desk is dark, the page light, its first line of text dark: the whole frame decoded.
    QVERIFY(qGray(picture.pixel(4, 4)) < 100);
    QVERIFY(qGray(picture.pixel(320, 30)) > 200);
    QVERIFY(qGray(picture.pixel(210, 57)) < 100);

    // The photo road's picture owns its pixels: later frames leave it as it was.
    const QImage still = thread->image(IMAGE_EFFECT_COLOR);
    QCOMPARE(still.size(), QSize(640, 480));
    const QImage copy = still.copy();
    const int seen = frames.count();
    QTRY_VERIFY(frames.count() > seen + 2);
    QCOMPARE(still, copy);
    QVERIFY(thread->image(IMAGE_EFFECT_GRAY).isGrayscale());

    // The stream's thread makes the command link.
    QTRY_VERIFY(log->contains(QStringLiteral("bind port success: ")));
    QCOMPARE(camera->connectionCount(), 1);
    for (const QString& line : log->lines())
        QVERIFY2(!line.contains(password + QLatin1Char('@')), qPrintable(line));

    QElapsedTimer closing;
    closing.start();
    thread.reset();
    QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(log->contains(QStringLiteral("exit rtsp stream")));
}

void WifiStreamTest::openingFails_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");

    QTest::newRow("wrong password") << QStringLiteral("rtsp://qzfwu:wrong@127.0.0.1:%1/stream/main")
                                    << QStringLiteral("can't open the rtsp url. rtsp://127.0.0.1:%1/stream/main");
    QTest::newRow("wrong path") << QStringLiteral("rtsp://qzfwu:qzfwu@127.0.0.1:%1/stream/other")
                                << QStringLiteral("can't open the rtsp url. rtsp://127.0.0.1:%1/stream/other");
    QTest::newRow("empty address") << QString() << QStringLiteral("wifi rtsp url is null.");
    // The address is a setting: nothing but the stream's protocols may be opened through it.
    QTest::newRow("file refused") << resolutionSwitchFile
                                  << QStringLiteral("can't open the rtsp url. ") + resolutionSwitchFile;
}

void WifiStreamTest::openingFails()
{
    QFETCH(QString, url);
    QFETCH(QString, logged);

    rtspUrl = url.contains(QLatin1String("%1")) ? url.arg(camera->rtspPort()) : url;
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    QSignalSpy errors(relay.get(), &ThreadSignals::sgError);
    thread->start();

    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_NO_DEVICE));
    QVERIFY(thread->wait(5000));
    QVERIFY2(log->contains(logged.contains(QLatin1String("%1")) ? logged.arg(camera->rtspPort()) : logged),
        qPrintable(log->lines().join(QLatin1Char('\n'))));
    QCOMPARE(frames.count(), 0);
    // No stream, no command link.
    QCOMPARE(camera->connectionCount(), 0);
    QCOMPARE(errors.count(), 1);
}

void WifiStreamTest::resolutionSwitch_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("camera told over the command link") << false;
    // 640 x 480 then 320 x 240, three frames each: made with GStreamer's videotestsrc and x264enc
    // as a byte stream, the two parts joined.
    QTest::newRow("file fixture") << true;
}

void WifiStreamTest::resolutionSwitch()
{
    QFETCH(bool, fromFile);

    if (fromFile) {
        thread = std::make_unique<FileStreamThread>();
        relay = std::make_unique<ThreadSignals>(thread.get());
        rtspUrl = resolutionSwitchFile;
        QVERIFY(QFile::exists(rtspUrl));
        wifiPort = closedPort();
    }
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    thread->start();

    if (!fromFile) {
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, 15000);
        QTRY_VERIFY(log->contains(QStringLiteral("获取摄像头当前参数: ")));
        QCOMPARE(frameSize(frames, frames.count() - 1), QSize(640, 480));
        thread->setResolution(QSizeF(320, 240));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty() && frameSize(frames, frames.count() - 1) == QSize(320, 240), 15000);
    // The recording's last frames come after its first of the new size.
    if (fromFile)
        QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 6, 15000);

    // Every frame is shown at its own size: no frame of the new size is dropped or mixed up.
    QList<QSize> sizes;
    for (int i = 0; i < frames.count(); ++i) {
        if (sizes.isEmpty() || sizes.last() != frameSize(frames, i))
            sizes << frameSize(frames, i);
    }
    QCOMPARE(sizes, QList<QSize>({ QSize(640, 480), QSize(320, 240) }));
    QCOMPARE(log->linesStartingWith(QStringLiteral("rtsp resolution change before size: ")),
        QStringList { QStringLiteral("rtsp resolution change before size: 640 480") });
    QCOMPARE(log->linesStartingWith(QStringLiteral("rtsp resolution change after size: ")),
        QStringList { QStringLiteral("rtsp resolution change after size: 320 240") });
    QCOMPARE(thread->image(IMAGE_EFFECT_COLOR).size(), QSize(320, 240));
}

void WifiStreamTest::previewOffGivesNoFrames()
{
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    QSignalSpy errors(relay.get(), &ThreadSignals::sgError);
    thread->setPreviewEnabled(false);
    thread->start();

    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 15000);
    QCOMPARE(errors.at(0).at(0).toInt(), int(CAMERA_ERROR_RUNNING));
    // The stream plays at ten frames a second; a second of it shows nothing.
    QVERIFY(!frames.wait(1000));
    QVERIFY(thread->image(IMAGE_EFFECT_COLOR).isNull());
    QVERIFY(!log->contains(QStringLiteral("av_read_frame: ")));

    thread->setPreviewEnabled(true);
    QTRY_VERIFY(frames.count() >= 2);
}

void WifiStreamTest::outlineOnLivePictureOnly()
{
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    thread->setOutlineDetection(true);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, 15000);

    // The page's outline is drawn in red on the live picture.
    const QImage live = frames.last().at(0).value<QImage>();
    QVERIFY(redPixels(live) > 200);
    const DocumentOutline outline = thread->documentOutline();
    QCOMPARE(outline.corners.size(), 4);
    // The page fills nine tenths of the height.
    qreal top = live.height();
    qreal bottom = 0;
    for (const QPointF& corner : outline.corners) {
        top = qMin(top, corner.y());
        bottom = qMax(bottom, corner.y());
    }
    QVERIFY2(bottom - top > 400 && bottom - top < 460, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));

    // Photos come from the frame as the camera sent it.
    QCOMPARE(redPixels(thread->image(IMAGE_EFFECT_COLOR)), 0);
}

void WifiStreamTest::flushAtKeyFrame()
{
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    thread->setFlushInterval(300);
    thread->start();

    QTRY_VERIFY_WITH_TIMEOUT(
        log->linesStartingWith(QStringLiteral("I frame avformat_flush cache.")).size() >= 2, 15000);
    // The stream goes on after a flush.
    const int seen = frames.count();
    QTRY_VERIFY(frames.count() > seen + 2);
}

QTEST_GUILESS_MAIN(WifiStreamTest)
#include "tst_wifistream.moc"
