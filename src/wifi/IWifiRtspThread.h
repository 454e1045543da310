#pragma once

#include "app/LogRepeatLimiter.h"
#include "camera/base/CameraParameter.h"
#include "camera/base/DocumentOutline.h"
#include "wifi/WifiEncodeState.h"
#include "wifi/WifiQualityState.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThread>
#include <QVariant>

#include <opencv2/core.hpp>

#include <atomic>

class ITcpSocket;
class QTimer;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// The wireless camera: its live picture, read from the camera's RTSP stream and decoded in this
// thread, and its command link with the protocol spoken over it. Replies are parsed in the link
// thread; everything the threads share is guarded by `mutex`, which is never held while the
// stream is read or the link is driven.
class IWifiRtspThread : public QThread
{
    Q_OBJECT
public:
    explicit IWifiRtspThread(QObject* parent = nullptr);
    // Ends the stream and the link; returns within a moment even when the camera stalls.
    ~IWifiRtspThread() override;

    void run() override;
    virtual QString rtspUrl();
    virtual void setRtspUrl(const QString& url);
    // Starts reading the stream and the periodic flush of the demuxer's buffered data.
    virtual void start();
    // The latest frame with `effect` (ImageEffect) applied; null before the first frame.
    virtual QImage image(int effect);
    virtual QVariant contrast();
    virtual QVariant saturation();
    virtual QVariant brightness();
    virtual QVariant resolution();
    virtual DocumentOutline documentOutline();
    virtual CameraParameterSet parameters();
    virtual QList<QSizeF> supportedResolutions();
    virtual void setVideoFilter(int filter);
    virtual void setWifiMode(int mode);
    // Steps through the modes 0, 1, 2.
    virtual void nextWifiMode();
    virtual void setPreviewEnabled(const bool& enabled);
    virtual void setOutlineDetection(const bool& enabled);
    // The controls reach the camera at once while the link is bound. Chosen while it is not, the
    // last value of each is sent, in the order of choice, once the camera has named the client
    // and reported its current values, or a few seconds after binding when those do not come.
    virtual void setContrast(const QVariant& value);
    virtual void setSaturation(const QVariant& value);
    virtual void setBrightness(const QVariant& value);
    // -999 asks for automatic focus.
    virtual void setFocus(const QVariant& value);
    // -999 is ignored.
    virtual void setExposure(const QVariant& value);
    // The first size (the facade's, at opening) is kept even unbound, for the encoder record, and
    // never sent: at binding the camera's own size wins. A later size sent while unbound is
    // followed by an encoder query, so that the size the camera took is the one shown.
    virtual void setResolution(const QVariant& size);
    // Steps the lamps through their five states; the new state, or -1 without a link.
    virtual int switchLamp();
    // Asks the camera for a photo, which arrives as sgCaptureImage (null after the time-out).
    // False while one is pending or unbound.
    virtual bool takePicture(int effect);
    // A photo asked for is still on its way.
    virtual bool isPhotoPending();

    // 0 when the stream and its video decoder are open, -1 otherwise.
    virtual int openRtsp();
    // Makes the conversion to BGRA for frames of that size.
    virtual void allocFrameBuffers(const int& width, const int& height);
    // Opens the stream anew after an outage.
    virtual bool reopenRtsp();
    // Replaces the command link by a new one to the camera and starts the binding. A link that
    // cannot connect, or is closed before binding, is made again after a pause that doubles
    // from 1 s up to 10 s, until one binds or this thread is deleted.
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

    // The flush period (240 s) and the photo time-out (10 s); tests shorten them.
    void setFlushInterval(int msecs);
    void setPhotoTimeout(int msecs);
    // The first and the longest pause before a new link (1 s and 10 s); tests shorten them.
    void setReconnectPauses(int firstMs, int longestMs);

signals:
    void sgError(int code);
    void sgCameraFrame(QImage image);
    void sgCaptureImage(QImage image);
    // Declared for the link set-up; nothing emits it.
    void sgTcpDisconnect();
    void sgChangeResolutionFromOtherApp(QSize size);
    // The camera's current control values are in parameters(), with the choices held while
    // unbound on top of them. From the link thread.
    void sgCurrentValuesReported();
    // Declared for the camera facade, which relays it; nothing emits it.
    void sgFrameLossRate(QString rate);

public slots:
    // Asks for a flush of the demuxer at the next key frame.
    void slTimeOut();
    void slTcpError(QString message);
    virtual void slTcpDisconnect();
    void slTcpReceivePacket(QByteArray packet);
    void slTcpConnectFailed(QString reason);

protected:
    // The command link connectTcp makes; tests put a link without a socket in its place.
    virtual ITcpSocket* createLink();
    // The protocols the stream's address may use; tests read a file through it.
    virtual QByteArray protocolWhitelist() const;

private:
    static int interruptRequested(void* thread);
    // Hands one packet to the decoder and shows what comes out; false when the decoder refused it.
    bool decodePacket();
    void showFrame(AVFrame* decoded);
    // Converts with the matrix and range the frame is tagged with.
    void applyColourDetails(const AVFrame* decoded);
    // Releases the decoder and the input.
    void closeInput();
    void releaseStream();
    void pauseAfterFailedRead();
    void bindClient(const QByteArray& packet);
    int handleReply(const QByteArray& reply, const QByteArray& boundId);
    bool startsReply(const QByteArray& bytes, const QByteArray& boundId) const;
    void handleEncoderReply(const QByteArray& reply);
    void handleQualityReply(const QByteArray& reply);
    void handlePictureReply(const QByteArray& reply);
    void handleNotice(const QByteArray& reply);
    void logInvalidPacket(const QString& reason, const QByteArray& field, const QByteArray& packet);
    void reportResolution(const QSize& size, bool fromNotice);
    void sendToLink(const QByteArray& packet);
    bool isBound();
    void photoTimedOut();
    void scheduleReconnect();

