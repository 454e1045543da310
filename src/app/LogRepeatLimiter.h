#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// Lets a repeated log line through at most once per interval and counts the ones held back,
// so that no peer can fill the disk through the log.
class LogRepeatLimiter
{
public:
    explicit LogRepeatLimiter(qint64 intervalMs = 1000);

    // Whether the line known by `key` may be written at `nowMs` (a monotonic clock); when it
    // may, `repeats` is set to the number of its lines held back since it last was.
    bool admit(const QString& key, qint64 nowMs, int* repeats);
    // `line` with the count of held-back repeats appended, as it is written.
    static QString withRepeats(const QString& line, int repeats);

private:
    struct Entry
    {
        qint64 written = 0;
        int held = 0;
    };

    void forgetQuietKeys(qint64 nowMs);

    qint64 interval;
    QHash<QString, Entry> entries;
};
