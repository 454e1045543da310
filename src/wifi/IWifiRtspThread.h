#pragma once

#include "camera/CameraParameter.h"
#include "wifi/WifiEncodeState.h"
#include "wifi/WifiQualityState.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThread>
#include <QVariant>

#include <opencv2/core.hpp>

class ITcpSocket;

// The wireless camera: its command link and the protocol spoken over it. Replies are parsed in
// the link thread; everything they share with the caller's thread is guarded by `mutex`, which
// is never held while the link is driven.
class IWifiRtspThread : public QThread
{
    Q_OBJECT
public:
    explicit IWifiRtspThread(QObject* parent = nullptr);
    ~IWifiRtspThread() override;

    // Replaces the command link by a new one to the camera and starts the binding.
    virtual void connectTcp();
    // Client id, the header of `type` (1..10) and, for types 2, 3, 5 and 7, the payload bytes.
    virtual QByteArray buildCommand(int type, const QVariant& payload);
    // Handles one packet as the link delivered it; returns it unchanged.
    virtual QByteArray parseReply(QByteArray packet);
    virtual QByteArray sizeToResolutionIndex(const QVariant& size);
    virtual QVariant resolutionIndexToSize(const QByteArray& index);
    // The picture after `effect` (ImageEffect), owning its pixels; null for an unknown effect.
    virtual QImage convertImage(int effect, cv::Mat& picture);
    // Reads the bytes as one unsigned number; little-endian reverses `bytes` in place. 0 when
    // empty or above the largest int.
    static int bytesToInt(QByteArray& bytes, bool bigEndian);

signals:
    void sgCaptureImage(QImage image);
    // Declared for the link set-up; nothing emits it.
    void sgTcpDisconnect();
    void sgChangeResolutionFromOtherApp(QSize size);

public slots:
    void slTcpError(QString message);
    virtual void slTcpDisconnect();
    void slTcpReceivePacket(QByteArray packet);

protected:
    // The command link connectTcp makes; tests put a link without a socket in its place.
    virtual ITcpSocket* createLink();

private:
    void bindClient(const QByteArray& packet);
    int handleReply(const QByteArray& reply, const QByteArray& boundId);
    bool startsReply(const QByteArray& bytes, const QByteArray& boundId) const;
    void handleEncoderReply(const QByteArray& reply);
    void handleQualityReply(const QByteArray& reply);
    void handlePictureReply(const QByteArray& reply);
    void handleNotice(const QByteArray& reply);
    void reportResolution(const QSize& size, bool fromNotice);
    void sendToLink(const QByteArray& packet);

    QMutex mutex;
    int photoEffect;
    bool photoPending = false;
    bool awaitingClientId = false;
    QByteArray clientId;
    ITcpSocket* socket = nullptr;
    QVariant resolutionValue;
    CameraParameterSet parameterSet;
    QList<QSizeF> supportedSizes;
    WifiEncodeState encodeState;
    WifiQualityState qualityState;
};
