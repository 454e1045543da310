/*
 * Checks LogRepeatLimiter, which decides for each line text whether a log line may be written at a
 * given time in milliseconds, holding repeats back and reporting their count later. The admits
 * table replays sequences of offers in order. The other tests cover a flood, many distinct lines,
 * timed bursts and the queue of held lines read through nextDue, takeDue and takeAll. Together
 * they check that every offered line is either written or counted exactly once.
 */
#include "app/LogRepeatLimiter.h"

#include <QtTest>

// One call to admit: the line text, its time in milliseconds, whether it should be admitted and,
// if so, the repeat count the limiter should report.
struct Offer
{
    QString key;
    qint64 at;
    bool admitted;
    int repeats;
};
// Registers the list type so QFETCH can carry a whole sequence of offers as one column value.
Q_DECLARE_METATYPE(QList<Offer>)

class LogRepeatLimiterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void admits_data();
    void admits();
    void flood();
    void manyDifferentLinesStayAdmitted();
    void heldRepeatsComeDue();
    void burstsAddUpWithTheHeldCounts();
    void withRepeats();
};

void LogRepeatLimiterTest::admits_data()
{
    QTest::addColumn<QList<Offer>>("offers");
    QTest::newRow("first line") << QList<Offer> { { "a", 0, true, 0 } };
    QTest::newRow("repeat within the second is held")
        << QList<Offer> { { "a", 0, true, 0 }, { "a", 10, false, 0 }, { "a", 999, false, 0 } };
    // Trace: "a" is admitted at 0, held at 10 and 20, then admitted at 1000 with 2 repeats. It is
    // held at 1500, then admitted at 2100 with 1 repeat, because 2100 is at least 1000 after 1000.
    QTest::newRow("after the second, with the count") << QList<Offer> { { "a", 0, true, 0 }, { "a", 10, false, 0 },
        { "a", 20, false, 0 }, { "a", 1000, true, 2 }, { "a", 1500, false, 0 }, { "a", 2100, true, 1 } };
    QTest::newRow("other lines are apart") << QList<Offer> { { "a", 0, true, 0 }, { "b", 1, true, 0 },
        { "a", 2, false, 0 }, { "b", 3, false, 0 }, { "a", 1000, true, 1 } };
    // A full minute later, with nothing held, the line is admitted again with zero repeats.
    QTest::newRow("quiet line starts afresh") << QList<Offer> { { "a", 0, true, 0 }, { "a", 60000, true, 0 } };
    // Long lines that differ only at their end are different lines.
    QTest::newRow("long lines differing at the end") << QList<Offer> { { QString(500, 'x') + "1", 0, true, 0 },
        { QString(500, 'x') + "2", 1, true, 0 }, { QString(500, 'x') + "1", 2, false, 0 } };
}

void LogRepeatLimiterTest::admits()
{
    QFETCH(QList<Offer>, offers);
    LogRepeatLimiter limiter;
    for (const Offer& offer : offers) {
        // Starting at -1 makes the compare fail if an admission leaves the count unwritten.
        int repeats = -1;
        QCOMPARE(limiter.admit(offer.key, offer.at, &repeats), offer.admitted);
        // Held offers are not checked for a count; only admitted ones carry the expected value.
        if (offer.admitted)
            QCOMPARE(repeats, offer.repeats);
    }
}

void LogRepeatLimiterTest::flood()
{
    // 10,000 identical lines over five seconds: one a second, the counts adding up.
    LogRepeatLimiter limiter;
    int written = 0;
    int counted = 0;
    for (int i = 0; i < 10000; ++i) {
        int repeats = 0;
        // i / 2 puts two offers on each millisecond, so times run from 0 to 4999 and admissions
        // fall at 0, 1000, 2000, 3000 and 4000.
        if (limiter.admit(QStringLiteral("invalid tcp packet. clientid: abab"), i / 2, &repeats)) {
            ++written;
            // Each written line stands for itself plus the repeats held before it.
            counted += 1 + repeats;
        }
    }
    QCOMPARE(written, 5);
    int repeats = 0;
    // The offer at 5000 releases the repeats held since 4000, so written lines plus all reported
    // repeats must reach exactly 10,000.
    QVERIFY(limiter.admit(QStringLiteral("invalid tcp packet. clientid: abab"), 5000, &repeats));
    QCOMPARE(counted + repeats, 10000);
}

void LogRepeatLimiterTest::manyDifferentLinesStayAdmitted()
{
    LogRepeatLimiter limiter;
    for (int i = 0; i < 5000; ++i) {
        int repeats = 0;
        // All at time 0 but all different, so each one is a first sighting and must be admitted
        // however many lines are tracked.
        QVERIFY(limiter.admit(QString::number(i), 0, &repeats));
    }
}

