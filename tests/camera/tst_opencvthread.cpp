#include "FakeCamera.h"
#include "FakeCaptureDevice.h"
#include "camera/ICaptureClock.h"
#include "camera/IOpencvThread.h"
#include "camera/base/CameraCodes.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QtTest>
#include <opencv2/videoio.hpp>

namespace {

// Time passes only through the loop's own pauses, so waits can be counted.
class CountingClock : public ICaptureClock
{
public:
    void sleep(int milliseconds) override
    {
        QMutexLocker locker(&mutex);
        sleeps.append(milliseconds);
        elapsed += milliseconds;
    }
    qint64 now() override
    {
        QMutexLocker locker(&mutex);
        return elapsed;
    }
    int count(int milliseconds) const
    {
        QMutexLocker locker(&mutex);
        return int(sleeps.count(milliseconds));
    }

private:
    mutable QMutex mutex;
    QList<int> sleeps;
    qint64 elapsed = 0;
};

// A capture thread on a fake camera, with what it reported in the GUI thread.
class Rig
{
public:
    Rig()
        : clock(std::make_shared<CountingClock>())
        , thread(std::make_unique<IOpencvThread>([this] { return std::make_unique<FakeCaptureDevice>(camera); }, clock))
    {
        QObject::connect(thread.get(), &IOpencvThread::sgError, &receiver, [this](int code) { codes.append(code); });
        QObject::connect(thread.get(), &IOpencvThread::sgCameraFrame, &receiver, [this](const QImage& image) {
            ++frames;
            lastFrame = image;
        });
    }

    // Started, with the camera open and the loop waiting for the first frame.
    bool startHeld(int index = 0)
    {
        camera.deliverFrames(0);
        const int reads = camera.readCount();
        thread->start(index);
        return QTest::qWaitFor([&] { return camera.readCount() > reads; }, 5000);
    }

    // Started and reported running, with no request left.
    bool startRunning()
    {
        const int reports = codes.size();
        if (!startHeld())
            return false;
        camera.deliverFrames(1);
        return QTest::qWaitFor([&] { return codes.size() > reports; }, 5000) && codes.last() == CAMERA_ERROR_RUNNING;
    }

    FakeCamera camera;
    std::shared_ptr<CountingClock> clock;
    QObject receiver;
    QList<int> codes;
    int frames = 0;
    QImage lastFrame;
    std::unique_ptr<IOpencvThread> thread;
};

int redPixels(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (qRed(line[x]) > 200 && qGreen(line[x]) < 60 && qBlue(line[x]) < 60)
                ++count;
        }
    }
    return count;
}

QList<QPair<int, double>> setSequence(const FakeCamera& camera)
{
    QList<QPair<int, double>> sequence;
    for (const FakeCamera::SetCall& call : camera.setCalls())
        sequence.append({ call.property, call.value });
    return sequence;
}

// A camera whose every frame the test lets through, noting how many reads had begun when each
// value reached it.
class GatedDevice : public ICaptureDevice
{
public:
    struct Shared
    {
        QSemaphore readStarted;
        QSemaphore frames;
        QAtomicInt reads = 0;
        QAtomicInt inRead = 0;
        QMutex mutex;
        QList<QPair<int, int>> setsAtRead; // (property, reads begun)
    };

    explicit GatedDevice(Shared& shared)
        : shared(shared)
    {
    }
    bool open(int) override { return true; }
    bool read(cv::Mat& frame) override
    {
        shared.inRead = 1;
        shared.reads.fetchAndAddOrdered(1);
        shared.readStarted.release();
        // Bounded, so that a thread stuck elsewhere cannot hang the test.
        const bool let = shared.frames.tryAcquire(1, 10000);
        frame = let ? cv::Mat(480, 640, CV_8UC3, cv::Scalar(90, 90, 90)) : cv::Mat();
        shared.inRead = 0;
        return let;
    }
    bool set(int property, double) override
    {
        QMutexLocker locker(&shared.mutex);
        shared.setsAtRead.append({ property, shared.reads.loadAcquire() });
        return true;
    }
    double get(int) override { return 0; }
    void release() override { }

private:
    Shared& shared;
};

} // namespace

class OpencvThreadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startAndStopAreIdempotent();
    void failedOpenReportsNoDevice();
    void firstFrameReportsRunning_data();
    void firstFrameReportsRunning();
    void resolutionChange_data();
    void resolutionChange();
    void storedResolutionRequestedAtOpen();
    void automaticFocusSequence();
    void exposureOnV4l2Controls();
    void settersDoNotWaitForTheFrameBeingRead();
    void focusAndExposureAskedWhileOpeningTakeWithTheFirstFrame();
    void photoCarriesNoOutlineDrawing();
    void deadDeviceReportedOnce_data();
    void deadDeviceReportedOnce();
    void propertyCodes();
    void readTimeoutLimitedUnlessUserChose();
};

void OpencvThreadTest::startAndStopAreIdempotent()
{
    Rig rig;
    QVERIFY(rig.startRunning());
    QCOMPARE(rig.camera.openedIndex(), 0);

    rig.thread->start(5);
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_DEVICE_INDEX), QVariant(0));

    rig.thread->stop();
    QVERIFY(rig.thread->isFinished());
    QVERIFY(!rig.camera.isOpen());
    rig.thread->stop();
    QVERIFY(rig.thread->isFinished());

    // Closed keeps what was asked for and runs again.
    QVERIFY(rig.startHeld(1));
    QCOMPARE(rig.camera.openedIndex(), 1);
    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.codes, (QList<int> { CAMERA_ERROR_RUNNING, CAMERA_ERROR_RUNNING }));
}

void OpencvThreadTest::failedOpenReportsNoDevice()
{
    Rig rig;
    rig.camera.setOpenable(false);
    rig.thread->start(2);
    QTRY_COMPARE(rig.codes, QList<int> { CAMERA_ERROR_NO_DEVICE });
    QVERIFY(rig.thread->wait(5000));

    // Until stopped, the failed thread counts as running.
    rig.thread->start(3);
    QVERIFY(!rig.thread->isRunning());
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_DEVICE_INDEX), QVariant(2));

    rig.thread->stop();
    rig.thread->start(3);
    QTRY_COMPARE(rig.codes, (QList<int> { CAMERA_ERROR_NO_DEVICE, CAMERA_ERROR_NO_DEVICE }));
    QCOMPARE(rig.camera.openedIndex(), 3);
}

void OpencvThreadTest::firstFrameReportsRunning_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("frames");

    // Each request arrives after opening, before the first frame.
    QTest::newRow("nothing asked") << 0 << QVariant() << 1;
    QTest::newRow("preview off") << int(CAMERA_PROPERTY_PREVIEW) << QVariant(false) << 0;
    QTest::newRow("brightness") << int(CAMERA_PROPERTY_BRIGHTNESS) << QVariant(50) << 1;
    QTest::newRow("manual focus") << int(CAMERA_PROPERTY_FOCUS) << QVariant(250) << 1;
    QTest::newRow("rotation") << int(CAMERA_PROPERTY_ROTATION) << QVariant(90) << 1;
}

void OpencvThreadTest::firstFrameReportsRunning()
{
    QFETCH(int, code);
    QFETCH(QVariant, value);
    QFETCH(int, frames);

    Rig rig;
    QVERIFY(rig.startHeld());
    QVERIFY(rig.codes.isEmpty());
    if (code != 0)
        rig.thread->setProperty(code, value);

    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.codes, QList<int> { CAMERA_ERROR_RUNNING });
    // A frame is signalled before the report of the same pass.
    QCOMPARE(rig.frames, frames);
    if (frames > 0) {
        QCOMPARE(rig.lastFrame.size(), QSize(640, 480));
        QVERIFY(!rig.lastFrame.isNull());
    }
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_RESOLUTION), QVariant(QSizeF(640, 480)));
    // Colour values are read back from the device at opening.
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_CONTRAST), QVariant(32.0));
    if (code == CAMERA_PROPERTY_BRIGHTNESS)
        QTRY_COMPARE(rig.camera.control(cv::CAP_PROP_BRIGHTNESS), 50.0);
}

