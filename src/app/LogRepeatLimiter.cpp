#include "app/LogRepeatLimiter.h"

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
        ++found->held;
        return false;
    }
    if (found == entries.end()) {
        if (entries.size() >= keptKeys)
            forgetQuietKeys(nowMs);
        found = entries.insert(known, Entry());
    }
    *repeats = found->held;
    found->held = 0;
    found->written = nowMs;
    return true;
}

QString LogRepeatLimiter::withRepeats(const QString& line, int repeats)
{
    return repeats > 0 ? line + QStringLiteral(" (repeated %1 times)").arg(repeats) : line;
}

void LogRepeatLimiter::forgetQuietKeys(qint64 nowMs)
{
    // A key past its interval would be let through anyway; only its held count is lost.
    for (auto it = entries.begin(); it != entries.end();) {
        if (nowMs - it->written >= interval)
            it = entries.erase(it);
        else
            ++it;
    }
    // Lines that all differ are not repeats; the table stays small all the same.
    if (entries.size() >= keptKeys)
        entries.clear();
}
