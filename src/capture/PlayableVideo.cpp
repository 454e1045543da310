#include "capture/PlayableVideo.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

// A picture that can be shown lies in the first packets of a file that holds one; a damaged long
// file is not read to its end, and what it holds is then not known.
constexpr int maxPacketsRead = 600;

struct InputCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

using playablevideo::Content;

// What a failure says of the file: only bytes that were read and make no video are no picture. The
// system's errors (a disk that fails, a file that cannot be opened) and anything unknown say
// nothing about it.
Content afterError(int error)
{
    switch (error) {
    case AVERROR_INVALIDDATA:
    case AVERROR_EOF:
    case AVERROR_STREAM_NOT_FOUND:
        return Content::NoPicture;
    default:
        return Content::Unknown;
    }
}

} // namespace

Content playablevideo::content(const QString& path)
{
    AVFormatContext* opened = nullptr;
    int result = avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (result < 0)
        return afterError(result);
    const std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    if ((result = avformat_find_stream_info(input.get(), nullptr)) < 0)
        return afterError(result);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0)
        return afterError(stream);
    const std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
    if (!codec)
        return Content::Unknown;
    if (avcodec_parameters_to_context(codec.get(), input->streams[stream]->codecpar) < 0
        || avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return Content::Unknown;
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return Content::Unknown;
    for (int read = 0;; ++read) {
        if (read == maxPacketsRead)
            return Content::Unknown;
        if ((result = av_read_frame(input.get(), packet.get())) < 0) {
            if (afterError(result) == Content::Unknown)
                return Content::Unknown;
            break;
        }
        const bool ours = packet->stream_index == stream;
        const int sent = ours ? avcodec_send_packet(codec.get(), packet.get()) : 0;
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue;
        if (ours && avcodec_receive_frame(codec.get(), frame.get()) == 0)
            return Content::Picture;
    }
    // The decoder may hold the last pictures back until it is told the file has ended.
    avcodec_send_packet(codec.get(), nullptr);
    return avcodec_receive_frame(codec.get(), frame.get()) == 0 ? Content::Picture : Content::NoPicture;
}