void OpencvThreadTest::resolutionChange_data()
{
    QTest::addColumn<QList<QSize>>("offered");
    QTest::addColumn<bool>("thenBrightness");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("accepted");

    const QList<QSize> sizes { { 640, 480 }, { 1280, 720 }, { 1920, 1080 } };
    QTest::newRow("offered") << sizes << false << QSize(1920, 1080) << true;
    QTest::newRow("offered, brightness set before the next frame") << sizes << true << QSize(1920, 1080) << true;
    QTest::newRow("1080 refused, 1070 accepted")
        << QList<QSize> { { 640, 480 }, { 1920, 1070 } } << false << QSize(1920, 1070) << true;
    QTest::newRow("1080 and 1070 refused")
        << QList<QSize> { { 640, 480 }, { 1920, 1200 } } << false << QSize(1920, 1200) << false;
}

void OpencvThreadTest::resolutionChange()
{
    QFETCH(QList<QSize>, offered);
    QFETCH(bool, thenBrightness);
    QFETCH(QSize, size);
    QFETCH(bool, accepted);

    Rig rig;
    rig.camera.setOfferedSizes(offered, QSize(640, 480));
    QVERIFY(rig.startRunning());

    rig.thread->setProperty(CAMERA_PROPERTY_RESOLUTION, QSize(1920, 1080));
    if (thenBrightness)
        rig.thread->setProperty(CAMERA_PROPERTY_BRIGHTNESS, 40);
    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.camera.size(), size);

    // The request is what is reported, not what the device made of it.
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_RESOLUTION), QVariant(QSizeF(1920, 1080)));
    if (accepted) {
        // One more pass, so that a late report would have arrived.
        rig.camera.deliverFrames(1);
        QTRY_COMPARE(rig.frames, 3);
        QVERIFY(rig.thread->isRunning());
        QCOMPARE(rig.codes, QList<int> { CAMERA_ERROR_RUNNING });
    } else {
        QTRY_COMPARE(rig.codes, (QList<int> { CAMERA_ERROR_RUNNING, CAMERA_ERROR_RESOLUTION }));
        QVERIFY(rig.thread->wait(5000));
        QVERIFY(!rig.camera.isOpen());
    }
}

void OpencvThreadTest::storedResolutionRequestedAtOpen()
{
    Rig rig;
    rig.thread->setProperty(CAMERA_PROPERTY_RESOLUTION, QSizeF(1280, 720));
    QVERIFY(rig.startRunning());
    QCOMPARE(rig.camera.size(), QSize(1280, 720));
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_RESOLUTION), QVariant(QSizeF(1280, 720)));
}

void OpencvThreadTest::automaticFocusSequence()
{
    Rig rig;
    QVERIFY(rig.startRunning());
    rig.camera.setControl(cv::CAP_PROP_AUTOFOCUS, 0);
    rig.camera.clearSetCalls();

    rig.thread->setProperty(CAMERA_PROPERTY_FOCUS, CAMERA_AUTOMATIC_VALUE);
    QVERIFY(rig.camera.setCalls().isEmpty());
    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.camera.setCalls().size(), 3);
    QCOMPARE(setSequence(rig.camera),
        (QList<QPair<int, double>> {
            { cv::CAP_PROP_AUTOFOCUS, 0 }, { cv::CAP_PROP_FOCUS, 0 }, { cv::CAP_PROP_AUTOFOCUS, 1 } }));
    QCOMPARE(rig.clock->count(200), 1);
    QCOMPARE(rig.camera.control(cv::CAP_PROP_AUTOFOCUS), 1.0);

    // A manual value cancels an automatic request not yet carried out and takes after the next
    // frame.
    rig.thread->setProperty(CAMERA_PROPERTY_FOCUS, CAMERA_AUTOMATIC_VALUE);
    rig.thread->setProperty(CAMERA_PROPERTY_FOCUS, 250);
    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.camera.control(cv::CAP_PROP_FOCUS), 250.0);
    QCOMPARE(rig.camera.control(cv::CAP_PROP_AUTOFOCUS), 0.0);
    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.frames, 4);
    QCOMPARE(rig.clock->count(200), 1);
    QCOMPARE(rig.camera.control(cv::CAP_PROP_FOCUS), 250.0);
}

