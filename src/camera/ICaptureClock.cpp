/*
 * The default clock: sleep blocks the calling thread through QThread::msleep, and now reads
 * std::chrono's steady clock in milliseconds.
 */
#include "camera/ICaptureClock.h"

#include <QThread>
#include <chrono>

ICaptureClock::~ICaptureClock() = default;

void ICaptureClock::sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

qint64 ICaptureClock::now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
