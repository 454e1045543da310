#include "capture/LinkMoment.h"

#include <algorithm>
#include <ctime>

namespace {

const QByteArray prefix("at;");

} // namespace

qint64 linkmoment::now()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

QByteArray linkmoment::payload(qint64 microseconds)
{
    return prefix + QByteArray::number(microseconds);
}

bool linkmoment::parse(const QByteArray& payload, qint64* microseconds)
{
    if (!payload.startsWith(prefix))
        return false;
    bool ok = false;
    const qint64 value = payload.mid(prefix.size()).toLongLong(&ok);
    if (!ok || value < 0)
        return false;
    *microseconds = value;
    return true;
}

qint64 linkmoment::onClock(qint64 moment, qint64 clockNow)
{
    return clockNow - std::max<qint64>(0, now() - moment);
}
