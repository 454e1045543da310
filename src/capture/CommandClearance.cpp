/*
 * Keeps two atomic marks, how far commands are known sent and how far the recorder has read;
 * sentUntil and readUntil only raise them, holdFrom sets both, and either mark can decide a
 * moment.
 */
#include "capture/CommandClearance.h"

#include <limits>

namespace {

void raise(std::atomic<qint64>* value, qint64 at)
{
    qint64 current = value->load();
    // A failed exchange reloads current, so the loop ends once the mark is at or past `at`; a late
    // or stale call never moves a mark back.
    while (at > current && !value->compare_exchange_weak(current, at)) { }
}

} // namespace

void CommandClearance::clearAll()
{
    m_sentUntil = std::numeric_limits<qint64>::max();
}

void CommandClearance::holdFrom(qint64 at)
{
    m_sentUntil = at;
    m_readUntil = at;
}

void CommandClearance::sentUntil(qint64 at)
{
    raise(&m_sentUntil, at);
}

void CommandClearance::readUntil(qint64 at)
{
    raise(&m_readUntil, at);
}

bool CommandClearance::decided(qint64 moment) const
{
    // Example: with reads up to 1,000,000 µs, moments up to 800,000 are decided even when nothing
    // says the commands were sent.
    return moment <= m_sentUntil.load() || moment <= m_readUntil.load() - holdUs;
}