    // The controls that are held while the link is not bound.
    enum class HeldControl { Resolution, Contrast, Saturation, Brightness, Focus, Exposure };
    static int controlBit(HeldControl control);
    void setQuality(HeldControl chosen, CameraParameter CameraParameterSet::*control,
        QByteArray WifiQualityState::*field, const QVariant& value);
    // True when the value was held to be sent once bound; false when it may go now.
    bool holdUntilBound(HeldControl control, const QVariant& value);
    void applyControl(HeldControl control, const QVariant& value);
    // Whether the camera's records make the control's request whole.
    bool recordsHold(HeldControl control, const QVariant& value) const;
    // Once the camera's records are filled; a choice whose record is still empty is dropped.
    void sendHeldControls();
    void waitForCurrentValues();
    void currentValuesLate();
    void takeCurrentValues(const WifiQualityState& received);

    QMutex mutex;
    bool previewEnabled = true;
    // Atomic as well: the stream's interrupt callback reads it while the stream is read.
    std::atomic<bool> stopRequested { false };
    bool outlineDetection = false;
    // The latest decoded frame, four channels, without the drawn outline: a matrix over the
    // pixels of `framePixels`, which owns them.
    cv::Mat frame;
    QImage framePixels;
    // The latest live picture, owned by the decoding thread.
    QImage lastImage;
    int photoEffect;
    QTimer* flushTimer = nullptr;
    int flushInterval = 240000;
    // Runs from the first failed read of an outage.
    QElapsedTimer outageClock;
    bool photoPending = false;
    bool flushRequested = false;
    int lastWidth = 0;
    int lastHeight = 0;
    // A frame was shown since the stream was opened.
    bool frameShown = false;
    int videoStreamIndex = -1;
    AVCodecContext* codecContext = nullptr;
    AVFormatContext* formatContext = nullptr;
    SwsContext* swsContext = nullptr;
    uint8_t* rgbBuffer = nullptr;
    AVFrame* rgbFrame = nullptr;
    AVFrame* decodedFrame = nullptr;
    AVPacket* packet = nullptr;
    bool awaitingClientId = false;
    QByteArray clientId;
    ITcpSocket* socket = nullptr;
    QVariant resolutionValue;
    DocumentOutline outline;
    CameraParameterSet parameterSet;
    QList<QSizeF> supportedSizes;
    WifiEncodeState encodeState;
    WifiQualityState qualityState;
    int videoFilter = 1;
    int wifiMode = 0;
    int lampState = 0;
    // Made by the first photo request, in the caller's thread.
    QTimer* photoTimer = nullptr;
    int photoTimeout = 10000;
    // Oldest choice first, one value per control.
    QList<QPair<HeldControl, QVariant>> heldControls;
    // The held controls are being sent: later choices queue behind them.
    bool sendingHeld = false;
    // Started at a binding that finds the records empty; made in the thread this object lives in.
    QTimer* heldControlsTimer = nullptr;
    // The camera's current values were taken, once for the thread's life.
    bool currentValuesTaken = false;
    // Controls sent before then (controlBit), whose values those do not replace.
    int chosenControls = 0;
    // Made by the first retry, in the thread this object lives in.
    QTimer* reconnectTimer = nullptr;
    int firstReconnectPause = 1000;
    int longestReconnectPause = 10000;
    int reconnectPause = 1000;
    int loggedReconnectPause = 0;
    // Why the last link could not connect; empty once one binds.
    QString lastConnectFailure;
    // Invalid packets are logged at most once a second, with the count of those not logged.
    LogRepeatLimiter invalidPacketLog;
    QElapsedTimer invalidPacketClock;
};
