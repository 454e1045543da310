#pragma once

#include "app/LogRepeatLimiter.h"
#include "camera/base/CameraParameter.h"
#include "camera/base/DocumentOutline.h"
#include "wifi/WifiControlState.h"
#include "wifi/WifiPhotoRequest.h"
#include "wifi/WifiReplyStream.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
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
// thread; what the camera's controls need of them goes, queued, to the control state in this
// object's thread. Everything else the threads share is guarded by `mutex`, which is never held
// while the stream is read or the link is driven.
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
    // The controls reach the camera once it has named the client and reported its current
    // values, or a few seconds after binding (after its defaults, when those come later) when
    // those do not come; chosen before, the last value of each is sent then, in the order of
    // choice, on top of the camera's values. Current values that come after that are given the
    // choices again on top.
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
    // Steps the lamps through their five states; the new state, or -1 while no link is bound.
    // Requests that had not left when their link ended go out again on the next binding.
    virtual int switchLamp();
    // Asks the camera for a photo, which arrives as sgCaptureImage (null when given up): exactly
    // one of the two for each request taken. False while one is pending or until the camera has
    // named the client. Only a picture read on the connection the request went out on, while it is
    // still awaited, answers it; one that answers nothing is dropped. The time-out bounds the
    // camera's answer beginning: a request not answered by then takes its connection with it, so
    // that its picture cannot come later and stand for another, and the link is made anew; a
    // picture announced by then is read to the read's own bounds. A picture that does not come
    // whole, or does not decode, is asked for again once for the press, while its wait runs, with
    // a wait of its own: on the same link, or on the next when the read took the connection.
    virtual bool takePicture(int effect);
    // A photo asked for is still on its way.
    virtual bool isPhotoPending();

    // 0 when the stream and its video decoder are open, -1 otherwise.
    virtual int openRtsp();
    // Makes the conversion to BGRA for frames of that size.
    virtual void allocFrameBuffers(const int& width, const int& height);
    // Opens the stream anew after an outage.
    virtual bool reopenRtsp();
    // Replaces the command link by a new one to the camera and starts the binding; in this
    // object's thread, which alone makes and ends links. A link that cannot connect, is closed or
    // given up before it has answered a request, or gets no client id within the binding wait, is
    // made again after a pause that doubles from 1 s up to 10 s, until one answers or this thread
    // is deleted; one that has answered is made again at once.
    virtual void connectTcp();
    // Client id, the header of `type` (1..10) and, for types 2, 3, 5 and 7, the payload bytes.
    virtual QByteArray buildCommand(int type, const QVariant& payload);
    // Takes the bytes of one read of the link, which may hold any part of any number of replies;
    // returns them unchanged.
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
    // How long after binding the controls wait for the camera's current values (3 s).
    void setCurrentValuesWait(int msecs);
    // How long a connection waits for the camera's client id before it is closed (5 s).
    void setBindingWait(int msecs);

