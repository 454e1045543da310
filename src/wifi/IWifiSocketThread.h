#pragma once

#include "camera/base/CameraParameter.h"
#include "camera/base/DocumentOutline.h"
#include "wifi/WifiEncodeState.h"
#include "wifi/WifiQualityState.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QThread>
#include <QVariant>

#include <opencv2/core.hpp>

#include <functional>

class ITcpSocket;

// The wireless camera over its command link alone: it mirrors the camera's encoder and
// picture-quality settings, sets colour and resolution, asks for automatic focus and takes
// photos, which arrive as replies. It decodes no video. The link is made and started by the
// constructor; replies are parsed in the link thread, and `mutex` guards what both threads
// share without ever being held while the link is driven.
class IWifiSocketThread : public QThread
{
    Q_OBJECT
public:
    // Makes the command link; by default one to the "wifi/host" and "wifi/port" settings.
    using LinkFactory = std::function<ITcpSocket*()>;

    explicit IWifiSocketThread(QObject* parent = nullptr, LinkFactory linkFactory = LinkFactory());
    ~IWifiSocketThread() override;

    void run() override;
    virtual QString rtspUrl();
    virtual void setRtspUrl(const QString& url);
    virtual void start();
    // Null: this camera thread has no live frame.
    virtual QImage image(int effect);
    virtual QVariant contrast();
    virtual QVariant saturation();
    virtual QVariant brightness();
    virtual QVariant resolution();
    virtual DocumentOutline documentOutline();
    virtual CameraParameterSet parameters();
    virtual QList<QSizeF> supportedResolutions();
    // The controls do nothing at all until the link is bound.
    virtual void setContrast(const QVariant& value);
    virtual void setSaturation(const QVariant& value);
    virtual void setBrightness(const QVariant& value);
    // The first size is kept even unbound, for the first encoder record.
    virtual void setResolution(const QVariant& size);
    virtual void setPreviewEnabled(const bool& enabled);
    // Asks for a photo, which arrives as sgCaptureImage; a request the camera never answers
    // gives nothing.
    virtual void takePicture(int effect);
    virtual void setOutlineDetection(const bool& enabled);
    // Asks for automatic focus; the value is not used.
    virtual void setFocus(const QVariant& value);
    // Replaces the command link by a new one and waits for its binding.
    virtual void connectTcp();
    // Client id, the header of `type` (1..10) and, for types 2, 3, 5 and 7, the payload bytes.
    virtual QByteArray buildCommand(int type, const QVariant& payload);
    // Handles one packet as the link delivered it; returns it unchanged.
    virtual QByteArray parseReply(QByteArray packet);
    virtual QByteArray sizeToResolutionIndex(const QVariant& size);
    virtual QVariant resolutionIndexToSize(const QByteArray& index);
    // The picture after `effect` (ImageEffect; other numbers leave it unchanged), owning its pixels.
    virtual QImage convertImage(int effect, cv::Mat& picture);

signals:
    void sgError(int code);
    // Declared for the camera facade's connection; nothing emits it.
    void sgCameraFrame(QImage image);
    void sgCaptureImage(QImage image);

public slots:
    void slTcpError(QString message);
    void slTcpDisconnect();
    void slTcpReceivePacket(QByteArray packet);

private:
    bool isBound();
    void sendToLink(const QByteArray& packet);
    void setQuality(
        CameraParameter CameraParameterSet::*control, QByteArray WifiQualityState::*field, const QVariant& value);
    // Handles the reply at the start of `reply`; returns its length, or -1 when it takes the rest.
    int handleReply(const QByteArray& reply, const QByteArray& boundId);
    bool startsReply(const QByteArray& bytes, const QByteArray& boundId) const;
    void handleEncoderReply(const QByteArray& reply);
    void handleQualityReply(const QByteArray& reply);
    void handlePictureReply(const QByteArray& reply);

    const LinkFactory linkFactory;
    QMutex mutex;
    bool previewEnabled = true;
    bool stopRequested = false;
    bool outlineDetection = false;
    cv::Mat frame;
    int photoEffect;
    bool awaitingClientId = true;
    QByteArray clientId;
    ITcpSocket* socket = nullptr;
    QVariant resolutionValue;
    DocumentOutline outline;
    CameraParameterSet parameterSet;
    QList<QSizeF> supportedSizes;
    WifiEncodeState encodeState;
    WifiQualityState qualityState;
};
