#include "capture/ICAVOutputStream.h"

#include "capture/PictureSchedule.h"
#include "capture/SoundFrames.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

const AVRational kMicroseconds { 1, 1000000 };
// How late sound may come: the sound server hands it over in lumps of up to two seconds, and on a
// busy machine two of them at once.
const qint64 kLongestSoundDelayUs = 4000000;

bool isFragmentable(const AVOutputFormat* format)
{
    const QByteArray name(format->name);
    return name == "mp4" || name == "mov";
}

} // namespace

ICAVOutputStream::ICAVOutputStream(QObject* parent)
    : QObject(parent)
{
}

ICAVOutputStream::~ICAVOutputStream()
{
    // A file opened but never encoded is still closed properly.
    if (m_bOpen)
        closeOutputStream();
}

void ICAVOutputStream::setVideoParameters(
    int codecId, int fps, int bitRate, int gopSize, int width, int height, int pixFmt)
{
    m_videoCodecId = codecId;
    m_frameRate = fps;
    m_videoBitRate = bitRate;
    m_gopSize = gopSize;
    m_width = width;
    m_height = height;
    m_pixFmt = pixFmt;
}

void ICAVOutputStream::setAudioParameters(int codecId, int sampleRate, int channels, int bitRate)
{
    m_audioCodecId = codecId;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_audioBitRate = bitRate;
}

bool ICAVOutputStream::openOutputStream(const QString& file)
{
    if (m_bOpen) {
        qDebug() << "output stream still open, refused:" << m_fileName;
        return false;
    }
    m_fileName = file;
    m_bStopRequested = false;
    m_bWriteFailed = false;
    m_bHeaderWritten = false;
    m_droppedPictures = 0;
    m_audioFrameCounter = 0;
    m_lastVideoPts = m_lastAudioPts = 0;
    m_bVideoWritten = false;
    m_bAudioWritten = false;
    m_bVideoSent = false;

    const QByteArray path = file.toUtf8();
    if (avformat_alloc_output_context2(&m_pOutputFormatCtx, nullptr, nullptr, path.constData()) < 0
        || !m_pOutputFormatCtx) {
        qDebug() << "no container for the file name" << file;
        m_pOutputFormatCtx = nullptr;
        return false;
    }
    if ((m_videoCodecId && !openVideo()) || (m_audioCodecId && !openAudio())) {
        releaseAll();
        return false;
    }
    if (!m_audioCodecId)
        m_bHasAudio = false;

    const QByteArray url = QByteArrayLiteral("file:") + path;
    if (!(m_pOutputFormatCtx->oformat->flags & AVFMT_NOFILE)
        && avio_open(&m_pOutputFormatCtx->pb, url.constData(), AVIO_FLAG_READ_WRITE) < 0) {
        qDebug() << "Failed to open output file! (输出文件打开失败！)\n";
        releaseAll();
        return false;
    }
    // Every packet reaches the file at once, so a killed recorder leaves what it had.
    m_pOutputFormatCtx->flush_packets = 1;
    av_dump_format(m_pOutputFormatCtx, 0, path.constData(), 1);

    AVDictionary* options = nullptr;
    if (isFragmentable(m_pOutputFormatCtx->oformat)) {
        // Cut into fragments of about a second: a recorder killed before its trailer loses only
        // the open fragment.
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        av_dict_set(&options, "frag_duration", "1000000", 0);
    }
    const int header = avformat_write_header(m_pOutputFormatCtx, &options);
    av_dict_free(&options);
    if (header < 0) {
        qDebug() << "Failed to write the output header, error" << header;
        releaseAll();
        return false;
    }
    m_bHeaderWritten = true;
    m_bWaitFirstVideo = true;
    m_bOpen = true;
    m_bAccepting = true;
    return true;
}

