#pragma once

#include <QtGlobal>

struct AVFrame;

// A captured picture waiting for the encoder.
struct VideoFrameEntry
{
    // Owned reference to the captured picture; null when taking the reference failed.
    AVFrame* frame = nullptr;
    // Microseconds since the recording started.
    qint64 timestamp = 0;
};
