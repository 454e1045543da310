#include "camera/IOpencvThread.h"

#include "camera/ICaptureControls.h"
#include "camera/IOpencvCaptureDevice.h"
#include "camera/base/CameraCodes.h"
#include "camera/base/DocumentOutlineDetection.h"
#include "camera/base/ImageConversion.h"
#include "camera/base/ImageEffects.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTime>
#include <opencv2/videoio.hpp>

namespace {

const int focusPauseMs = 200;
const int closePauseMs = 20;

QString logTime()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss_zzz"));
}

} // namespace

IOpencvThread::IOpencvThread(QObject* parent)
    : IOpencvThread([] { return std::make_unique<IOpencvCaptureDevice>(); }, std::make_shared<ICaptureClock>(), parent)
{
    // Here, in the GUI thread, before the capture thread makes its first capture object.
    IOpencvCaptureDevice::limitReadTimeout();
}

IOpencvThread::IOpencvThread(CaptureFactory captureFactory, std::shared_ptr<ICaptureClock> clock, QObject* parent)
    : QThread(parent)
    , captureFactory(std::move(captureFactory))
    , clock(std::move(clock))
{
}

IOpencvThread::~IOpencvThread()
{
    bool running;
    {
        QMutexLocker locker(&mutex);
        running = !stopped;
    }
    if (running)
        stopAndWait();
    // A loop that ended by itself (lost camera, refused resolution) may still be closing.
    wait();
    qDebug() << "~IOpencvThread" << currentThreadId();
}

void IOpencvThread::start(const int& index)
{
    {
        QMutexLocker locker(&mutex);
        if (!stopped)
            return;
        cameraIndex = index;
        stopped = false;
    }
    // A loop that stopped by itself may still be releasing the camera; starting a running
    // QThread would do nothing.
    wait();
    QThread::start();
}

void IOpencvThread::stop()
{
    {
        QMutexLocker locker(&mutex);
        if (stopped)
            return;
    }
    stopAndWait();
}

void IOpencvThread::stopAndWait()
{
    {
        QMutexLocker locker(&mutex);
        stopped = true;
    }
    quit();
    wait();
}

DocumentOutline IOpencvThread::documentOutline() const
{
    QMutexLocker locker(&mutex);
    return lastOutline;
}

QVariant IOpencvThread::property(int code) const
{
    QMutexLocker locker(&mutex);
    switch (code) {
    case CAMERA_PROPERTY_DEVICE_INDEX:
        return cameraIndex;
    case CAMERA_PROPERTY_BRIGHTNESS:
        return brightness;
    case CAMERA_PROPERTY_SATURATION:
        return saturation;
    case CAMERA_PROPERTY_CONTRAST:
        return contrast;
    case CAMERA_PROPERTY_RESOLUTION:
        return resolution;
    case CAMERA_PROPERTY_ROTATION_STEP:
        return rotation;
    default:
        return QVariant();
    }
}

QImage IOpencvThread::image(int effect)
{
    // The next frame as the camera sent it (the live one may carry the drawn outline), handed
    // over by the capture thread: only that thread uses the device.
    cv::Mat frame;
    {
        QMutexLocker locker(&mutex);
        if (!capture || stopped)
            return QImage();
        const quint64 ticket = ++photoRequested;
        while (photoAnswered < ticket && capture && !stopped) {
            if (!photoReady.wait(&mutex, lostDeviceMs))
                break;
        }
        if (photoAnswered >= ticket)
            frame = photo;
        photo = cv::Mat();
    }
    if (frame.empty())
        return QImage();
    switch (effect) {
    case IMAGE_EFFECT_GRAY:
        frame = grayEffect(frame);
        break;
    case IMAGE_EFFECT_BLACK_WHITE:
        frame = blackWhiteEffect(frame);
        break;
    case IMAGE_EFFECT_SHARPEN:
        frame = sharpenEffect(frame);
        break;
    case IMAGE_EFFECT_SKETCH:
        frame = sketchEffect(frame);
        break;
    case IMAGE_EFFECT_EMBOSS:
        frame = embossEffect(frame);
        break;
    default:
        break;
    }
    return matToQImage(frame);
}