bool ICAVOutputStream::openVideo()
{
    m_pVideoCodec = avcodec_find_encoder(static_cast<AVCodecID>(m_videoCodecId));
    if (!m_pVideoCodec) {
        qDebug() << "Can not find output video encoder! (没有找到合适的编码器！)\n";
        return false;
    }
    m_pVideoCodecCtx = avcodec_alloc_context3(m_pVideoCodec);
    if (!m_pVideoCodecCtx)
        return false;
    m_pVideoCodecCtx->pix_fmt = static_cast<AVPixelFormat>(m_pixFmt);
    m_pVideoCodecCtx->width = m_width;
    m_pVideoCodecCtx->height = m_height;
    m_pVideoCodecCtx->time_base = AVRational { 1, m_frameRate };
    m_pVideoCodecCtx->framerate = AVRational { m_frameRate, 1 };
    m_pVideoCodecCtx->bit_rate = m_videoBitRate;
    m_pVideoCodecCtx->gop_size = m_gopSize;
    // A thread per core, as the ffmpeg program chooses: the library's default of one thread
    // cannot encode full-screen pictures at 25 a second.
    m_pVideoCodecCtx->thread_count = 0;
    if (m_pOutputFormatCtx->oformat->flags & AVFMT_GLOBALHEADER)
        m_pVideoCodecCtx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    if (m_videoCodecId == AV_CODEC_ID_H264) {
        m_pVideoCodecCtx->qmin = 10;
        m_pVideoCodecCtx->qmax = 51;
        m_pVideoCodecCtx->max_b_frames = 0;
        m_pVideoCodecCtx->keyint_min = 25;
        m_pVideoCodecCtx->b_quant_factor = 1.0f;
        m_pVideoCodecCtx->refs = 3;
        m_pVideoCodecCtx->me_subpel_quality = 7;
        m_pVideoCodecCtx->trellis = 1;
        av_dict_set(&options, "preset", "superfast", 0);
        av_dict_set(&options, "tune", "zerolatency", 0);
        av_dict_set(&options, "profile", "main", 0);
        av_dict_set(&options, "weightp", "2", 0);
        av_dict_set(&options, "mixed-refs", "1", 0);
    }
    const int opened = avcodec_open2(m_pVideoCodecCtx, m_pVideoCodec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        qDebug() << "Failed to open output video encoder! (编码器打开失败！)\n";
        return false;
    }
    m_pVideoStream = avformat_new_stream(m_pOutputFormatCtx, nullptr);
    if (!m_pVideoStream)
        return false;
    m_pVideoStream->time_base = m_pVideoCodecCtx->time_base;
    if (avcodec_parameters_from_context(m_pVideoStream->codecpar, m_pVideoCodecCtx) < 0)
        return false;

    m_videoStreamIndex = m_pVideoStream->index;
    // About a second: a full queue holds the capture back, so a longer one would only cost
    // memory (full-screen pictures take 3 MB each).
    m_maxQueuedPictures = std::clamp(m_frameRate, 10, 30);
    return true;
}

bool ICAVOutputStream::openAudio()
{
    m_pAudioCodec = avcodec_find_encoder(static_cast<AVCodecID>(m_audioCodecId));
    if (!m_pAudioCodec) {
        qDebug() << "Can not find output audio encoder! (没有找到合适的编码器！)\n";
        return false;
    }
    m_pAudioCodecCtx = avcodec_alloc_context3(m_pAudioCodec);
    if (!m_pAudioCodecCtx)
        return false;
    av_channel_layout_default(&m_pAudioCodecCtx->ch_layout, m_channels);
    m_pAudioCodecCtx->sample_rate = m_sampleRate;
    m_pAudioCodecCtx->sample_fmt = m_pAudioCodec->sample_fmts ? m_pAudioCodec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    m_pAudioCodecCtx->time_base = AVRational { 1, m_sampleRate };
    m_pAudioCodecCtx->codec_type = AVMEDIA_TYPE_AUDIO;
    m_pAudioCodecCtx->bit_rate = m_audioBitRate;
    if (m_audioCodecId == AV_CODEC_ID_AAC)
        m_pAudioCodecCtx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (m_pOutputFormatCtx->oformat->flags & AVFMT_GLOBALHEADER)
        m_pAudioCodecCtx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_pAudioCodecCtx, m_pAudioCodec, nullptr) < 0) {
        qDebug() << "Failed to open ouput audio encoder! (编码器打开失败！)\n";
        return false;
    }
    m_pAudioStream = avformat_new_stream(m_pOutputFormatCtx, nullptr);
    if (!m_pAudioStream)
        return false;
    m_pAudioStream->time_base = AVRational { 1, m_sampleRate };
    if (avcodec_parameters_from_context(m_pAudioStream->codecpar, m_pAudioCodecCtx) < 0)
        return false;
    m_audioFrameSize = m_pAudioCodecCtx->frame_size > 0 ? m_pAudioCodecCtx->frame_size : 1024;
    // Sound waits for the encoder to reach its time: for the pictures before it, which may trail
    // the clock by the picture queue, the longest wait for room in it and the capture's lag, and
    // for the encoder to take all of a late lump. Seconds of sound take a few hundred kilobytes.
    const qint64 longestWaitUs = qint64(m_maxQueuedPictures) * 1000000 / std::max(m_frameRate, 1)
        + qint64(m_longestQueueWaitMs) * 1000 + PictureSchedule::longestLagUs + kLongestSoundDelayUs;
    const int capacity = int(av_rescale(longestWaitUs, m_sampleRate, 1000000));
    if (!m_soundQueue.open(m_pAudioCodecCtx->sample_fmt, m_channels, std::max(capacity, 2 * m_audioFrameSize)))
        return false;
    m_audioStreamIndex = m_pAudioStream->index;
    m_bHasAudio = true;
    return true;
}

