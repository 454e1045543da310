/*
 * Owns clones of frames in arrival order and releases them from the front, stopping at the first
 * moment not yet decided, so frames leave in the order they came.
 */
#include "capture/HeldFrames.h"

extern "C" {
#include <libavutil/frame.h>
}

HeldFrames::~HeldFrames()
{
    clear();
}

bool HeldFrames::hold(const AVFrame* frame, qint64 moment)
{
    AVFrame* own = av_frame_clone(frame);
    if (!own)
        return false;
    m_frames.append(Held { own, moment });
    return true;
}

void HeldFrames::release(
    const std::function<bool(qint64)>& decided, const std::function<void(AVFrame*, qint64)>& handOn)
{
    while (!m_frames.isEmpty() && decided(m_frames.first().moment)) {
        Held held = m_frames.takeFirst();
        handOn(held.frame, held.moment);
        // The frame is freed as soon as handOn returns, so handOn must take its own reference if
        // it needs to keep the frame.
        av_frame_free(&held.frame);
    }
}

void HeldFrames::clear()
{
    for (Held& held : m_frames)
        av_frame_free(&held.frame);
    m_frames.clear();
}