void LogRepeatLimiterTest::heldRepeatsComeDue()
{
    LogRepeatLimiter limiter;
    int repeats = 0;
    // With nothing held there is no due time, reported as -1.
    QCOMPARE(limiter.nextDue(), qint64(-1));
    QVERIFY(limiter.admit("a", 0, &repeats));
    QCOMPARE(limiter.nextDue(), qint64(-1));
    const QString longLine = QString(500, 'x');
    QVERIFY(limiter.admit(longLine, 100, &repeats));
    for (qint64 at : { 10, 20, 300 })
        QVERIFY(!limiter.admit("a", at, &repeats));
    // Held offers also report the running count held for that line: three repeats of "a" since its
    // admission at 0.
    QCOMPARE(repeats, 3);
    QVERIFY(!limiter.admit(longLine, 400, &repeats));
    // The earliest due time wins: "a" admitted at 0 falls due at 1000, ahead of the long line's
    // 1100.
    QCOMPARE(limiter.nextDue(), qint64(1000));

    // One millisecond early, nothing is released.
    QVERIFY(limiter.takeDue(999).isEmpty());
    // The last repeat stands in for the ones held before it.
    QList<LogRepeatLimiter::Held> due = limiter.takeDue(1000);
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.at(0).line, QStringLiteral("a"));
    // Three held offers come out as one entry: the latest, at 300, with 2 repeats.
    QCOMPARE(due.at(0).repeats, 2);
    QCOMPARE(due.at(0).atMs, qint64(300));
    // Only the long line, admitted at 100 and held once at 400, remains; it is due at 1100.
    QCOMPARE(limiter.nextDue(), qint64(1100));
    // A held line counts as written: its next repeat waits for the interval again.
    QVERIFY(!limiter.admit("a", 1500, &repeats));
    // 1500 is within a second of the release at 1000 and is held; 2000 is not, and reports that
    // one held repeat.
    QVERIFY(limiter.admit("a", 2000, &repeats));
    QCOMPARE(repeats, 1);

    // At the end every held line goes, due or not, whole however long.
    QVERIFY(!limiter.admit("a", 2100, &repeats));
    // takeAll releases entries whether due or not; here the long line (due 1100) comes before "a"
    // (held at 2100).
    due = limiter.takeAll();
    QCOMPARE(due.size(), 2);
    QCOMPARE(due.at(0).line, longLine);
    QCOMPARE(due.at(0).repeats, 0);
    QCOMPARE(due.at(1).line, QStringLiteral("a"));
    // After takeAll nothing is left, so a second call is empty and there is no due time.
    QVERIFY(limiter.takeAll().isEmpty());
    QCOMPARE(limiter.nextDue(), qint64(-1));
}

void LogRepeatLimiterTest::burstsAddUpWithTheHeldCounts()
{
    // Bursts of 50 lines in 0.3 s, a second and a half apart, with the held counts taken when due.
    LogRepeatLimiter limiter;
    int counted = 0;
    for (int burst = 0; burst < 4; ++burst) {
        for (int i = 0; i < 50; ++i) {
            int repeats = 0;
            // Burst b spans b*1500 to b*1500+294 ms in steps of 6 ms.
            const qint64 at = burst * 1500 + i * 6;
            for (const LogRepeatLimiter::Held& held : limiter.takeDue(at))
                counted += 1 + held.repeats;
            if (limiter.admit(QStringLiteral("take image request"), at, &repeats))
                counted += 1 + repeats;
        }
        // At 1400 ms past each burst's start, whatever has fallen due is released and counted.
        for (const LogRepeatLimiter::Held& held : limiter.takeDue(burst * 1500 + 1400))
            counted += 1 + held.repeats;
    }
    // Four bursts of 50 lines make 200, so no line may be lost or counted twice.
    QCOMPARE(counted, 200);
}

void LogRepeatLimiterTest::withRepeats()
{
    QCOMPARE(LogRepeatLimiter::withRepeats(QStringLiteral("line"), 0), QStringLiteral("line"));
    // Zero repeats leaves the line unchanged; otherwise the count is appended in parentheses.
    QCOMPARE(LogRepeatLimiter::withRepeats(QStringLiteral("line"), 7), QStringLiteral("line (repeated 7 times)"));
}

QTEST_APPLESS_MAIN(LogRepeatLimiterTest)
#include "tst_logrepeatlimiter.moc"