void ICAVOutputStream::wakeEncoder()
{
    QMutexLocker locker(&m_waitMutex);
    ++m_inputSerial;
    m_inputArrived.wakeAll();
}

void ICAVOutputStream::writeVideoFrame(AVFrame* frame, qlonglong timestamp)
{
    if (!frame)
        return;
    {
        QMutexLocker locker(&m_videoMutex);
        if (!m_bAccepting)
            return;
        m_bWaitFirstVideo = false;
        // A full queue holds the capture thread back instead of dropping: the grabber keeps its
        // schedule and hands over the pictures it owes once the encoder catches up. A dropped
        // picture would make the next one differ more, the encoder would spend a costly key
        // picture on it and fall further behind.
        QDeadlineTimer deadline(m_longestQueueWaitMs);
        while (m_bAccepting && m_videoQueue.size() >= m_maxQueuedPictures && !deadline.hasExpired())
            m_queueFreed.wait(&m_videoMutex, deadline);
        if (!m_bAccepting)
            return;
        if (m_videoQueue.size() >= m_maxQueuedPictures) {
            // The encoder has not taken a picture for that long: drop rather than hold the
            // capture thread without end.
            if (m_droppedPictures++ == 0)
                qDebug() << "video queue full for" << m_longestQueueWaitMs << "ms, dropping pictures";
            return;
        }
    }
    // Converted here, on the capture thread, so that conversion and encoding run side by side.
    VideoFrameEntry entry;
    entry.timestamp = timestamp;
    {
        QMutexLocker locker(&m_scaleMutex);
        if (!m_bAccepting)
            return;
        entry.frame = av_frame_alloc();
        if (entry.frame) {
            entry.frame->format = m_pixFmt;
            entry.frame->width = m_width;
            entry.frame->height = m_height;
            if (av_frame_get_buffer(entry.frame, 0) < 0 || !makeScaler(frame)
                || sws_scale_frame(m_pSwsCtx, entry.frame, frame) < 0) {
                qDebug() << "picture conversion failed";
                av_frame_free(&entry.frame);
            }
        }
    }
    {
        QMutexLocker locker(&m_videoMutex);
        if (!m_bAccepting) {
            av_frame_free(&entry.frame);
            return;
        }
        m_videoQueue.append(entry);
    }
    wakeEncoder();
}

