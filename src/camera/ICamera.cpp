/*
 * Fronts one camera: a USB capture device run by an IOpencvThread, or an RTSP stream run by an
 * IWifiRtspThread, chosen by the global wifiCameraMode flag. open() matches the enumerated USB
 * devices against the supported id pairs built at construction, and falls back to probing the RTSP
 * URL when none matches. The other methods forward to whichever thread wirelessThread() or
 * opencvThread() returns; with no suitable thread a call does nothing or returns an empty value.
 * Signals from the threads are relayed as this object's own. parameterCache holds the control
 * ranges until a camera switch or a parameter report clears it.
 */
#include "camera/ICamera.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "camera/CameraQueries.h"
#include "camera/IOpencvThread.h"
#include "camera/IV4l2Devices.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"
#include "wifi/IWifiSocketThread.h"
#include "wifi/RtspProbe.h"

#include <QDebug>

namespace {

// Settings key for extra vvvv:pppp entries added to the built-in camera list.
const char* const extraIdsKey = "camera/extraids";

// What the settings service answers for a key the file does not hold.
const char* const missingValue = "null";

QSize toSize(const QVariant& size)
{
    // A resolution may arrive as a QSizeF, as captureResolutions lists them; toSizeF().toSize()
    // rounds it to whole pixels.
    return size.userType() == QMetaType::QSizeF ? size.toSizeF().toSize() : size.toSize();
}

bool looksUnfilled(const CameraParameterSet& set)
{
    // A set whose brightness, contrast and saturation all read 0 counts as never filled, so
    // parameters() queries again. A camera that really reports three zeros is therefore queried on
    // every call.
    const QVariant zero(0.0);
    return set.brightness.currentValue == zero && set.contrast.currentValue == zero
        && set.saturation.currentValue == zero;
}

// The facade a test program installed in place of the built-in one.
ICamera* installedCamera = nullptr;

} // namespace

ICamera* ICamera::instance()
{
    // An installed facade takes precedence; otherwise a function-local static, wired to the system
    // devices, is built on first use.
    if (installedCamera)
        return installedCamera;
    static ICamera camera;
    return &camera;
}

void ICamera::setInstance(ICamera* camera)
{
    installedCamera = camera;
}

// Production wiring: the sysfs video4linux tree, the system V4L2 devices, and factories that
// create real threads.
ICamera::ICamera(QObject* parent)
    : ICamera(
        QStringLiteral("/sys/class/video4linux"), IV4l2Devices::system(), [] { return new IOpencvThread(); },
        [] { return new IWifiRtspThread(); }, parent)
{
}

ICamera::ICamera(const QString& sysfsRoot, IV4l2Devices& devices, OpencvThreadFactory opencvThreadFactory,
    WifiThreadFactory wifiThreadFactory, QObject* parent)
    : QObject(parent)
    , usbDevices(sysfsRoot, devices)
    , v4l2Devices(devices)
    , opencvThreadFactory(std::move(opencvThreadFactory))
    , wifiThreadFactory(std::move(wifiThreadFactory))
{
    // The list of supported pairs is read once here, at construction, from the built-in ids and
    // the settings.
    buildSupportedDevices();
}

// The threads are gone by now: close() deletes them when the main window closes.
ICamera::~ICamera() = default;

bool ICamera::open()
{
    // Every enumerated device that matches any supported pair joins cameraList, and the first one
    // becomes currentCamera.
    const QList<ICameraInfo> devices = enumerateDevices();
    bool found = false;
    for (const ICameraInfo& device : devices) {
        for (const CameraIdPair& pair : qAsConst(supportedDevices)) {
            if (!cameraMatches(device, pair))
                continue;
            cameraList.append(device);
            if (!found) {
                found = true;
                currentCamera = device;
                qDebug() << currentCamera.id << currentCamera.description << currentCamera.pid << currentCamera.vid;
            }
            // Once per device, also when the settings add a pair that covers it again.
            break;
        }
    }

    if (found) {
        // A fresh USB thread replaces any earlier one, and a reopen left pending by the old thread
        // is dropped.
        reopenPending = false;
        delete usbThread;
        usbThread = createOpencvThread();
    } else {
        qDebug() << "not find company camera device.";
        if (!probeRtsp()) {
            qDebug() << "not find company wifi camera device.";
            return false;
        }
        ::wifiCameraMode = true;
        currentCamera.id = 0;
        currentCamera.description = QStringLiteral("wifi");
        delete wifiThread;
        wifiThread = createWifiRtspThread();
        qDebug() << "open wifi device.";
    }

    // Applies the saved resolution to the new thread and writes it back to the settings. The
    // thread is created but not started; start() does that.
    setResolution(QVariant(IConfigureService::instance()->cameraResolution()));
    return true;
}