void IOpencvThread::setProperty(int code, const QVariant& value)
{
    // Only noted here: the capture thread puts it on the device right after the frame it is
    // reading, so a slider drag never waits for a frame.
    QMutexLocker locker(&mutex);
    bool pending = true;
    switch (code) {
    case CAMERA_PROPERTY_BRIGHTNESS:
        brightness = value.toFloat();
        break;
    case CAMERA_PROPERTY_SATURATION:
        saturation = value.toFloat();
        break;
    case CAMERA_PROPERTY_CONTRAST:
        contrast = value.toFloat();
        break;
    case CAMERA_PROPERTY_FOCUS:
        focus = value.toInt();
        break;
    case CAMERA_PROPERTY_EXPOSURE:
        exposure = value.toInt();
        break;
    case CAMERA_PROPERTY_RESOLUTION:
        resolution = value.userType() == QMetaType::QSize ? QSizeF(value.toSize()) : value.toSizeF();
        break;
    case CAMERA_PROPERTY_PREVIEW:
        previewEnabled = value.toBool();
        break;
    case CAMERA_PROPERTY_ROTATION_STEP:
        rotation += value.toInt();
        if (rotation >= 360)
            rotation = 0;
        break;
    case CAMERA_PROPERTY_ROTATION:
        rotation = value.toInt();
        break;
    case CAMERA_PROPERTY_OUTLINE_DETECTION:
        outlineDetection = value.toBool();
        break;
    default:
        pending = code != 0;
        break;
    }
    // A newer request for a code replaces the older one; requests for other codes stay queued.
    pendingCodes.removeAll(code);
    if (pending)
        pendingCodes.append(code);
}

void IOpencvThread::run()
{
    if (!openCamera())
        return;
    qint64 lastFrameAt = clock->now();
    forever
    {
        cv::Mat frame;
        bool preview;
        bool detect;
        {
            QMutexLocker locker(&mutex);
            if (stopped) {
                locker.unlock();
                closeCamera();
                return;
            }
        }
        // Without the lock: the GUI thread's requests never wait for a frame.
        capture->read(frame);
        {
            QMutexLocker locker(&mutex);
            preview = previewEnabled;
            detect = outlineDetection;
            answerPhotoRequest(frame);
        }

        if (frame.empty()) {
            // Not at once again: a camera that fails every read would spin the loop.
            clock->sleep(emptyReadPauseMs);
            if (clock->now() - lastFrameAt < lostDeviceMs)
                continue;
            {
                QMutexLocker locker(&mutex);
                if (stopped)
                    continue;
            }
            qDebug() << "camera lost-->no frames" << currentThreadId();
            emit sgError(CAMERA_ERROR_NO_DEVICE);
            closeCamera();
            return;
        }
        lastFrameAt = clock->now();

        if (preview) {
            if (detect) {
                // Drawn into the frame itself, so the live picture shows what was found.
                const DocumentOutline outline = detectDocumentOutline(frame);
                QMutexLocker locker(&mutex);
                lastOutline = outline;
            }
            emit sgCameraFrame(matToQImage(frame));
        }

        // Every request made meanwhile, so that each is on the device for the next frame.
        forever
        {
            {
                QMutexLocker locker(&mutex);
                if (pendingCodes.isEmpty() || stopped)
                    break;
            }
            if (!applyPendingSettings())
                break;
        }
    }
}

void IOpencvThread::answerPhotoRequest(const cv::Mat& frame)
{
    if (photoAnswered == photoRequested)
        return;
    photo = frame.clone();
    photoAnswered = photoRequested;
    photoReady.wakeAll();
}

bool IOpencvThread::openCamera()
{
    int index;
    {
        QMutexLocker locker(&mutex);
        previewEnabled = true;
        brightness = saturation = contrast = 0;
        outlineDetection = false;
        rotation = 0;
        // Focus and exposure asked for while the camera opens are the kept choices the panels
        // apply right after a camera switch: they take with the first frame.
        QList<int> kept;
        for (const int code : qAsConst(pendingCodes)) {
            if (code == CAMERA_PROPERTY_FOCUS || code == CAMERA_PROPERTY_EXPOSURE)
                kept.append(code);
        }
        pendingCodes = kept;
        index = cameraIndex;
    }

    // Opening can take a while; the GUI thread is not held up meanwhile.
    std::unique_ptr<ICaptureDevice> device = captureFactory();
    if (!device || !device->open(index)) {
        if (device)
            device->release();
        qDebug() << "open-->error" << currentThreadId();
        emit sgError(CAMERA_ERROR_NO_DEVICE);
        return false;
    }

    QMutexLocker locker(&mutex);
    capture = std::move(device);
    contrast = capture->get(cv::CAP_PROP_CONTRAST);
    brightness = capture->get(cv::CAP_PROP_BRIGHTNESS);
    saturation = capture->get(cv::CAP_PROP_SATURATION);
    if (qFuzzyCompare(resolution.width(), -1.0) && qFuzzyCompare(resolution.height(), -1.0)) {
        resolution = QSizeF(capture->get(cv::CAP_PROP_FRAME_WIDTH), capture->get(cv::CAP_PROP_FRAME_HEIGHT));
    } else {
        const ICaptureControls::FrameSizeResult result
            = ICaptureControls::requestFrameSize(*capture, qRound(resolution.width()), qRound(resolution.height()));
        qDebug() << "change resolution:" << logTime() << resolution << result.width << result.height << result.codec;
    }
    // Reported with the first frame, ahead of whatever was asked meanwhile.
    pendingCodes.prepend(CAMERA_PROPERTY_DEVICE_OPENED);
    return true;
}

