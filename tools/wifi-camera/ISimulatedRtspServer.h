#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

struct _GMainContext;
struct _GMainLoop;
struct _GSource;
struct _GstElement;
struct _GstRTSPMedia;
struct _GstRTSPMediaFactory;
struct _GstRTSPServer;

// The wireless camera's video: a live H.264 stream of the simulated page over RTSP, served on
// 127.0.0.1 only, at "/stream/main", behind Basic authentication. The server runs its own
// GLib loop on a thread of its own, so a client blocking the caller's thread is still served.
// As a camera's encoder does, the stream runs from listen on, and every client joins it.
class ISimulatedRtspServer
{
public:
    ISimulatedRtspServer();
    ~ISimulatedRtspServer();
    ISimulatedRtspServer(const ISimulatedRtspServer&) = delete;
    ISimulatedRtspServer& operator=(const ISimulatedRtspServer&) = delete;

    static const char* const path;

    // Before listen.
    void setCredentials(const QString& user, const QString& password);
    void setFrameRate(int framesPerSecond);

    // Port 0 picks a free port. Returns once the encoder has made its first frame.
    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

    // The size of the frames from now on, for every client; the encoder starts anew at it.
    void setFrameSize(const QSize& size);
    QSize frameSize() const;

private:
    struct Source
    {
        _GstElement* appsrc = nullptr;
        // Set on GStreamer's threads when the media ends; shared, since that may be after this
        // object is gone.
        std::shared_ptr<std::atomic<bool>> ended;
        QSize size;
    };

    static void onMediaConfigure(_GstRTSPMediaFactory* factory, _GstRTSPMedia* media, void* self);
    static int onTick(void* self);
    static int onShutdown(void* self);
    void pushFrames();
    // Makes the stream and waits until its first frame is encoded.
    bool startStream();

    QString user = QStringLiteral("qzfwu");
    QString password = QStringLiteral("qzfwu");
    int frameRate = 10;
    QString error;
    quint16 boundPort = 0;

    _GMainContext* context = nullptr;
    _GMainLoop* loop = nullptr;
    _GstRTSPServer* server = nullptr;
    _GstRTSPMediaFactory* factory = nullptr;
    // The shared stream, kept prepared while this object lives.
    _GstRTSPMedia* media = nullptr;
    _GSource* serverSource = nullptr;
    _GSource* tickSource = nullptr;
    std::thread loopThread;

    mutable QMutex mutex;
    QSize size = QSize(640, 480);
    QList<Source> sources;
    int tick = 0;
    // A client started playing: the next frame is a key frame.
    std::shared_ptr<std::atomic<bool>> keyFrameWanted = std::make_shared<std::atomic<bool>>(false);
};
