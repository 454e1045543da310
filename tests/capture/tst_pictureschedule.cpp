#include "capture/PictureSchedule.h"

#include <QtTest>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// In a row's list of reads: the recording resumed here.
constexpr qint64 resumed = -1;
// In a row's expected stamps: the picture is left out.
constexpr qint64 leftOut = -1;

QList<qint64> ms(std::initializer_list<qint64> values)
{
    QList<qint64> us;
    for (qint64 value : values)
        us << (value < 0 ? value : value * 1000);
    return us;
}

} // namespace

class PictureScheduleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picturesTakeOnePlaceEach_data();
    void picturesTakeOnePlaceEach();
};

void PictureScheduleTest::picturesTakeOnePlaceEach_data()
{
    QTest::addColumn<int>("fps");
    // When each picture was read (microseconds on the recording's clock), or a resume.
    QTest::addColumn<QList<qint64>>("reads");
    QTest::addColumn<QList<qint64>>("stamps");
    QTest::addColumn<qint64>("emptyPlaces");

    QTest::newRow("on time") << 10 << ms({ 0, 100, 200, 300 }) << ms({ 0, 100, 200, 300 }) << qint64(0);
    QTest::newRow("read late, a little") << 10 << ms({ 3, 104, 231, 297 }) << ms({ 0, 100, 200, 300 }) << qint64(0);
    // The picture read at 260 ms takes the place at 300 ms; the one read at 349 ms would have it
    // too. Pushed a place on, it and every picture after it would show 50 ms and more after they
    // were seen, and the pictures would outlast the sound.
    QTest::newRow("two read within one place")
        << 10 << ms({ 0, 100, 200, 260, 349, 449, 549 }) << ms({ 0, 100, 200, 300, leftOut, 400, 500 }) << qint64(0);
    QTest::newRow("owed pictures handed over at once")
        << 10 << ms({ 0, 100, 200, 600, 600, 600, 600, 600, 600, 700 })
        << ms({ 0, 100, 200, 300, 400, 500, 600, leftOut, leftOut, 700 }) << qint64(0);
    QTest::newRow("held back beyond the lag: places left empty")
        << 10 << ms({ 0, 100, 200, 1800, 1800, 1800, 1900 }) << ms({ 0, 100, 200, 800, 900, 1000, 1100 }) << qint64(5);
    QTest::newRow("a resume starts from the clock")
        << 10 << ms({ 0, 100, 700, resumed, 1500, 1600 }) << ms({ 0, 100, 200, 1500, 1600 }) << qint64(0);
    // Places a third of a millisecond off whole microseconds; the encoder's rounding finds each.
    QTest::newRow("30 a second") << 30 << ms({ 0, 33, 67, 100, 120, 150 })
                                 << QList<qint64> { 0, 33333, 66667, 100000, 133333, 166667 } << qint64(0);
}

// Each picture takes a place of its own on the recording's clock, never before the clock's own,
// so that the encoder, which rounds a stamp to the nearest place, needs to push none of them.
void PictureScheduleTest::picturesTakeOnePlaceEach()
{
    QFETCH(int, fps);
    QFETCH(QList<qint64>, reads);
    QFETCH(QList<qint64>, stamps);
    QFETCH(qint64, emptyPlaces);

    PictureSchedule schedule;
    schedule.start(fps, 1000000);
    QList<qint64> placed;
    qint64 lastPlace = -1;
    for (qint64 read : reads) {
        if (read == resumed) {
            schedule.resume();
            continue;
        }
        const qint64 stamp = schedule.place(read);
        placed << stamp;
        if (stamp < 0)
            continue;
        const qint64 place = av_rescale_q(stamp, AVRational { 1, 1000000 }, AVRational { 1, fps });
        QVERIFY2(place > lastPlace, qPrintable(QStringLiteral("%1 us read at %2 us").arg(stamp).arg(read)));
        QVERIFY2(place <= av_rescale(read, fps, 1000000),
            qPrintable(QStringLiteral("%1 us read at %2 us").arg(stamp).arg(read)));
        lastPlace = place;
    }
    QCOMPARE(placed, stamps);
    QCOMPARE(schedule.emptyPlaces(), emptyPlaces);
}

QTEST_GUILESS_MAIN(PictureScheduleTest)
#include "tst_pictureschedule.moc"