void ICamera::close()
{
    delete wifiThread;
    wifiThread = nullptr;
    // reopenPending is cleared together with the USB thread, so no restart is owed to a thread
    // created later.
    reopenPending = false;
    delete usbThread;
    usbThread = nullptr;
}

bool ICamera::openByDescription(const QString& description)
{
    if (description.isEmpty())
        return false;
    // Matches the exact device name. The first match is started; a name not found returns false
    // and starts nothing.
    for (const IUsbVideoDevices::Device& device : usbDevices.captureDevices()) {
        if (device.name == description)
            return start(device.index);
    }
    return false;
}

bool ICamera::start(const int& index)
{
    // In RTSP mode the index is ignored, and the call fails only when no RTSP thread exists.
    if (::wifiCameraMode) {
        if (!wifiThread)
            return false;
        wifiThread->start();
        return true;
    }
    if (index == -1) {
        qDebug() << "camera index == -1.";
        return false;
    }
    // The USB thread is created lazily, for instance after close() deleted it.
    if (!usbThread)
        usbThread = createOpencvThread();
    usbThread->start(index);
    return true;
}

void ICamera::stop()
{
    if (usbThread)
        usbThread->stop();
}

void ICamera::switchCamera(const int& id)
{
    // Ignored in RTSP mode. An id missing from cameraList leaves currentCamera as it was, but the
    // thread is still restarted on that id.
    if (id < 0 || ::wifiCameraMode)
        return;
    for (const ICameraInfo& camera : qAsConst(cameraList)) {
        if (camera.id == id) {
            currentCamera = camera;
            break;
        }
    }
    // The panels map their sliders onto the ranges of the camera now in use.
    parameterCache = CameraParameterSet();
    // A running USB thread is stopped and restarted on the new device index; without a thread,
    // only currentCamera and the cache change.
    if (usbThread) {
        usbThread->stop();
        usbThread->start(id);
    }
}

bool ICamera::closeWifi()
{
    // wifiCameraMode stays set, so afterwards both wirelessThread() and opencvThread() return null
    // and the forwarding calls do nothing.
    delete wifiThread;
    wifiThread = nullptr;
    return true;
}

bool ICamera::switchToWifi()
{
    // A failed probe changes nothing apart from reporting CAMERA_ERROR_NO_DEVICE; the USB thread
    // is kept.
    if (!probeRtsp()) {
        emit sgError(CAMERA_ERROR_NO_DEVICE);
        return false;
    }
    ::wifiCameraMode = true;
    currentCamera.id = 0;
    currentCamera.description = QStringLiteral("wifi");
    // Cleared so that the next parameters() call reads the wireless camera's ranges rather than
    // those of the USB camera.
    parameterCache = CameraParameterSet();
    delete wifiThread;
    wifiThread = createWifiRtspThread();
    // As at opening: the thread's first size is the one in use, so that the next one chosen is sent.
    setResolution(QVariant(IConfigureService::instance()->cameraResolution()));
    wifiThread->start();
    return true;
}

IWifiRtspThread* ICamera::wirelessThread() const
{
    // At most one of this and opencvThread() returns a thread, selected by the global flag.
    return ::wifiCameraMode ? wifiThread : nullptr;
}

IOpencvThread* ICamera::opencvThread() const
{
    return ::wifiCameraMode ? nullptr : usbThread;
}

QImage ICamera::image(int effect)
{
    if (IWifiRtspThread* thread = wirelessThread())
        return thread->image(effect);
    if (IOpencvThread* thread = opencvThread())
        return thread->image(effect);
    return QImage();
}

QVariant ICamera::contrast()
{
    if (IWifiRtspThread* thread = wirelessThread())
        return thread->contrast();
    if (IOpencvThread* thread = opencvThread())
        return thread->property(CAMERA_PROPERTY_CONTRAST);
    return QVariant();
}

QVariant ICamera::saturation()
{
    if (IWifiRtspThread* thread = wirelessThread())
        return thread->saturation();
    if (IOpencvThread* thread = opencvThread())
        return thread->property(CAMERA_PROPERTY_SATURATION);
    return QVariant();
}

