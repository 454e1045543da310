/*
 * Helpers between a microphone's frames and an encoder: makeResampler builds the converter to the
 * encoder's format, encoderFrame allocates a frame the encoder accepts, and takeFrame pulls one
 * such frame from a shared audio FIFO guarded by the given mutex.
 */
#include "capture/SoundFrames.h"

#include <QDebug>
#include <QMutex>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace soundframes {

bool makeResampler(SwrContext** resampler, AVCodecContext* encoder, const AVFrame* input)
{
    // Devices often leave the layout unset: the channel count decides.
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, input->ch_layout.nb_channels);
    const int made = swr_alloc_set_opts2(resampler, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate,
        &inLayout, static_cast<AVSampleFormat>(input->format), input->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (made < 0 || swr_init(*resampler) < 0) {
        qDebug() << "Could not open the sample converter";
        // swr_free also sets `*resampler` to null, so a caller is left with no half-made
        // converter.
        swr_free(resampler);
        return false;
    }
    return true;
}

AVFrame* encoderFrame(const AVCodecContext* encoder, int samples, int frameSize)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        qDebug() << "av_frame_get_buffer error";
        return nullptr;
    }
    // Padding is needed only when the frame is short and the encoder takes neither a small last
    // frame nor varying sizes: frameSize 1024 and 300 samples give a frame of 1024.
    const bool padded = samples < frameSize
        && !(encoder->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE));
    frame->nb_samples = padded ? frameSize : samples;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        qDebug() << "av_frame_get_buffer error";
        return nullptr;
    }
    // The whole frame is made silent; the caller then reads the real samples over its start.
    if (padded)
        av_samples_set_silence(
            frame->extended_data, 0, frame->nb_samples, encoder->ch_layout.nb_channels, encoder->sample_fmt);
    return frame;
}

AVFrame* takeFrame(AVAudioFifo* fifo, QMutex* mutex, const AVCodecContext* encoder, int frameSize, bool lastFrame)
{
    int samples;
    {
        QMutexLocker locker(mutex);
        // The lock covers only this count and the read below, not the allocation in between.
        samples = std::min(av_audio_fifo_size(fifo), frameSize);
    }
    if (samples <= 0 || (!lastFrame && samples < frameSize))
        return nullptr;
    AVFrame* frame = encoderFrame(encoder, samples, frameSize);
    if (!frame)
        return nullptr;
    QMutexLocker locker(mutex);
    av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), samples);
    return frame;
}

} // namespace soundframes
