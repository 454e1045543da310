#pragma once

#include "camera/CameraDeviceIds.h"
#include "camera/ICameraInfo.h"
#include "camera/IUsbVideoDevices.h"
#include "camera/base/CameraParameter.h"
#include "camera/base/DocumentOutline.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>

class IOpencvThread;
class IV4l2Devices;
class IWifiRtspThread;
class IWifiSocketThread;

// The camera facade: finds the camera (a supported USB camera first, else the wireless one),
// owns its capture thread and forwards every request to it. GUI thread only.
class ICamera : public QObject
{
    Q_OBJECT
public:
    using OpencvThreadFactory = std::function<IOpencvThread*()>;
    using WifiThreadFactory = std::function<IWifiRtspThread*()>;

    // Socket time-out of the stream probe, and the most the whole probe may take.
    static constexpr int probeSocketTimeoutUs = 2000000;
    static constexpr int probeDeadlineMs = 5000;

    static ICamera* instance();
    // Makes `camera` the facade that instance() returns (null: the built-in one again), so that
    // a test program can run the whole application over a simulated camera. The caller keeps
    // ownership; install it before anything asks for the facade.
    static void setInstance(ICamera* camera);

    explicit ICamera(QObject* parent = nullptr);
    // Cameras listed under `sysfsRoot` and queried through `devices`; threads made by the
    // factories.
    ICamera(const QString& sysfsRoot, IV4l2Devices& devices, OpencvThreadFactory opencvThreadFactory,
        WifiThreadFactory wifiThreadFactory, QObject* parent = nullptr);
    ~ICamera() override;

    virtual bool open();
    virtual void close();
    virtual bool openByDescription(const QString& description);
    virtual bool start(const int& index);
    virtual void stop();
    virtual void switchCamera(const int& id);
    virtual bool closeWifi();
    virtual bool switchToWifi();
    virtual QImage image(int effect);
    virtual QVariant contrast();
    virtual QVariant saturation();
    virtual QVariant brightness();
    virtual QVariant resolution();
    virtual DocumentOutline documentOutline();
    virtual QList<QSizeF> supportedResolutions();
    virtual CameraParameterSet parameters();
    virtual void setContrast(const QVariant& value);
    virtual void setSaturation(const QVariant& value);
    virtual void setBrightness(const QVariant& value);
    virtual void setResolution(const QVariant& size);
    virtual void setPreviewEnabled(const bool& enabled);
    virtual bool takePicture(int effect);
    // A photo the wireless camera was asked for is still on its way.
    virtual bool isPhotoPending();
    virtual void setVideoFilter(int filter);
    virtual void setWifiMode(int mode);
    virtual void nextWifiMode();
    virtual int switchLamp();
    virtual void setOutlineDetection(const bool& enabled);
    virtual void setFocus(const int& value);
    virtual void setExposure(const int& value);
    // Whether the camera can set its exposure by itself: the wireless one cannot.
    virtual bool hasAutomaticExposure();
    virtual IOpencvThread* createOpencvThread();
    virtual void buildSupportedDevices();
    virtual IWifiRtspThread* createWifiRtspThread();
    // The wireless camera over its command link alone, without a parent, its frames, photos and
    // errors relayed; the caller owns it. The wireless camera in use is the RTSP thread.
    virtual IWifiSocketThread* createWifiSocketThread();
    virtual QList<ICameraInfo> enumerateDevices();
    virtual bool probeRtsp();

Q_SIGNALS:
    void sgCameraFrame(QImage image);
    void sgCaptureImage(QImage image);
    void sgError(int code);
    void sgDestroy();
    void sgChangeResolution(QVariant size);
    void sgFrameLossRate(QString rate);
    void sgChangeResolutionFromOtherApp(QSize size);
    // The wireless camera reported its current control values once its link bound: parameters()
    // reads them anew.
    void sgParametersReported();

public Q_SLOTS:
    void slError(int code);
    void slFinished();

private:
    // The thread the current mode forwards to; null when it has none.
    IWifiRtspThread* wirelessThread() const;
    IOpencvThread* opencvThread() const;

    bool reopenPending = false;
    IOpencvThread* usbThread = nullptr;
    IWifiRtspThread* wifiThread = nullptr;
    CameraParameterSet parameterCache;
    QList<CameraIdPair> supportedDevices;

    IUsbVideoDevices usbDevices;
    IV4l2Devices& v4l2Devices;
    const OpencvThreadFactory opencvThreadFactory;
    const WifiThreadFactory wifiThreadFactory;
};
