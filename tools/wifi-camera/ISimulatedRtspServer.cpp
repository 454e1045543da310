#include "ISimulatedRtspServer.h"

#include "SimulatedPage.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

// GLib names struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#pragma pop_macro("signals")

#include <cstring>

namespace {

// BGRx is QImage::Format_RGB32 in memory. One pipeline serves every client; a key frame every
// second lets a new client start quickly, and the parameter sets go with every key frame so a
// client sees a change of size in the stream itself. One slice per frame: FFmpeg's RTSP input
// hands the slices of a fragmented key frame to the decoder one by one. One thread: frame
// threads would hold a dozen frames back, and a new client would wait that long.
const char* const pipeline
    = "( appsrc name=src is-live=true do-timestamp=true format=time max-buffers=3 "
      "leaky-type=downstream ! videoconvert ! video/x-raw,format=I420 ! "
      "x264enc tune=zerolatency sliced-threads=false threads=1 speed-preset=ultrafast key-int-max=%1 bitrate=2000 ! "
      "video/x-h264,profile=constrained-baseline ! "
      "rtph264pay name=pay0 pt=96 config-interval=-1 )";

const char* const viewerRole = "viewer";

using EndFlag = std::shared_ptr<std::atomic<bool>>;

void markEnded(GstRTSPMedia*, gpointer flag)
{
    static_cast<EndFlag*>(flag)->get()->store(true);
}

// Runs when the media is finalised too, which may come without "unprepared".
void dropEndFlag(gpointer flag, GClosure*)
{
    static_cast<EndFlag*>(flag)->get()->store(true);
    delete static_cast<EndFlag*>(flag);
}

} // namespace

const char* const ISimulatedRtspServer::path = "/stream/main";

ISimulatedRtspServer::ISimulatedRtspServer()
{
    gst_init(nullptr, nullptr);
}

ISimulatedRtspServer::~ISimulatedRtspServer()
{
    if (tickThread.joinable()) {
        {
            QMutexLocker locker(&mutex);
            ticking = false;
        }
        tickWake.wakeAll();
        tickThread.join();
    }
    if (loopThread.joinable()) {
        // Clients and the sources are dropped on the loop's own thread, then the loop ends.
        g_main_context_invoke(context, &ISimulatedRtspServer::onShutdown, this);
        loopThread.join();
    }
    for (const Source& source : qAsConst(sources))
        gst_object_unref(source.appsrc);
    sources.clear();
    if (server)
        g_object_unref(server);
    if (loop)
        g_main_loop_unref(loop);
    if (context)
        g_main_context_unref(context);
}

void ISimulatedRtspServer::setCredentials(const QString& user, const QString& password)
{
    this->user = user;
    this->password = password;
}

void ISimulatedRtspServer::setFrameRate(int framesPerSecond)
{
    frameRate = qBound(1, framesPerSecond, 60);
}

bool ISimulatedRtspServer::listen(quint16 port)
{
    if (server) {
        error = QStringLiteral("already listening");
        return false;
    }
    context = g_main_context_new();
    server = gst_rtsp_server_new();
    // Loopback only: the simulator must never be reachable from another machine.
    gst_rtsp_server_set_address(server, "127.0.0.1");
    gst_rtsp_server_set_service(server, QByteArray::number(port).constData());

    factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, QString::fromLatin1(pipeline).arg(frameRate).toLatin1().constData());
    gst_rtsp_media_factory_add_role(factory, viewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
        GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    // Like a camera's, the stream runs from the start: a client's DESCRIBE is answered from it at
    // once, where a pipeline made for the request must first encode a frame, which takes seconds
    // on a busy machine.
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    g_signal_connect(factory, "media-configure", G_CALLBACK(&ISimulatedRtspServer::onMediaConfigure), this);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    gst_rtsp_mount_points_add_factory(mounts, path, factory);
    g_object_unref(mounts);

    GstRTSPAuth* auth = gst_rtsp_auth_new();
    GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, viewerRole, nullptr);
    gchar* basic = gst_rtsp_auth_make_basic(user.toUtf8().constData(), password.toUtf8().constData());
    gst_rtsp_auth_add_basic(auth, basic, token);
    g_free(basic);
    gst_rtsp_token_unref(token);
    gst_rtsp_server_set_auth(server, auth);
    g_object_unref(auth);

    GError* failure = nullptr;
    serverSource = gst_rtsp_server_create_source(server, nullptr, &failure);
    if (!serverSource) {
        error = QString::fromUtf8(failure ? failure->message : "cannot listen");
        g_clear_error(&failure);
        return false;
    }
    g_source_attach(serverSource, context);
    boundPort = quint16(gst_rtsp_server_get_bound_port(server));

    ticking = true;
    tickThread = std::thread([this]() { runTicks(); });

    // The shared media clients will find, made for the address they ask for.
    const QByteArray address = "rtsp://127.0.0.1:" + QByteArray::number(boundPort) + path;
    GstRTSPUrl* url = nullptr;
    if (gst_rtsp_url_parse(address.constData(), &url) == GST_RTSP_OK) {
        liveMedia = gst_rtsp_media_factory_construct(factory, url);
        gst_rtsp_url_free(url);
    }

    loop = g_main_loop_new(context, FALSE);
    loopThread = std::thread([this]() {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
    });

    // Waits for the first frame. Held until the end, so the stream outlives its clients.
    GstRTSPThreadPool* pool = gst_rtsp_server_get_thread_pool(server);
    GstRTSPContext request {};
    GstRTSPThread* mediaThread
        = liveMedia ? gst_rtsp_thread_pool_get_thread(pool, GST_RTSP_THREAD_TYPE_MEDIA, &request) : nullptr;
    g_object_unref(pool);
    if (!mediaThread || !gst_rtsp_media_prepare(liveMedia, mediaThread)) {
        error = QStringLiteral("cannot start the stream");
        return false;
    }
    return true;
}

