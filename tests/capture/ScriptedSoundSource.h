#pragma once

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/time.h>
}

// Stands in for the sound server: continuous sound, each sample holding its own number, heard
// from three seconds before the source was made, on the wall clock. Whenever the test says, it
// hands over what was heard since its last lump up to some time ago, in one lump stamped with
// when its first sample was heard, as the server does. Read through a pipe as "nut".
class ScriptedSoundSource
{
public:
    static constexpr int rate = 16000;

    ScriptedSoundSource()
        // On a whole 125 us, two samples, so the first sample's stamp is exact.
        : m_heardFrom((av_gettime() - 3000000) / 125 * 125)
    {
    }
    ~ScriptedSoundSource()
    {
        if (m_muxer) {
            avio_closep(&m_muxer->pb);
            avformat_free_context(m_muxer);
        }
        for (int fd : m_pipe) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    // The pipe holds lumps of seconds until the reader takes them.
    bool open()
    {
        if (::pipe(m_pipe) != 0 || ::fcntl(m_pipe[1], F_SETPIPE_SZ, 1 << 20) < 0
            || avformat_alloc_output_context2(&m_muxer, nullptr, "nut", nullptr) < 0)
            return false;
        m_stream = avformat_new_stream(m_muxer, nullptr);
        if (!m_stream)
            return false;
        AVCodecParameters* parameters = m_stream->codecpar;
        parameters->codec_type = AVMEDIA_TYPE_AUDIO;
        parameters->codec_id = AV_CODEC_ID_PCM_S32LE;
        parameters->sample_rate = rate;
        parameters->bits_per_coded_sample = 32;
        parameters->block_align = 4;
        av_channel_layout_default(&parameters->ch_layout, 1);
        m_stream->time_base = AVRational { 1, rate };
        const QByteArray writeEnd = "pipe:" + QByteArray::number(m_pipe[1]);
        if (avio_open(&m_muxer->pb, writeEnd.constData(), AVIO_FLAG_WRITE) < 0
            || avformat_write_header(m_muxer, nullptr) < 0)
            return false;
        avio_flush(m_muxer->pb);
        return true;
    }
    // Where the reader opens it. FFmpeg leaves the descriptor open.
    QString url() const { return QStringLiteral("pipe:%1").arg(m_pipe[0]); }

    // Hands over what was heard since the last lump up to `lateMs` ago; safe from any thread.
    bool handOver(int lateMs)
    {
        QMutexLocker locker(&m_mutex);
        const qint64 until = (av_gettime() - lateMs * 1000LL - m_heardFrom) * rate / 1000000;
        if (until <= m_next)
            return true;
        const int count = int(until - m_next);
        AVPacket* packet = av_packet_alloc();
        if (!packet || av_new_packet(packet, count * 4) < 0) {
            av_packet_free(&packet);
            return false;
        }
        for (int i = 0; i < count; ++i)
            qToLittleEndian<qint32>(qint32(m_next + i), packet->data + 4 * i);
        packet->stream_index = m_stream->index;
        packet->pts = packet->dts
            = av_rescale_q(m_heardFrom / 125 * 2 + m_next, AVRational { 1, rate }, m_stream->time_base);
        packet->duration = av_rescale_q(count, AVRational { 1, rate }, m_stream->time_base);
        const bool written = av_write_frame(m_muxer, packet) >= 0;
        av_packet_free(&packet);
        avio_flush(m_muxer->pb);
        m_next = until;
        return written;
    }

    // When sample `n` was heard, in wall-clock microseconds.
    qint64 heardAt(qint64 n) const { return m_heardFrom + n * 125 / 2; }

private:
    const qint64 m_heardFrom;
    int m_pipe[2] = { -1, -1 };
    AVFormatContext* m_muxer = nullptr;
    AVStream* m_stream = nullptr;
    QMutex m_mutex;
    qint64 m_next = 0;
};
