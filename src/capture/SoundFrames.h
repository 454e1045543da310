#pragma once

class QMutex;
struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct SwrContext;

// Sound on its way from a microphone to an encoder, shared by the in-process recorders.
namespace soundframes {

// Makes `*resampler` turn frames shaped like `input` into the encoder's format, layout and rate.
// False (and no resampler) when the converter cannot be made.
bool makeResampler(SwrContext** resampler, AVCodecContext* encoder, const AVFrame* input);

// A frame in the encoder's format for `samples` samples; when fewer than `frameSize` and the encoder
// takes whole frames only, one of `frameSize` whose rest is silence. Null when it cannot be had.
AVFrame* encoderFrame(const AVCodecContext* encoder, int samples, int frameSize);

// One encoder frame taken from `fifo` (read under `mutex`), or null while fewer samples wait.
// With `lastFrame` a shorter rest is taken too; an encoder that takes whole frames only gets it
// padded with silence. The frame is the caller's.
AVFrame* takeFrame(AVAudioFifo* fifo, QMutex* mutex, const AVCodecContext* encoder, int frameSize, bool lastFrame);

} // namespace soundframes
