/*
 * Holds heard samples in an FFmpeg audio FIFO of fixed room, and keeps samples that found no room
 * only as Silence ranges in one count shared by m_queued and m_taken. takeFrame walks that count,
 * reading the FIFO between ranges and writing silence inside them, so every sample keeps its place
 * in time.
 */
#include "capture/SoundQueue.h"

#include "capture/SoundFrames.h"

#include <QVarLengthArray>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/samplefmt.h>
}

SoundQueue::~SoundQueue()
{
    close();
}

bool SoundQueue::open(int format, int channels, int capacity)
{
    close();
    QMutexLocker locker(&m_mutex);
    // All the room at once: the queue never grows past it.
    m_fifo = av_audio_fifo_alloc(static_cast<AVSampleFormat>(format), channels, std::max(capacity, 1));
    m_format = format;
    m_channels = channels;
    m_capacity = std::max(capacity, 1);
    m_taken = m_queued = m_givenUp = 0;
    m_silences.clear();
    return m_fifo;
}

void SoundQueue::close()
{
    QMutexLocker locker(&m_mutex);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    m_fifo = nullptr;
    m_taken = m_queued = m_givenUp = 0;
    m_silences.clear();
}

int SoundQueue::write(uint8_t* const* planes, int count)
{
    QMutexLocker locker(&m_mutex);
    if (!m_fifo || count <= 0)
        return 0;
    // Only real samples take room: capacity 4800 with 4000 stored and 1024 coming keeps 800 and
    // gives up 224.
    int kept = std::clamp(m_capacity - av_audio_fifo_size(m_fifo), 0, count);
    if (kept > 0 && av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(const_cast<uint8_t**>(planes)), kept) != kept)
        kept = 0;
    m_queued += kept;
    const int lost = count - kept;
    if (lost > 0) {
        // A silence ending at m_queued had no sample queued after it, so it grows instead of a new
        // one starting.
        if (!m_silences.isEmpty() && m_silences.last().from + m_silences.last().length == m_queued)
            m_silences.last().length += lost;
        else
            m_silences.append(Silence { m_queued, lost });
        m_queued += lost;
        m_givenUp += lost;
    }
    return lost;
}

qint64 SoundQueue::size() const
{
    QMutexLocker locker(&m_mutex);
    return m_queued - m_taken;
}

qint64 SoundQueue::givenUp() const
{
    QMutexLocker locker(&m_mutex);
    return m_givenUp;
}

AVFrame* SoundQueue::takeFrame(const AVCodecContext* encoder, int frameSize, bool lastFrame)
{
    const qint64 waiting = size();
    const int samples = int(std::min<qint64>(waiting, frameSize));
    if (samples <= 0 || (!lastFrame && samples < frameSize))
        return nullptr;
    AVFrame* frame = soundframes::encoderFrame(encoder, samples, frameSize);
    if (!frame)
        return nullptr;
    QMutexLocker locker(&m_mutex);
    if (!m_fifo) {
        av_frame_free(&frame);
        return nullptr;
    }
    const auto format = static_cast<AVSampleFormat>(m_format);
    const bool planar = av_sample_fmt_is_planar(format);
    // Bytes per sample in one plane: planar sound keeps a channel per plane, interleaved sound
    // puts all channels in one, so s16 stereo interleaved takes 4.
    const int sampleBytes = av_get_bytes_per_sample(format) * (planar ? 1 : m_channels);
    QVarLengthArray<void*, 8> planes(planar ? m_channels : 1);
    for (int at = 0; at < samples;) {
        // Each pass takes one run, either inside the oldest silence or up to its start or the end
        // of what was queued. With a silence at [500, 700) and m_taken 0, a frame of 1024 gets 500
        // read, 200 silent and 324 read.
        const bool silent = !m_silences.isEmpty() && m_silences.first().from <= m_taken;
        const qint64 until = silent ? m_silences.first().from + m_silences.first().length
                                    : (m_silences.isEmpty() ? m_queued : m_silences.first().from);
        const int count = int(std::min<qint64>(samples - at, until - m_taken));
        if (silent) {
            av_samples_set_silence(frame->extended_data, at, count, m_channels, format);
        } else {
            for (int p = 0; p < planes.size(); ++p)
                planes[p] = frame->extended_data[p] + qint64(at) * sampleBytes;
            av_audio_fifo_read(m_fifo, planes.data(), count);
        }
        at += count;
        m_taken += count;
        if (silent && m_taken == until)
            m_silences.removeFirst();
    }
    return frame;
}
