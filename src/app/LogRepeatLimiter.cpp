#include "app/LogRepeatLimiter.h"

#include <algorithm>

namespace {

// Keys kept before the quiet ones are forgotten.
const int keptKeys = 512;
// A long line is known by its start, its length and a hash of the whole.
const int keyPrefix = 160;

QString keyOf(const QString& key)
{
    if (key.size() <= keyPrefix)
        return key;
    return key.left(keyPrefix) + QStringLiteral("\x1f%1\x1f%2").arg(key.size()).arg(qHash(key));
}

} // namespace

LogRepeatLimiter::LogRepeatLimiter(qint64 intervalMs)
    : interval(intervalMs)
{
}

bool LogRepeatLimiter::admit(const QString& key, qint64 nowMs, int* repeats)
{
    const QString known = keyOf(key);
    auto found = entries.find(known);
    if (found != entries.end() && nowMs - found->written < interval) {
        if (found->held++ == 0)
            found->line = key;
        found->lastHeld = nowMs;
        *repeats = found->held;
        return false;
    }
    if (found == entries.end()) {
        if (entries.size() >= keptKeys)
            forgetQuietKeys(nowMs);
        found = entries.insert(known, Entry());
    }
    *repeats = found->held;
    found->held = 0;
    found->line.clear();
    found->written = nowMs;
    return true;
}

qint64 LogRepeatLimiter::nextDue() const
{
    qint64 due = -1;
    for (const Entry& entry : entries) {
        if (entry.held > 0 && (due < 0 || entry.written + interval < due))
            due = entry.written + interval;
    }
    return due;
}

QList<LogRepeatLimiter::Held> LogRepeatLimiter::takeDue(qint64 nowMs)
{
    return take(nowMs, false);
}

QList<LogRepeatLimiter::Held> LogRepeatLimiter::takeAll()
{
    return take(0, true);
}

QList<LogRepeatLimiter::Held> LogRepeatLimiter::take(qint64 nowMs, bool all)
{
    QList<Held> taken;
    for (Entry& entry : entries) {
        if (entry.held == 0 || (!all && nowMs - entry.written < interval))
            continue;
        taken.append(Held { entry.line, entry.held - 1, entry.lastHeld });
        entry.held = 0;
        entry.line.clear();
        if (!all)
            entry.written = nowMs;
    }
    std::sort(taken.begin(), taken.end(), [](const Held& a, const Held& b) { return a.atMs < b.atMs; });
    return taken;
}

QString LogRepeatLimiter::withRepeats(const QString& line, int repeats)
{
    return repeats > 0 ? line + QStringLiteral(" (repeated %1 times)").arg(repeats) : line;
}

void LogRepeatLimiter::forgetQuietKeys(qint64 nowMs)
{
    // A key past its interval would be let through anyway; one with held repeats waits for
    // takeDue.
    for (auto it = entries.begin(); it != entries.end();) {
        if (nowMs - it->written >= interval && it->held == 0)
            it = entries.erase(it);
        else
            ++it;
    }
    // Lines that all differ are not repeats; the table stays small all the same.
    if (entries.size() >= keptKeys)
        entries.clear();
}
