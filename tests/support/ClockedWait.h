#pragma once

#include <QDeadlineTimer>
#include <QTest>

// Waits that end by the clock. QTRY_VERIFY_WITH_TIMEOUT and its kin count only their pauses, not
// the time the checked expression takes, and before failing try twice as long again: where the
// expression runs an X tool, grabs the screen or reads a file, their 30 s can last many minutes on
// a busy machine. These give up once the timeout has passed, whatever the expression costs.
namespace clocked {

// Evaluates `check` until it holds, processing events in pauses of 50 ms, for at most `timeoutMs`
// by the clock; whether it held.
template<typename Check> bool waitFor(Check check, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!check()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(qBound<qint64>(0, deadline.remainingTime(), 50)));
    }
    return true;
}

} // namespace clocked

#define WAIT_VERIFY2(expr, message, timeoutMs)                                                                         \
    do {                                                                                                               \
        if (!clocked::waitFor([&]() { return bool(expr); }, (timeoutMs)))                                              \
            QVERIFY2(expr, message);                                                                                   \
    } while (false)

#define WAIT_VERIFY(expr, timeoutMs) WAIT_VERIFY2(expr, "still false at the deadline", timeoutMs)

#define WAIT_COMPARE(actual, expected, timeoutMs)                                                                      \
    do {                                                                                                               \
        if (!clocked::waitFor([&]() { return (actual) == (expected); }, (timeoutMs)))                                  \
            QCOMPARE(actual, expected);                                                                                \
    } while (false)