QVariant ICamera::brightness()
{
    if (IWifiRtspThread* thread = wirelessThread())
        return thread->brightness();
    if (IOpencvThread* thread = opencvThread())
        return thread->property(CAMERA_PROPERTY_BRIGHTNESS);
    return QVariant();
}

QVariant ICamera::resolution()
{
    if (IWifiRtspThread* thread = wirelessThread())
        return thread->resolution();
    if (IOpencvThread* thread = opencvThread())
        return thread->property(CAMERA_PROPERTY_RESOLUTION);
    return QVariant();
}

DocumentOutline ICamera::documentOutline()
{
    if (IWifiRtspThread* thread = wirelessThread())
        return thread->documentOutline();
    if (IOpencvThread* thread = opencvThread())
        return thread->documentOutline();
    return DocumentOutline();
}

QList<QSizeF> ICamera::supportedResolutions()
{
    // The RTSP thread reports its own list. For USB the sizes are queried from the V4L2 node of
    // currentCamera.id, which the capture may hold open at the same time.
    if (::wifiCameraMode)
        return wifiThread ? wifiThread->supportedResolutions() : QList<QSizeF>();
    QList<QSizeF> sizes;
    captureResolutions(currentCamera.id, &sizes, v4l2Devices);
    return sizes;
}

CameraParameterSet ICamera::parameters()
{
    // The cache is filled only when it looks unfilled, and a failed query leaves it so, so the
    // next call tries again.
    if (looksUnfilled(parameterCache)) {
        if (::wifiCameraMode) {
            if (wifiThread)
                parameterCache = wifiThread->parameters();
        } else {
            queryCameraParameters(currentCamera.id, &parameterCache, v4l2Devices);
        }
    }
    return parameterCache;
}

void ICamera::setContrast(const QVariant& value)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setContrast(value);
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_CONTRAST, value);
}

void ICamera::setSaturation(const QVariant& value)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setSaturation(value);
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_SATURATION, value);
}

void ICamera::setBrightness(const QVariant& value)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setBrightness(value);
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_BRIGHTNESS, value);
}

void ICamera::setResolution(const QVariant& size)
{
    // The size is saved to the settings even when no thread is there to apply it.
    IConfigureService::instance()->setCameraResolution(toSize(size));
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setResolution(size);
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_RESOLUTION, size);
}

void ICamera::setPreviewEnabled(const bool& enabled)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setPreviewEnabled(enabled);
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_PREVIEW, enabled);
}

bool ICamera::takePicture(int effect)
{
    IWifiRtspThread* thread = wirelessThread();
    // Only the RTSP thread takes pictures; in USB mode this returns false.
    return thread ? thread->takePicture(effect) : false;
}

bool ICamera::isPhotoPending()
{
    IWifiRtspThread* thread = wirelessThread();
    return thread ? thread->isPhotoPending() : false;
}

void ICamera::setVideoFilter(int filter)
{
    if (!::wifiCameraMode)
        return;
    if (wifiThread)
        wifiThread->setVideoFilter(filter);
    // Logged whenever RTSP mode is on, even when no thread received the filter.
    qDebug() << "video stream filter: " << filter;
}

void ICamera::setWifiMode(int mode)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setWifiMode(mode);
}

void ICamera::nextWifiMode()
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->nextWifiMode();
}

int ICamera::switchLamp()
{
    IWifiRtspThread* thread = wirelessThread();
    // -1 when no RTSP thread is active.
    return thread ? thread->switchLamp() : -1;
}

void ICamera::setOutlineDetection(const bool& enabled)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setOutlineDetection(enabled);
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_OUTLINE_DETECTION, enabled);
}

void ICamera::setFocus(const int& value)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setFocus(QVariant(value));
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_FOCUS, value);
}

void ICamera::setExposure(const int& value)
{
    if (IWifiRtspThread* thread = wirelessThread())
        thread->setExposure(QVariant(value));
    else if (IOpencvThread* thread = opencvThread())
        thread->setProperty(CAMERA_PROPERTY_EXPOSURE, value);
}

bool ICamera::hasAutomaticExposure()
{
    // Its protocol has no automatic exposure.
    return !wirelessThread();
}

IOpencvThread* ICamera::createOpencvThread()
{
    // The thread is connected before it is returned, so its frames and errors reach this object
    // from its first start. finished drives the reopen in slFinished.
    IOpencvThread* thread = opencvThreadFactory();
    connect(thread, &IOpencvThread::sgCameraFrame, this, &ICamera::sgCameraFrame);
    connect(thread, &QThread::finished, this, &ICamera::slFinished);
    connect(thread, &IOpencvThread::sgError, this, &ICamera::slError);
    return thread;
}

