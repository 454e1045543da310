/*
 * Builds and reads two frame payloads, each a fixed prefix followed by decimal microseconds, and
 * maps a monotonic moment onto another clock. Both readers go through parseWith, which accepts
 * only the exact prefix followed by a number that converts and is not negative.
 */
#include "capture/LinkMoment.h"

#include <algorithm>
#include <ctime>

namespace {

const QByteArray prefix("at;");
const QByteArray sentPrefix("sent;");

bool parseWith(const QByteArray& start, const QByteArray& payload, qint64* microseconds)
{
    if (!payload.startsWith(start))
        return false;
    bool ok = false;
    const qint64 value = payload.mid(start.size()).toLongLong(&ok);
    if (!ok || value < 0)
        return false;
    *microseconds = value;
    return true;
}

} // namespace

qint64 linkmoment::now()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds are truncated to whole microseconds: 2 s and 1,500,999 ns give 2,001,500.
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

QByteArray linkmoment::payload(qint64 microseconds)
{
    return prefix + QByteArray::number(microseconds);
}

bool linkmoment::parse(const QByteArray& payload, qint64* microseconds)
{
    return parseWith(prefix, payload, microseconds);
}

QByteArray linkmoment::sentPayload(qint64 microseconds)
{
    return sentPrefix + QByteArray::number(microseconds);
}

bool linkmoment::parseSent(const QByteArray& payload, qint64* microseconds)
{
    return parseWith(sentPrefix, payload, microseconds);
}

qint64 linkmoment::onClock(qint64 moment, qint64 clockNow)
{
    // A moment later than now counts as no time elapsed, so the result is clockNow.
    return clockNow - std::max<qint64>(0, now() - moment);
}