void OpencvThreadTest::exposureOnV4l2Controls()
{
    Rig rig;
    rig.camera.setExposureItems({ 1, 3 });
    rig.camera.setControl(cv::CAP_PROP_AUTO_EXPOSURE, 1);
    QVERIFY(rig.startRunning());

    rig.thread->setProperty(CAMERA_PROPERTY_EXPOSURE, CAMERA_AUTOMATIC_VALUE);
    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.camera.control(cv::CAP_PROP_AUTO_EXPOSURE), 3.0);

    rig.thread->setProperty(CAMERA_PROPERTY_EXPOSURE, 300);
    rig.camera.deliverFrames(1);
    QTRY_COMPARE(rig.camera.control(cv::CAP_PROP_EXPOSURE), 300.0);
    QCOMPARE(rig.camera.control(cv::CAP_PROP_AUTO_EXPOSURE), 1.0);
}

void OpencvThreadTest::settersDoNotWaitForTheFrameBeingRead()
{
    GatedDevice::Shared shared;
    IOpencvThread thread(
        [&shared] { return std::make_unique<GatedDevice>(shared); }, std::make_shared<CountingClock>());
    thread.start(0);
    shared.frames.release();
    // The second read is in progress: the camera is between frames.
    QVERIFY(shared.readStarted.tryAcquire(2, 5000));

    thread.setProperty(CAMERA_PROPERTY_BRIGHTNESS, 40);
    thread.setProperty(CAMERA_PROPERTY_CONTRAST, 20);
    thread.setProperty(CAMERA_PROPERTY_EXPOSURE, 300);
    // The setters came back while the frame was still being read, and the device was left alone.
    QCOMPARE(shared.inRead.loadAcquire(), 1);
    QCOMPARE(shared.reads.loadAcquire(), 2);
    {
        QMutexLocker locker(&shared.mutex);
        QVERIFY(shared.setsAtRead.isEmpty());
    }

    // All three are on the device once that frame is in, before the next read begins.
    shared.frames.release();
    QVERIFY(shared.readStarted.tryAcquire(1, 5000));
    QMutexLocker locker(&shared.mutex);
    QList<int> properties;
    for (const auto& set : qAsConst(shared.setsAtRead)) {
        properties << set.first;
        QCOMPARE(set.second, 2);
    }
    QVERIFY(properties.contains(cv::CAP_PROP_BRIGHTNESS));
    QVERIFY(properties.contains(cv::CAP_PROP_CONTRAST));
    QVERIFY(properties.contains(cv::CAP_PROP_EXPOSURE));
    locker.unlock();
    shared.frames.release(100);
    thread.stop();
}

void OpencvThreadTest::focusAndExposureAskedWhileOpeningTakeWithTheFirstFrame()
{
    // As right after a camera switch: the panels send the kept choice before the camera is open.
    Rig rig;
    rig.camera.setControl(cv::CAP_PROP_AUTO_EXPOSURE, 3);
    rig.thread->setProperty(CAMERA_PROPERTY_EXPOSURE, 300);
    rig.thread->setProperty(CAMERA_PROPERTY_FOCUS, 120);
    rig.thread->setProperty(CAMERA_PROPERTY_BRIGHTNESS, 40);
    QVERIFY(rig.startRunning());
    QTRY_COMPARE(rig.camera.control(cv::CAP_PROP_FOCUS), 120.0);
    QTRY_COMPARE(rig.camera.control(cv::CAP_PROP_EXPOSURE), 300.0);
    QCOMPARE(rig.camera.control(cv::CAP_PROP_AUTO_EXPOSURE), 1.0);
    // Colour values are read from the device at opening, not carried over.
    QCOMPARE(rig.camera.control(cv::CAP_PROP_BRIGHTNESS), 0.0);
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_BRIGHTNESS), QVariant(0.0));
}

