#include "ISimulatedRtspServer.h"

#include "SimulatedPage.h"

#include <QMutexLocker>

// GLib names struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <gst/video/video-event.h>
#pragma pop_macro("signals")

#include <cstring>

namespace {

// BGRx is QImage::Format_RGB32 in memory. One pipeline for all clients, made before the first
// asks: built for each client, it could not answer its DESCRIBE until the new encoder had
// made a frame, seconds on a busy machine, longer than a client waits. A client that starts
// playing gets a key frame at once and one every second after, and the parameter sets go
// with every key frame so a client sees a change of size in the stream itself. One slice per
// frame: FFmpeg's RTSP input hands the slices of a fragmented key frame to the decoder one by
// one. One thread: frame threads would hold a dozen frames back, and a new client would wait
// that long.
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

// Set on a client's thread when it starts playing; shared, as EndFlag is.
using KeyFrameFlag = std::shared_ptr<std::atomic<bool>>;

void markKeyFrameWanted(GstRTSPClient*, GstRTSPContext*, gpointer flag)
{
    static_cast<KeyFrameFlag*>(flag)->get()->store(true);
}

void dropKeyFrameFlag(gpointer flag, GClosure*)
{
    delete static_cast<KeyFrameFlag*>(flag);
}

void watchPlayRequests(GstRTSPServer*, GstRTSPClient* client, gpointer flag)
{
    g_signal_connect_data(client, "play-request", G_CALLBACK(&markKeyFrameWanted),
        new KeyFrameFlag(*static_cast<KeyFrameFlag*>(flag)), &dropKeyFrameFlag, GConnectFlags(0));
}

} // namespace

const char* const ISimulatedRtspServer::path = "/stream/main";

ISimulatedRtspServer::ISimulatedRtspServer()
{
    gst_init(nullptr, nullptr);
}

ISimulatedRtspServer::~ISimulatedRtspServer()
{
    if (loopThread.joinable()) {
        // Clients and the sources are dropped on the loop's own thread, then the loop ends.
        g_main_context_invoke(context, &ISimulatedRtspServer::onShutdown, this);
        loopThread.join();
    }
    if (media) {
        gst_rtsp_media_unprepare(media);
        g_object_unref(media);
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
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    gst_rtsp_media_factory_add_role(factory, viewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
        GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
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
    g_signal_connect_data(server, "client-connected", G_CALLBACK(&watchPlayRequests), new KeyFrameFlag(keyFrameWanted),
        &dropKeyFrameFlag, GConnectFlags(0));

    GError* failure = nullptr;
    serverSource = gst_rtsp_server_create_source(server, nullptr, &failure);
    if (!serverSource) {
        error = QString::fromUtf8(failure ? failure->message : "cannot listen");
        g_clear_error(&failure);
        return false;
    }
    g_source_attach(serverSource, context);
    boundPort = quint16(gst_rtsp_server_get_bound_port(server));

    tickSource = g_timeout_source_new(guint(1000 / frameRate));
    g_source_set_callback(tickSource, &ISimulatedRtspServer::onTick, this, nullptr);
    g_source_attach(tickSource, context);

    loop = g_main_loop_new(context, FALSE);
    loopThread = std::thread([this]() {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
    });
    return startStream();
}

bool ISimulatedRtspServer::startStream()
{
    // The key the clients' requests find the shared stream by: the port and the path.
    const QByteArray address
        = QStringLiteral("rtsp://127.0.0.1:%1%2").arg(boundPort).arg(QLatin1String(path)).toLatin1();
    GstRTSPUrl* url = nullptr;
    if (gst_rtsp_url_parse(address.constData(), &url) != GST_RTSP_OK) {
        error = QStringLiteral("invalid stream address");
        return false;
    }
    media = gst_rtsp_media_factory_construct(factory, url);
    gst_rtsp_url_free(url);
    if (!media) {
        error = QStringLiteral("cannot make the stream");
        return false;
    }
    // The frames come from the loop's tick, which runs already; the media's bus is watched on a
    // thread of the server's pool.
    GstRTSPThreadPool* pool = gst_rtsp_server_get_thread_pool(server);
    GstRTSPThread* thread = gst_rtsp_thread_pool_get_thread(pool, GST_RTSP_THREAD_TYPE_MEDIA, nullptr);
    g_object_unref(pool);
    if (!gst_rtsp_media_prepare(media, thread)) {
        error = QStringLiteral("cannot start the stream");
        g_object_unref(media);
        media = nullptr;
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

int ISimulatedRtspServer::onTick(void* self)
{
    static_cast<ISimulatedRtspServer*>(self)->pushFrames();
    return G_SOURCE_CONTINUE;
}

int ISimulatedRtspServer::onShutdown(void* self)
{
    auto* server = static_cast<ISimulatedRtspServer*>(self);
    g_signal_handlers_disconnect_by_data(server->factory, server);
    gst_rtsp_server_client_filter(
        server->server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
    g_source_destroy(server->tickSource);
    g_source_unref(server->tickSource);
    server->tickSource = nullptr;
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
    // A client joining the running stream starts at a key frame, as it did on a stream of its own.
    const bool keyFrame = keyFrameWanted->exchange(false);
    for (Source& source : targets) {
        if (keyFrame) {
            gst_element_send_event(source.appsrc,
                gst_video_event_new_downstream_force_key_unit(
                    GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, TRUE, 0));
        }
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
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_fill(buffer, 0, page.constBits(), bytes);
        gst_app_src_push_buffer(GST_APP_SRC(source.appsrc), buffer);
        gst_object_unref(source.appsrc);
    }
}