void ICAVOutputStream::writeAudioFrame(AVFrame* frame, qlonglong)
{
    if (!frame || m_bWaitFirstVideo)
        return;
    // The converter and the FIFO go with the file: the lock keeps a closing encoder from freeing
    // them underneath.
    QMutexLocker locker(&m_audioMutex);
    if (!m_bAccepting || !m_bHasAudio)
        return;
    if (!m_pSwrCtx && !soundframes::makeResampler(&m_pSwrCtx, m_pAudioCodecCtx, frame))
        return;
    const int outSamples = swr_get_out_samples(m_pSwrCtx, frame->nb_samples);
    uint8_t** converted = nullptr;
    if (av_samples_alloc_array_and_samples(
            &converted, nullptr, m_channels, std::max(outSamples, 1), m_pAudioCodecCtx->sample_fmt, 0)
        < 0) {
        qDebug() << "Could not allocate converted input samples\n";
        return;
    }
    const int count = swr_convert(
        m_pSwrCtx, converted, outSamples, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (count < 0) {
        qDebug() << "Could not convert input samples\n";
    } else if (count > 0) {
        // Only an encoder held back far longer than a picture may wait finds the queue full: the
        // pictures of that time are lost as well.
        const int lost = m_soundQueue.write(converted, count);
        if (lost > 0 && m_soundQueue.givenUp() == lost)
            qDebug() << "sound queue full with" << double(m_soundQueue.capacity()) / m_sampleRate
                     << "s, giving sound up; its place is kept as silence";
    }
    av_freep(&converted[0]);
    av_freep(&converted);
    locker.unlock();
    wakeEncoder();
}

int ICAVOutputStream::queuedPictures() const
{
    QMutexLocker locker(&m_videoMutex);
    return m_videoQueue.size();
}

void ICAVOutputStream::requestStop()
{
    m_bStopRequested = true;
    wakeEncoder();
}

int ICAVOutputStream::startEncode()
{
    if (!m_bOpen)
        return 0;
    qDebug() << "startEncode ";
    for (;;) {
        quint64 seen;
        {
            QMutexLocker locker(&m_waitMutex);
            seen = m_inputSerial;
        }
        const bool stopping = m_bStopRequested;
        if (m_bWriteFailed)
            break;
        const bool videoReady = queuedPictures() > 0;
        const bool audioReady = m_bHasAudio && m_soundQueue.size() >= m_audioFrameSize;
        if (!videoReady && !audioReady) {
            if (stopping)
                break;
            QMutexLocker locker(&m_waitMutex);
            while (m_inputSerial == seen && !m_bStopRequested)
                m_inputArrived.wait(&m_waitMutex);
            continue;
        }
        const bool videoFirst = !m_bHasAudio
            || av_compare_ts(m_lastVideoPts, m_pVideoStream ? m_pVideoStream->time_base : kMicroseconds, m_lastAudioPts,
                   m_pAudioStream->time_base)
                <= 0;
        if (videoReady && (videoFirst || !audioReady))
            videoStep();
        else
            audioStep(false);
    }
    if (!m_bWriteFailed) {
        // The tail: the last short sound frame, then whatever the encoders still hold.
        if (m_bHasAudio)
            audioStep(true);
        if (m_pVideoCodecCtx)
            encodeVideo(nullptr);
        if (m_pAudioCodecCtx)
            encodeAudio(nullptr);
    }
    qDebug() << "quit encode----->";
    closeOutputStream();
    return 0;
}

bool ICAVOutputStream::makeScaler(const AVFrame* picture)
{
    if (m_pSwsCtx && picture->width == m_swsSourceWidth && picture->height == m_swsSourceHeight
        && picture->format == m_swsSourceFormat)
        return true;
    sws_freeContext(m_pSwsCtx);
    m_pSwsCtx = sws_alloc_context();
    if (!m_pSwsCtx)
        return false;
    av_opt_set_int(m_pSwsCtx, "srcw", picture->width, 0);
    av_opt_set_int(m_pSwsCtx, "srch", picture->height, 0);
    av_opt_set_int(m_pSwsCtx, "src_format", picture->format, 0);
    av_opt_set_int(m_pSwsCtx, "dstw", m_width, 0);
    av_opt_set_int(m_pSwsCtx, "dsth", m_height, 0);
    av_opt_set_int(m_pSwsCtx, "dst_format", m_pixFmt, 0);
    av_opt_set_int(m_pSwsCtx, "sws_flags", SWS_BICUBIC, 0);
    // Converting a full screen in series would hold the encoder back; slices go to several threads.
    av_opt_set_int(m_pSwsCtx, "threads", std::clamp(QThread::idealThreadCount(), 1, 8), 0);
    if (sws_init_context(m_pSwsCtx, nullptr, nullptr) < 0) {
        sws_freeContext(m_pSwsCtx);
        m_pSwsCtx = nullptr;
        return false;
    }
    m_swsSourceWidth = picture->width;
    m_swsSourceHeight = picture->height;
    m_swsSourceFormat = picture->format;
    qDebug() << "init video_convert_ctx";
    return true;
}

void ICAVOutputStream::videoStep()
{
    VideoFrameEntry entry;
    {
        QMutexLocker locker(&m_videoMutex);
        if (m_videoQueue.isEmpty())
            return;
        entry = m_videoQueue.takeFirst();
        m_queueFreed.wakeAll();
    }
    if (!entry.frame) {
        qDebug() << "cache video frame is null?";
        return;
    }
    // The encoder's clock ticks once a picture: its rate control reads the stamps in those units
    // (microseconds would give each picture hours of bit budget). Pictures closer than a tick keep
    // their order.
    int64_t pts = av_rescale_q(entry.timestamp, kMicroseconds, m_pVideoCodecCtx->time_base);
    if (m_bVideoSent && pts <= m_lastSentVideoPts)
        pts = m_lastSentVideoPts + 1;
    m_lastSentVideoPts = pts;
    m_bVideoSent = true;
    entry.frame->pts = pts;
    encodeVideo(entry.frame);
    av_frame_free(&entry.frame);
}

void ICAVOutputStream::encodeVideo(AVFrame* frame)
{
    const int sent = avcodec_send_frame(m_pVideoCodecCtx, frame);
    if (sent < 0 && sent != AVERROR_EOF) {
        qDebug() << "h264 avcodec_encode_video2 error " << sent;
        return;
    }
    receivePackets(m_pVideoCodecCtx, m_pVideoStream, &m_lastVideoPts);
}

void ICAVOutputStream::audioStep(bool lastFrame)
{
    AVFrame* frame = m_soundQueue.takeFrame(m_pAudioCodecCtx, m_audioFrameSize, lastFrame);
    if (!frame)
        return;
    frame->pts = m_audioFrameCounter * m_audioFrameSize;
    ++m_audioFrameCounter;
    encodeAudio(frame);
    av_frame_free(&frame);
}

void ICAVOutputStream::encodeAudio(AVFrame* frame)
{
    const int sent = avcodec_send_frame(m_pAudioCodecCtx, frame);
    if (sent < 0 && sent != AVERROR_EOF) {
        qDebug() << "audio encode error " << sent;
        return;
    }
    receivePackets(m_pAudioCodecCtx, m_pAudioStream, &m_lastAudioPts);
}

void ICAVOutputStream::receivePackets(AVCodecContext* codec, AVStream* stream, int64_t* lastPts)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return;
    while (avcodec_receive_packet(codec, packet) == 0) {
        const bool written = writePacket(packet, codec, stream, lastPts);
        av_packet_unref(packet);
        if (!written)
            break;
    }
    av_packet_free(&packet);
}

