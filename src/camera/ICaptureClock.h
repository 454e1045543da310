#pragma once

#include <QtGlobal>

// The capture loop's pauses and its sense of time.
class ICaptureClock
{
public:
    virtual ~ICaptureClock();

    virtual void sleep(int milliseconds);
    // Milliseconds on a monotonic clock.
    virtual qint64 now();
};