void OpencvThreadTest::photoCarriesNoOutlineDrawing()
{
    Rig rig;
    QVERIFY(rig.startRunning());
    QVERIFY(rig.thread->documentOutline().corners.isEmpty());
    rig.thread->setProperty(CAMERA_PROPERTY_OUTLINE_DETECTION, true);

    rig.camera.deliverFrames(-1);
    QTRY_VERIFY(rig.frames > 2 && redPixels(rig.lastFrame) > 0);
    QCOMPARE(rig.thread->documentOutline().corners.size(), 4);

    const QImage photo = rig.thread->image(IMAGE_EFFECT_COLOR);
    const QImage blackWhite = rig.thread->image(IMAGE_EFFECT_BLACK_WHITE);
    rig.camera.deliverFrames(0);
    QCOMPARE(photo.size(), QSize(640, 480));
    QCOMPARE(redPixels(photo), 0);
    QCOMPARE(blackWhite.format(), QImage::Format_Indexed8);
    // The sheet's corner stays white: no outline was drawn into the photo.
    QCOMPARE(blackWhite.pixelIndex(160, 120), 255);
    QCOMPARE(blackWhite.pixelIndex(10, 10), 0);
}

void OpencvThreadTest::deadDeviceReportedOnce_data()
{
    QTest::addColumn<bool>("runningFirst");
    QTest::newRow("unplugged while running") << true;
    QTest::newRow("never delivers") << false;
}

void OpencvThreadTest::deadDeviceReportedOnce()
{
    QFETCH(bool, runningFirst);

    Rig rig;
    QList<int> expected { CAMERA_ERROR_NO_DEVICE };
    if (runningFirst) {
        // Frames without a gap, so that the camera's silence starts with the unplugging.
        rig.camera.deliverFrames(-1);
        rig.thread->start(0);
        QTRY_VERIFY(rig.frames >= 3);
        expected.prepend(CAMERA_ERROR_RUNNING);
    } else {
        QVERIFY(rig.startHeld());
    }
    rig.camera.unplug();

    QVERIFY(rig.thread->wait(10000));
    QTRY_COMPARE(rig.codes, expected);
    QVERIFY(!rig.camera.isOpen());

    // One pause after every empty read, as many as make up the time after which a camera counts
    // as lost.
    const int waits = rig.clock->count(IOpencvThread::emptyReadPauseMs);
    QCOMPARE(rig.camera.emptyReadCount(), waits);
    QCOMPARE(waits, IOpencvThread::lostDeviceMs / IOpencvThread::emptyReadPauseMs);

    // Nothing reopens it by itself; a new start does.
    QCoreApplication::processEvents();
    QCOMPARE(rig.codes, expected);
    rig.thread->start(0);
    QTRY_COMPARE(rig.codes.size(), expected.size() + 1);
}

void OpencvThreadTest::propertyCodes()
{
    Rig rig;
    rig.thread->setProperty(CAMERA_PROPERTY_ROTATION_STEP, 200);
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_ROTATION_STEP), QVariant(200));
    rig.thread->setProperty(CAMERA_PROPERTY_ROTATION_STEP, 200);
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_ROTATION_STEP), QVariant(0));

    const QList<int> unreadable { CAMERA_PROPERTY_FOCUS, CAMERA_PROPERTY_EXPOSURE, CAMERA_PROPERTY_PREVIEW,
        CAMERA_PROPERTY_ROTATION, CAMERA_PROPERTY_OUTLINE_DETECTION, 0, 99 };
    for (const int code : unreadable)
        QVERIFY2(!rig.thread->property(code).isValid(), qPrintable(QString::number(code)));

    // Stored without a device.
    rig.thread->setProperty(CAMERA_PROPERTY_SATURATION, 12.5);
    QCOMPARE(rig.thread->property(CAMERA_PROPERTY_SATURATION), QVariant(12.5));
    QVERIFY(rig.thread->image(IMAGE_EFFECT_COLOR).isNull());
}

void OpencvThreadTest::readTimeoutLimitedUnlessUserChose()
{
    const char* name = "OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT";
    qputenv(name, "7");
    {
        IOpencvThread thread;
    }
    QCOMPARE(qgetenv(name), QByteArray("7"));

    qunsetenv(name);
    {
        IOpencvThread thread;
    }
    QCOMPARE(qgetenv(name), QByteArray("1"));
}

QTEST_GUILESS_MAIN(OpencvThreadTest)
#include "tst_opencvthread.moc"
