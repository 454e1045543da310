#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

// Lets a repeated log line through at most once per interval and counts the ones held back,
// so that no peer can fill the disk through the log. Each line written stands for itself and
// the repeats held back before it.
class LogRepeatLimiter
{
public:
    // The last repeat held back of a line, to be written in its place once its interval has
    // passed: `repeats` counts the ones held back before it.
    struct Held
    {
        QString line;
        int repeats = 0;
        qint64 atMs = 0;
    };

    explicit LogRepeatLimiter(qint64 intervalMs = 1000);

    // Whether the line known by `key` may be written at `nowMs` (a monotonic clock); when it
    // may, `repeats` is set to the number of its lines held back since it last was, else to the
    // number held back so far, this one included.
    bool admit(const QString& key, qint64 nowMs, int* repeats);
    // When the first line with held repeats is due for takeDue, or -1 when none is.
    qint64 nextDue() const;
    // The lines whose repeats have been held back for their interval, keyed as given to admit;
    // each counts as written at `nowMs`.
    QList<Held> takeDue(qint64 nowMs);
    // Every line with held repeats, due or not (the program ends).
    QList<Held> takeAll();
    // `line` with the count of held-back repeats appended, as it is written.
    static QString withRepeats(const QString& line, int repeats);

private:
    struct Entry
    {
        qint64 written = 0;
        int held = 0;
        qint64 lastHeld = 0;
        // The whole line, kept while repeats are held (the table key may be shortened).
        QString line;
    };

    QList<Held> take(qint64 nowMs, bool all);
    void forgetQuietKeys(qint64 nowMs);

    qint64 interval;
    QHash<QString, Entry> entries;
};
