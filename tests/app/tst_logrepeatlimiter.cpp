#include "app/LogRepeatLimiter.h"

#include <QtTest>

struct Offer
{
    QString key;
    qint64 at;
    bool admitted;
    int repeats;
};
Q_DECLARE_METATYPE(QList<Offer>)

class LogRepeatLimiterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void admits_data();
    void admits();
    void flood();
    void manyDifferentLinesStayAdmitted();
    void withRepeats();
};

void LogRepeatLimiterTest::admits_data()
{
    QTest::addColumn<QList<Offer>>("offers");
    QTest::newRow("first line") << QList<Offer> { { "a", 0, true, 0 } };
    QTest::newRow("repeat within the second is held")
        << QList<Offer> { { "a", 0, true, 0 }, { "a", 10, false, 0 }, { "a", 999, false, 0 } };
    QTest::newRow("after the second, with the count") << QList<Offer> { { "a", 0, true, 0 }, { "a", 10, false, 0 },
        { "a", 20, false, 0 }, { "a", 1000, true, 2 }, { "a", 1500, false, 0 }, { "a", 2100, true, 1 } };
    QTest::newRow("other lines are apart") << QList<Offer> { { "a", 0, true, 0 }, { "b", 1, true, 0 },
        { "a", 2, false, 0 }, { "b", 3, false, 0 }, { "a", 1000, true, 1 } };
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
        int repeats = -1;
        QCOMPARE(limiter.admit(offer.key, offer.at, &repeats), offer.admitted);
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
        if (limiter.admit(QStringLiteral("invalid tcp packet. clientid: abab"), i / 2, &repeats)) {
            ++written;
            counted += 1 + repeats;
        }
    }
    QCOMPARE(written, 5);
    int repeats = 0;
    QVERIFY(limiter.admit(QStringLiteral("invalid tcp packet. clientid: abab"), 5000, &repeats));
    QCOMPARE(counted + repeats, 10000);
}

void LogRepeatLimiterTest::manyDifferentLinesStayAdmitted()
{
    LogRepeatLimiter limiter;
    for (int i = 0; i < 5000; ++i) {
        int repeats = 0;
        QVERIFY(limiter.admit(QString::number(i), 0, &repeats));
    }
}

void LogRepeatLimiterTest::withRepeats()
{
    QCOMPARE(LogRepeatLimiter::withRepeats(QStringLiteral("line"), 0), QStringLiteral("line"));
    QCOMPARE(LogRepeatLimiter::withRepeats(QStringLiteral("line"), 7), QStringLiteral("line (repeated 7 times)"));
}

QTEST_APPLESS_MAIN(LogRepeatLimiterTest)
#include "tst_logrepeatlimiter.moc"