quint16 ISimulatedRtspServer::port() const
{
    return boundPort;
}

QString ISimulatedRtspServer::errorString() const
{
    return error;
}

void ISimulatedRtspServer::setFrameSize(const QSize& size)
{
    QMutexLocker locker(&mutex);
    this->size = size;
}

QSize ISimulatedRtspServer::frameSize() const
{
    QMutexLocker locker(&mutex);
    return size;
}

int ISimulatedRtspServer::streamCount() const
{
    QMutexLocker locker(&mutex);
    return sources.size();
}

void ISimulatedRtspServer::onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, void* self)
{
    auto* server = static_cast<ISimulatedRtspServer*>(self);
    GstElement* bin = gst_rtsp_media_get_element(media);
    Source source;
    source.appsrc = gst_bin_get_by_name_recurse_up(GST_BIN(bin), "src");
    gst_object_unref(bin);
    if (!source.appsrc)
        return;
    source.ended = std::make_shared<std::atomic<bool>>(false);
    g_signal_connect_data(
        media, "unprepared", G_CALLBACK(&markEnded), new EndFlag(source.ended), &dropEndFlag, GConnectFlags(0));
    QMutexLocker locker(&server->mutex);
    server->sources.append(source);
}

// Frames are made on a thread of their own: on a busy machine one can take seconds, and the
// server's loop must answer clients meanwhile, as a camera does.
void ISimulatedRtspServer::runTicks()
{
    const int interval = 1000 / frameRate;
    QMutexLocker locker(&mutex);
    while (ticking) {
        const QDeadlineTimer next(interval);
        locker.unlock();
        pushFrames();
        locker.relock();
        while (ticking && !next.hasExpired())
            tickWake.wait(&mutex, next);
    }
}

int ISimulatedRtspServer::onShutdown(void* self)
{
    auto* server = static_cast<ISimulatedRtspServer*>(self);
    g_signal_handlers_disconnect_by_data(server->factory, server);
    gst_rtsp_server_client_filter(
        server->server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
    if (server->liveMedia) {
        gst_rtsp_media_unprepare(server->liveMedia);
        g_object_unref(server->liveMedia);
        server->liveMedia = nullptr;
    }
    g_source_destroy(server->serverSource);
    g_source_unref(server->serverSource);
    server->serverSource = nullptr;
    g_main_loop_quit(server->loop);
    return G_SOURCE_REMOVE;
}

void ISimulatedRtspServer::pushFrames()
{
    QSize current;
    QList<Source> targets;
    {
        QMutexLocker locker(&mutex);
        current = size;
        for (int i = sources.size() - 1; i >= 0; --i) {
            if (sources.at(i).ended->load()) {
                gst_object_unref(sources.at(i).appsrc);
                sources.removeAt(i);
            }
        }
        for (Source& source : sources) {
            gst_object_ref(source.appsrc);
            targets.append(source);
        }
        ++tick;
    }
    if (targets.isEmpty())
        return;

    const QImage page = simulatedPage(current, tick);
    const gsize bytes = gsize(page.sizeInBytes());
    for (Source& source : targets) {
        if (source.size != current) {
            GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                current.width(), "height", G_TYPE_INT, current.height(), "framerate", GST_TYPE_FRACTION, frameRate, 1,
                nullptr);
            gst_app_src_set_caps(GST_APP_SRC(source.appsrc), caps);
            gst_caps_unref(caps);
            QMutexLocker locker(&mutex);
            for (Source& kept : sources) {
                if (kept.appsrc == source.appsrc)
                    kept.size = current;
            }
        }
        // The buffer holds the picture's pixels: the frame is not copied once more.
        auto* pixels = new QImage(page);
        GstBuffer* buffer
            = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<uchar*>(pixels->constBits()), bytes, 0,
                bytes, pixels, [](gpointer image) { delete static_cast<QImage*>(image); });
        gst_app_src_push_buffer(GST_APP_SRC(source.appsrc), buffer);
        gst_object_unref(source.appsrc);
    }
}
