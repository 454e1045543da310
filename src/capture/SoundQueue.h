#pragma once

#include <QMutex>
#include <QVector>
#include <QtGlobal>

#include <cstdint>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;

// Sound in the encoder's format on its way from the sound thread to the encoder, in the order it
// was heard, and bounded: sound that finds the queue full is given up, and its place kept as
// silence, so that the sound after it keeps its time.
class SoundQueue
{
public:
    ~SoundQueue();

    // Room for `capacity` samples of `format` (an AVSampleFormat) and `channels`; false when the
    // memory cannot be had. Empties the queue.
    bool open(int format, int channels, int capacity);
    void close();
    // Queues `count` samples (a plane per channel, or one for interleaved sound), as many as there
    // is room for; the rest is given up. How many were given up.
    int write(uint8_t* const* planes, int count);
    // Samples waiting, sound and silence.
    qint64 size() const;
    // One encoder frame of the sound waiting, or null while less waits. With `lastFrame` a shorter
    // rest is taken too (padded as the encoder needs). The frame is the caller's.
    AVFrame* takeFrame(const AVCodecContext* encoder, int frameSize, bool lastFrame);
    // Samples given up since the open; 0 once closed.
    qint64 givenUp() const;
    int capacity() const { return m_capacity; }

private:
    // Given-up samples [from, from + length), counted from the first sample ever queued.
    struct Silence
    {
        qint64 from = 0;
        qint64 length = 0;
    };

    mutable QMutex m_mutex;
    AVAudioFifo* m_fifo = nullptr;
    int m_format = 0;
    int m_channels = 0;
    int m_capacity = 0;
    // Counted from the first sample ever queued: the next to be taken, and the next to be queued.
    qint64 m_taken = 0;
    qint64 m_queued = 0;
    // Oldest first; they take no memory of their own.
    QVector<Silence> m_silences;
    qint64 m_givenUp = 0;
};
