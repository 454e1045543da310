#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>

struct AVFrame;

// What one capture thread has read and not yet handed on, oldest first: each frame with the moment
// that decides it. The thread goes on reading meanwhile. Used by that thread only.
class HeldFrames
{
public:
    HeldFrames() = default;
    HeldFrames(const HeldFrames&) = delete;
    HeldFrames& operator=(const HeldFrames&) = delete;
    ~HeldFrames();

    // Keeps a reference of its own to `frame`; false when it cannot be had.
    bool hold(const AVFrame* frame, qint64 moment);
    // Hands on, oldest first, each frame whose moment is decided, up to the first that is not; the
    // frame is the holder's again once handOn returns.
    void release(const std::function<bool(qint64 moment)>& decided,
        const std::function<void(AVFrame* frame, qint64 moment)>& handOn);
    // Drops whatever is held.
    void clear();
    bool isEmpty() const { return m_frames.isEmpty(); }

private:
    struct Held
    {
        AVFrame* frame = nullptr;
        qint64 moment = 0;
    };
    QList<Held> m_frames;
};
