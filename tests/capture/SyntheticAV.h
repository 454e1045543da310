#pragma once

#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

// Pictures and sound made in memory, shaped as the screen grabber and the microphone deliver them.
namespace synthetic {

// A screen picture in the grabber's format (BGR0), one colour.
inline AVFrame* picture(int width, int height, quint8 red, quint8 green, quint8 blue)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        quint8* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
            row[4 * x] = blue;
            row[4 * x + 1] = green;
            row[4 * x + 2] = red;
            row[4 * x + 3] = 0;
        }
    }
    return frame;
}

// Interleaved 16-bit sound: a 440 Hz tone at half scale, continuing from sample `first`.
inline AVFrame* tone(int samples, int sampleRate, int channels, qint64 first = 0)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sampleRate;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, channels);
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    auto* data = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < samples; ++i) {
        const double t = double(first + i) / sampleRate;
        const auto value = int16_t(16000 * std::sin(2 * M_PI * 440 * t));
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = value;
    }
    return frame;
}

// Mono 32-bit sound in which every sample holds its own number, counted from 1 (0 is silence),
// continuing from sample `first`.
inline AVFrame* numbered(int samples, int sampleRate, qint64 first)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S32;
    frame->sample_rate = sampleRate;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, 1);
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    auto* data = reinterpret_cast<int32_t*>(frame->data[0]);
    for (int i = 0; i < samples; ++i)
        data[i] = int32_t(first + i + 1);
    return frame;
}

} // namespace synthetic