bool ICAVOutputStream::writePacket(AVPacket* packet, AVCodecContext* codec, AVStream* stream, int64_t* lastPts)
{
    const bool video = codec == m_pVideoCodecCtx;
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    if (video) {
        // Pictures closer together than the container's clock ticks keep their order.
        if (m_bVideoWritten && packet->pts <= m_lastWrittenVideoDts)
            packet->pts = m_lastWrittenVideoDts + 1;
        packet->dts = packet->pts;
        m_lastWrittenVideoDts = packet->dts;
        m_bVideoWritten = true;
    }
    packet->stream_index = stream->index;
    *lastPts = packet->pts;
    const int written = av_interleaved_write_frame(m_pOutputFormatCtx, packet);
    if (written < 0) {
        qDebug() << "writing a packet failed, error" << written << "- the recording ends";
        m_bWriteFailed = true;
        return false;
    }
    ++m_packetsWritten;
    return true;
}

int ICAVOutputStream::closeOutputStream()
{
    if (!m_pOutputFormatCtx)
        return 0;
    bool allWritten = !m_bWriteFailed;
    if (m_bHeaderWritten && av_write_trailer(m_pOutputFormatCtx) < 0) {
        qDebug() << "writing the trailer failed";
        allWritten = false;
    }
    if (m_pOutputFormatCtx->pb && m_pOutputFormatCtx->pb->error < 0)
        allWritten = false;
    if (m_droppedPictures > 0)
        qDebug() << "dropped pictures:" << m_droppedPictures;
    if (const qint64 lost = m_soundQueue.givenUp())
        qDebug().noquote() << QStringLiteral("sound given up, kept as silence: %1 samples (%2 s)")
                                  .arg(lost)
                                  .arg(double(lost) / std::max(m_sampleRate, 1), 0, 'f', 2);
    releaseAll();
    m_audioCodecId = 0;
    qDebug() << "closeOutputStream";
    m_bOpen = false;
    Q_EMIT sgOutputClosed(allWritten);
    return 0;
}

void ICAVOutputStream::releaseAll()
{
    m_bAccepting = false;
    {
        QMutexLocker locker(&m_scaleMutex);
        sws_freeContext(m_pSwsCtx);
        m_pSwsCtx = nullptr;
        m_swsSourceFormat = -1;
    }
    {
        QMutexLocker locker(&m_audioMutex);
        m_soundQueue.close();
        swr_free(&m_pSwrCtx);
        avcodec_free_context(&m_pAudioCodecCtx);
        m_bHasAudio = false;
    }
    {
        QMutexLocker locker(&m_videoMutex);
        for (VideoFrameEntry& entry : m_videoQueue)
            av_frame_free(&entry.frame);
        m_videoQueue.clear();
        // A capture thread waiting for room learns that the file is gone.
        m_queueFreed.wakeAll();
    }
    if (m_pOutputFormatCtx && !(m_pOutputFormatCtx->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_pOutputFormatCtx->pb);
    avcodec_free_context(&m_pVideoCodecCtx);
    avformat_free_context(m_pOutputFormatCtx);
    m_pOutputFormatCtx = nullptr;
    m_pVideoStream = nullptr;
    m_pAudioStream = nullptr;
    m_bHeaderWritten = false;
    m_bWaitFirstVideo = true;
}