void ICamera::buildSupportedDevices()
{
    supportedDevices = QList<CameraIdPair>();
    QStringList rejected;
    appendCameraIdPairs(builtInCameraIds(), &supportedDevices, &rejected);

    const QVariant extra = IConfigureService::instance()->value(QLatin1String(extraIdsKey));
    // An unquoted list in the file reads as several strings, a single entry as one.
    QStringList entries;
    for (const QString& text : extra.toStringList()) {
        // The settings' answer for a missing key is skipped, so it is neither parsed nor logged as
        // a rejected entry.
        if (text != QLatin1String(missingValue))
            entries += text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // Pairs already held from the built-in list are not added twice. The entries rejected from
    // both sources are logged below with the key name.
    appendCameraIdPairs(entries, &supportedDevices, &rejected);
    for (const QString& entry : qAsConst(rejected))
        qDebug().noquote()
            << QStringLiteral("%1: ignored \"%2\", expected vvvv:pppp or *").arg(QLatin1String(extraIdsKey), entry);
}

IWifiRtspThread* ICamera::createWifiRtspThread()
{
    IWifiRtspThread* thread = wifiThreadFactory();
    connect(thread, &IWifiRtspThread::sgCameraFrame, this, &ICamera::sgCameraFrame);
    connect(thread, &IWifiRtspThread::sgCaptureImage, this, &ICamera::sgCaptureImage);
    connect(thread, &IWifiRtspThread::sgError, this, &ICamera::slError);
    connect(thread, &IWifiRtspThread::sgChangeResolutionFromOtherApp, this, &ICamera::sgChangeResolutionFromOtherApp);
    connect(thread, &IWifiRtspThread::sgFrameLossRate, this, &ICamera::sgFrameLossRate);
    connect(thread, &IWifiRtspThread::sgParametersReported, this, [this, thread]() {
        // Reported by a thread since replaced: its values are not the camera's in use.
        if (thread != wifiThread)
            return;
        // Clearing the cache makes the next parameters() call ask the thread for the values it
        // just reported.
        parameterCache = CameraParameterSet();
        emit sgParametersReported();
    });
    return thread;
}

IWifiSocketThread* ICamera::createWifiSocketThread()
{
    // Built directly rather than through a factory, and connected for frames, captures and errors
    // only.
    auto* thread = new IWifiSocketThread();
    connect(thread, &IWifiSocketThread::sgCameraFrame, this, &ICamera::sgCameraFrame);
    connect(thread, &IWifiSocketThread::sgCaptureImage, this, &ICamera::sgCaptureImage);
    connect(thread, &IWifiSocketThread::sgError, this, &ICamera::slError);
    return thread;
}

QList<ICameraInfo> ICamera::enumerateDevices()
{
    QList<ICameraInfo> cameras;
    for (const IUsbVideoDevices::Device& device : usbDevices.captureDevices()) {
        // A path that names several vendor and product parts yields one record per part, all with
        // the same index and name.
        for (const ICameraInfo& camera : camerasInDevicePath(device.path, device.index, device.name)) {
            cameras.append(camera);
            qDebug() << camera.id << camera.videoDevice << camera.pid << camera.vid;
        }
    }
    return cameras;
}

bool ICamera::probeRtsp()
{
    if (::rtspUrl.isEmpty()) {
        qDebug() << "wifi rtsp url is null.";
        return false;
    }
    if (rtspStreamOpens(::rtspUrl, probeSocketTimeoutUs, probeDeadlineMs))
        return true;
    // The URL is logged with its credentials removed.
    qDebug().noquote() << "can't open the rtsp url." << urlWithoutCredentials(::rtspUrl);
    return false;
}

void ICamera::slError(int code)
{
    // A resolution error marks the USB thread for a restart once it finishes; every code is still
    // relayed.
    if (code == CAMERA_ERROR_RESOLUTION)
        reopenPending = true;
    emit sgError(code);
}

void ICamera::slFinished()
{
    if (reopenPending && usbThread) {
        // Restarts on the device index the thread reports as its own, then clears the flag so that
        // only one restart follows each error.
        usbThread->start(usbThread->property(CAMERA_PROPERTY_DEVICE_INDEX).toInt());
        reopenPending = false;
    }
    qDebug() << "camera thread exit finished!";
}
