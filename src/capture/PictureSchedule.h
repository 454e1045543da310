#pragma once

#include <QtGlobal>

// Places the screen grabber's pictures on the recording's clock, which has one place (tick) for a
// picture every 1/fps second. The grabber keeps its own schedule: when the encoder held the
// capture back, the pictures it owes come at once. Stamped with the clock they would crowd onto
// one instant, so each takes the place after the last; a picture never takes a place before the
// clock's (it cannot be seen before its time), and never one already taken: the encoder would
// push it, and every picture after it, a place later than it was seen.
class PictureSchedule
{
public:
    // How far the screen grabber's pictures may trail the clock before places are left empty.
    static constexpr qint64 longestLagUs = 1000000;

    // A new recording of `fps` pictures a second; `longestLagUs` is how far the pictures may trail
    // the clock before the places in between are left empty.
    void start(int fps, qint64 longestLagUs);
    // The places owed from before a pause went with the pictures read while paused: after a
    // resume the schedule starts from the clock, or the pictures would trail it to the stop.
    void resume();
    // The stamp (microseconds on the recording's clock, on a place) of the picture read at `now`;
    // -1 when it is left out, its place being taken.
    qint64 place(qint64 now);
    // Places left empty because the capture trailed the clock by more than the lag allows.
    qint64 emptyPlaces() const { return m_emptyPlaces; }

private:
    qint64 tickAt(qint64 us) const;
    qint64 stampOf(qint64 tick) const;

    int m_fps = 10;
    qint64 m_longestLagTicks = 10;
    qint64 m_lastTick = -1;
    bool m_resumed = false;
    qint64 m_emptyPlaces = 0;
};
