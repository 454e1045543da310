#pragma once

#include <QMutex>
#include <QVector>
#include <QtGlobal>

// The stretches of the wall clock a capture records: from its start to its stop, less its pauses.
// Moved on by the thread that drives the capture, read by the sound thread.
class RecordingSpans
{
public:
    // [from, to), in microseconds.
    struct Span
    {
        qint64 from = 0;
        qint64 to = 0;
    };

    void start(qint64 at);
    // A pause while paused, a resume while recording and anything after the stop change nothing.
    void pause(qint64 at);
    void resume(qint64 at);
    void stop(qint64 at);
    // Where the recorded time ends: the stop, or the start of the pause the capture was stopped in;
    // 0 until the stop.
    qint64 end() const;
    // The recorded parts of [from, to), in order.
    QVector<Span> within(qint64 from, qint64 to) const;
    // Which stretch `at` lies in, counted from the start; -1 when it lies in none.
    int spanAt(qint64 at) const;
    // How much was recorded before `at`: the recording's own clock at that moment.
    qint64 recordedBefore(qint64 at) const;

private:
    mutable QMutex m_mutex;
    // The last one runs on while recording (`to` unset).
    QVector<Span> m_spans;
    bool m_bRecording = false;
    bool m_bStopped = false;
};
