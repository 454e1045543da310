#include "capture/PictureSchedule.h"

#include <QDebug>

#include <algorithm>
#include <utility>

extern "C" {
#include <libavutil/mathematics.h>
}

void PictureSchedule::start(int fps, qint64 longestLagUs)
{
    m_fps = std::max(fps, 1);
    m_longestLagTicks = std::max<qint64>(tickAt(longestLagUs), 1);
    m_lastTick = -1;
    m_resumed = false;
    m_emptyPlaces = 0;
}

void PictureSchedule::resume()
{
    m_resumed = true;
}

// The encoder rounds a stamp to the nearest place; so does the schedule.
qint64 PictureSchedule::tickAt(qint64 us) const
{
    return av_rescale(us, m_fps, 1000000);
}

qint64 PictureSchedule::stampOf(qint64 tick) const
{
    return av_rescale(tick, 1000000, m_fps);
}

qint64 PictureSchedule::place(qint64 now)
{
    const qint64 clock = tickAt(now);
    const bool resumed = std::exchange(m_resumed, false);
    if (m_lastTick < 0) {
        m_lastTick = clock;
        return stampOf(clock);
    }
    // Read before its place came round: owed pictures beyond a gap (below), or a grabber early.
    if (clock <= m_lastTick)
        return -1;
    qint64 next = resumed ? clock : m_lastTick + 1;
    if (next < clock - m_longestLagTicks) {
        if (m_emptyPlaces == 0)
            qDebug() << "capture fell behind by more than" << stampOf(m_longestLagTicks) / 1000
                     << "ms, leaving out pictures";
        m_emptyPlaces += clock - m_longestLagTicks - next;
        next = clock - m_longestLagTicks;
    }
    m_lastTick = next;
    return stampOf(next);
}
