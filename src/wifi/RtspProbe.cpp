/*
 * Tests whether an RTSP URL opens with FFmpeg's avformat. A per-socket timeout and an interrupt
 * callback on an elapsed-time deadline bound the attempt. The file also strips credentials from
 * URLs before they are logged.
 */
#include "wifi/RtspProbe.h"

#include <QByteArray>
#include <QElapsedTimer>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

struct ProbeDeadline
{
    QElapsedTimer clock;
    qint64 limitMs;
};

int probeInterrupted(void* opaque)
{
    const ProbeDeadline* deadline = static_cast<const ProbeDeadline*>(opaque);
    // FFmpeg polls this during blocking I/O; returning 1 aborts the open once the deadline has
    // passed.
    return deadline->clock.elapsed() > deadline->limitMs ? 1 : 0;
}

} // namespace

bool rtspStreamOpens(const QString& url, qint64 socketTimeoutUs, int deadlineMs)
{
    // Paired with avformat_network_deinit on every return path.
    avformat_network_init();
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        avformat_network_deinit();
        return false;
    }
    ProbeDeadline deadline;
    deadline.limitMs = deadlineMs;
    deadline.clock.start();
    context->interrupt_callback.callback = probeInterrupted;
    context->interrupt_callback.opaque = &deadline;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "udp", 0);
    av_dict_set(&options, "timeout", QByteArray::number(socketTimeoutUs).constData(), 0);
    av_dict_set(&options, "max_delay", "100", 0);
    av_dict_set(&options, "protocol_whitelist", "rtsp,rtp,udp,tcp", 0);

    const QByteArray address = url.toLatin1();
    // Frees the context itself when it fails.
    const bool opened = avformat_open_input(&context, address.constData(), nullptr, &options) == 0;
    // Entries the demuxer did not consume remain in the dictionary and are freed here.
    av_dict_free(&options);
    if (opened)
        avformat_close_input(&context);
    avformat_network_deinit();
    return opened;
}

QString urlWithoutCredentials(const QString& url)
{
    const int scheme = url.indexOf(QLatin1String("://"));
    const int authority = scheme < 0 ? 0 : scheme + 3;
    // The last at-sign: a password may hold one, and whatever precedes it may be secret.
    const int at = url.lastIndexOf(QLatin1Char('@'));
    // No at-sign (at is -1), or one before the authority, leaves the URL as it is.
    if (at < authority)
        return url;
    return url.left(authority) + url.mid(at + 1);
}