signals:
    void sgError(int code);
    void sgCameraFrame(QImage image);
    void sgCaptureImage(QImage image);
    // Declared for the link set-up; nothing emits it.
    void sgTcpDisconnect();
    void sgChangeResolutionFromOtherApp(QSize size);
    // parameters() holds what the camera reported: its defaults, then its current values, with
    // the user's choices on top.
    void sgParametersReported();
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
    // Each of the link `link`, whose parse is running: what it reports once released counts for
    // nothing.
    void bindClient(const QByteArray& id, ITcpSocket* link);
    void handleReply(const QByteArray& reply, ITcpSocket* link);
    // A whole reply other than a picture came on `link`, numbered `number`: a photo that took its
    // first bytes for its answer is asked still, or given up when its wait passed meanwhile.
    void answerNotBegun(int number, ITcpSocket* link);
    void logDropped(const QByteArray& bytes);
    void handleEncoderReply(const QByteArray& reply);
    void handleQualityReply(const QByteArray& reply);
    // Reads the picture on `link`; false when the read took the connection with it.
    bool handlePictureReply(const WifiReplyStream::Piece& reply, ITcpSocket* link);
    // In this object's thread: the picture read on the link numbered `link` is the photo if that
    // photo is still awaited there.
    void deliverPicture(int link, const QImage& shot, qint64 size);
    void dropPicture(qint64 size);
    void photoDamaged(int link);
    void photoGivenUp(const QString& why);
    void handleNotice(const QByteArray& reply);
    void logInvalidPacket(const QString& reason, const QByteArray& field, const QByteArray& packet);
    void reportResolution(const QSize& size, bool fromNotice, int link);
    // Sends on the link numbered `link` only while it is the bound one; the request's place on
    // that link, 0 when it was not sent.
    quint64 sendOnBoundLink(int link, int type, const QByteArray& payload);
    // How many requests the link numbered `link` has written whole; 0 once it is gone.
    quint64 writtenOn(int link);
    // The number of the link whose replies are parsed now.
    int currentLinkNumber();
    // The link numbered `link` is the current one and not released: its reports count.
    bool linkStands(int link);
    // The camera has named the client on the current link.
    bool isBound();
    void photoTimedOut();
    // The photo asked on the link numbered `link` got no answer within its wait: told, and the
    // connection goes with the request.
    void photoUnanswered(int link);
    // The current link has answered a request: the next outage starts from the shortest pause.
    void noteAnswered(ITcpSocket* link);
    // The current link closed or was given up: a new one at once when it had answered a request,
    // else after the pause.
    void replaceLostLink();
    void sendLamp(int state);
    // The link's steps in this object's thread, each for the link numbered `link`.
    void awaitBinding(int link);
    void bindingDone(int link);
    void linkTimedOut();
    // The reports of the link numbered `link`, dropped when it is no longer the current one.
    void linkClosed(int link);
    void connectFailed(int link, const QString& reason);
    // Closes the link's connection and ends its thread; what it never wrote is held for the next.
    void releaseLink();
    void scheduleReconnect();
    // Runs `event` in this object's thread, where `controls` lives too: at once there, queued from
    // the link thread.
    template<typename Event> void inOwnThread(Event event);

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
    // The photo asked for, under `mutex`.
    WifiPhotoRequest photo;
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
    // Changed only in this object's thread; read elsewhere under `mutex`.
    ITcpSocket* socket = nullptr;
    // Counts the links made; the control state tells them apart by it.
    int linkNumber = 0;
    // The current link has answered a request since it bound.
    bool linkAnswered = false;
    // The last lamp request's link and place on it, to tell whether it left before its link
    // ended; lampOwed: it did not, and goes again at the next binding.
    int lampLink = 0;
    quint64 lampSent = 0;
    bool lampOwed = false;
    DocumentOutline outline;
    QList<QSizeF> supportedSizes;
    // The camera's records and the user's choices; lives and is driven in this object's thread.
    WifiControlState* controls = nullptr;
    int videoFilter = 1;
    int wifiMode = 0;
    int lampState = 0;
    // The wait for the camera's answer to a photo request, in this object's thread.
    QTimer* photoTimer = nullptr;
    int photoTimeout = 10000;
    // The link's one wait in this object's thread: the pause before a new link, then the wait of
    // the link numbered `bindingLink` for its client id. The connect wait is the link's own.
    QTimer* linkTimer = nullptr;
    int bindingLink = 0;
    int bindingWait = 5000;
    int firstReconnectPause = 1000;
    int longestReconnectPause = 10000;
    int reconnectPause = 1000;
    int loggedReconnectPause = 0;
    // Why the last link could not connect or bind; empty once one binds.
    QString lastConnectFailure;
    // The link thread's reading of its connection; made anew, with no link thread running, for each.
    WifiReplyStream replies;
    // Invalid packets are logged at most once a second, with the count of those not logged.
    LogRepeatLimiter invalidPacketLog;
    QElapsedTimer invalidPacketClock;
};