void IOpencvThread::closeCamera()
{
    {
        QMutexLocker locker(&mutex);
        previewEnabled = false;
        stopped = true;
        pendingCodes.clear();
        photoAnswered = photoRequested;
        photo = cv::Mat();
        photoReady.wakeAll();
    }
    // Only this thread uses the device; the lock guards the pointer the GUI thread tests.
    if (capture)
        capture->release();
    {
        QMutexLocker locker(&mutex);
        capture.reset();
    }
    clock->sleep(closePauseMs);
    qDebug() << "exit opencv thread" << currentThreadId();
}

bool IOpencvThread::applyPendingSettings()
{
    int code;
    double colour = 0;
    int value = 0;
    {
        QMutexLocker locker(&mutex);
        if (pendingCodes.isEmpty() || !capture)
            return true;
        code = pendingCodes.takeFirst();
        colour = code == CAMERA_PROPERTY_BRIGHTNESS ? brightness
            : code == CAMERA_PROPERTY_SATURATION    ? saturation
                                                    : contrast;
        value = code == CAMERA_PROPERTY_FOCUS ? focus : exposure;
    }
    // The device is used without the lock: only this thread touches it.
    switch (code) {
    case CAMERA_PROPERTY_BRIGHTNESS:
        capture->set(cv::CAP_PROP_BRIGHTNESS, colour);
        break;
    case CAMERA_PROPERTY_SATURATION:
        capture->set(cv::CAP_PROP_SATURATION, colour);
        break;
    case CAMERA_PROPERTY_CONTRAST:
        capture->set(cv::CAP_PROP_CONTRAST, colour);
        break;
    case CAMERA_PROPERTY_FOCUS:
        if (value == CAMERA_AUTOMATIC_VALUE) {
            qDebug() << "auto focus";
            runFocusSequence();
        } else {
            ICaptureControls::setManualFocus(*capture, value);
            qDebug() << "Manual focus:" << capture->get(cv::CAP_PROP_FOCUS);
        }
        break;
    case CAMERA_PROPERTY_EXPOSURE:
        if (value == CAMERA_AUTOMATIC_VALUE) {
            const bool done = ICaptureControls::setAutomaticExposure(*capture);
            qDebug() << "set CAP_PROP_AUTO_EXPOSURE:" << (done ? "true" : "false");
        } else {
            ICaptureControls::setManualExposure(*capture, value);
            qDebug() << "Manual exposure:" << capture->get(cv::CAP_PROP_EXPOSURE) << value;
        }
        break;
    case CAMERA_PROPERTY_RESOLUTION:
        return changeResolution();
    case CAMERA_PROPERTY_DEVICE_OPENED: {
        QMutexLocker locker(&mutex);
        qDebug() << "open-->success" << currentThreadId() << contrast << brightness << saturation << resolution;
        locker.unlock();
        emit sgError(CAMERA_ERROR_RUNNING);
        break;
    }
    default:
        break;
    }
    return true;
}

void IOpencvThread::runFocusSequence()
{
    qDebug() << "close auto foucs:" << ICaptureControls::setAutomaticFocus(*capture, false);
    qDebug() << "foucs value:" << capture->get(cv::CAP_PROP_FOCUS);
    qDebug() << "set foucs value:" << capture->set(cv::CAP_PROP_FOCUS, 0.0);
    qDebug() << "foucs value:" << capture->get(cv::CAP_PROP_FOCUS);
    clock->sleep(focusPauseMs);
    qDebug() << "open auto foucs:" << ICaptureControls::setAutomaticFocus(*capture, true);
}

bool IOpencvThread::changeResolution()
{
    QSizeF size;
    {
        QMutexLocker locker(&mutex);
        size = resolution;
    }
    const int width = qRound(size.width());
    const int height = qRound(size.height());
    const ICaptureControls::FrameSizeResult first = ICaptureControls::requestFrameSize(*capture, width, height);
    bool widthDone = first.width;
    bool heightDone = first.height;
    if (!heightDone) {
        const int lower = height - 10;
        const ICaptureControls::FrameSizeResult retry = ICaptureControls::requestFrameSize(*capture, width, lower);
        widthDone = retry.width;
        heightDone = retry.height;
        qDebug() << "CAP_PROP_FRAME_HEIGHT error reset: " << heightDone << lower;
    }
    qDebug() << "change resolution:" << logTime() << size << widthDone << heightDone << first.codec;
    if (widthDone && heightDone && first.codec)
        return true;
    emit sgError(CAMERA_ERROR_RESOLUTION);
    QMutexLocker locker(&mutex);
    stopped = true;
    return false;
}
