/*
 * Keeps the recorded stretches as a list of spans under one mutex: start, pause, resume and stop
 * open and close spans, while within, spanAt, recordedBefore and end read them from the sound
 * thread.
 */
#include "capture/RecordingSpans.h"

#include <algorithm>
#include <limits>

namespace {

// The `to` of the running span: comparisons and std::min treat it as running on without end.
const qint64 kOpen = std::numeric_limits<qint64>::max();

} // namespace

void RecordingSpans::start(qint64 at)
{
    QMutexLocker locker(&m_mutex);
    m_spans = { Span { at, kOpen } };
    m_bRecording = true;
    m_bStopped = false;
}

void RecordingSpans::pause(qint64 at)
{
    QMutexLocker locker(&m_mutex);
    if (!m_bRecording || m_bStopped)
        return;
    // Clamped so that a pause given before its span's start leaves an empty span, never a negative
    // one: from 500 and a pause at 400 give [500, 500).
    m_spans.last().to = std::max(at, m_spans.last().from);
    m_bRecording = false;
}

void RecordingSpans::resume(qint64 at)
{
    QMutexLocker locker(&m_mutex);
    if (m_bRecording || m_bStopped || m_spans.isEmpty())
        return;
    m_spans.append(Span { std::max(at, m_spans.last().to), kOpen });
    m_bRecording = true;
}

void RecordingSpans::stop(qint64 at)
{
    QMutexLocker locker(&m_mutex);
    if (m_bStopped || m_spans.isEmpty())
        return;
    if (m_bRecording)
        m_spans.last().to = std::max(at, m_spans.last().from);
    m_bRecording = false;
    m_bStopped = true;
}

qint64 RecordingSpans::end() const
{
    QMutexLocker locker(&m_mutex);
    return m_bStopped ? m_spans.last().to : 0;
}

QVector<RecordingSpans::Span> RecordingSpans::within(qint64 from, qint64 to) const
{
    QMutexLocker locker(&m_mutex);
    QVector<Span> parts;
    for (const Span& span : m_spans) {
        const Span part { std::max(from, span.from), std::min(to, span.to) };
        if (part.from < part.to)
            parts.append(part);
    }
    return parts;
}

int RecordingSpans::spanAt(qint64 at) const
{
    QMutexLocker locker(&m_mutex);
    for (int i = 0; i < m_spans.size(); ++i) {
        if (at >= m_spans.at(i).from && at < m_spans.at(i).to)
            return i;
    }
    return -1;
}

qint64 RecordingSpans::recordedBefore(qint64 at) const
{
    QMutexLocker locker(&m_mutex);
    qint64 recorded = 0;
    for (const Span& span : m_spans)
        recorded += std::max<qint64>(0, std::min(at, span.to) - span.from);
    return recorded;
}
