#include "wifi/IPlayControlThread.h"

#include <QAbstractEventDispatcher>
#include <QtTest>

#include <memory>

namespace {

// A picture that carries its number in its width.
QImage numbered(int number)
{
    QImage picture(number, 1, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

} // namespace

class PlayControlTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void playInterval_data();
    void playInterval();
    void playsAfterTheFirstTen();
    void picturesBeforeTheStartAreDropped();
    void deletingReturns_data();
    void deletingReturns();

private:
    // Returns once the pacing thread's event loop has handled what was due before the call.
    static void settle(IPlayControlThread& pacer);
    static QList<int> numbers(const QSignalSpy& spy);
};

void PlayControlTest::settle(IPlayControlThread& pacer)
{
    // The thread makes its dispatcher as it begins.
    QTRY_VERIFY(QAbstractEventDispatcher::instance(&pacer));
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(&pacer);
    // Timers due now fire in the pass that runs the first call at the latest; the second call
    // comes after that pass.
    for (int i = 0; i < 2; ++i)
        QVERIFY(QMetaObject::invokeMethod(
            dispatcher, [] {}, Qt::BlockingQueuedConnection));
}

QList<int> PlayControlTest::numbers(const QSignalSpy& spy)
{
    QList<int> found;
    for (const QList<QVariant>& arguments : spy)
        found << arguments.at(0).value<QImage>().width();
    return found;
}

void PlayControlTest::playInterval_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("interval");

    QTest::newRow("empty") << 0 << 40;
    QTest::newRow("9") << 9 << 40;
    QTest::newRow("10") << 10 << 33;
    QTest::newRow("19") << 19 << 33;
    QTest::newRow("20") << 20 << 28;
    QTest::newRow("29") << 29 << 28;
    QTest::newRow("30") << 30 << 25;
    QTest::newRow("1000") << 1000 << 25;
}

void PlayControlTest::playInterval()
{
    QFETCH(int, left);
    QFETCH(int, interval);
    QCOMPARE(IPlayControlThread::playInterval(left), interval);
}

void PlayControlTest::playsAfterTheFirstTen()
{
    IPlayControlThread pacer;
    QSignalSpy played(&pacer, &IPlayControlThread::sgCameraFrame);
    pacer.start();
    settle(pacer);

    for (int i = 1; i <= 9; ++i)
        pacer.addFrame(numbered(i));
    // Several 10 ms ticks are due, and none of them finds 10 pictures.
    QThread::msleep(50);
    settle(pacer);
    QCoreApplication::processEvents();
    QCOMPARE(played.count(), 0);

    pacer.addFrame(numbered(10));
    QTRY_COMPARE(played.count(), 10);
    QCOMPARE(numbers(played), QList<int>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));

    // A dry queue does not wait for another 10.
    pacer.addFrame(numbered(11));
    QTRY_COMPARE(played.count(), 11);
    QCOMPARE(numbers(played).last(), 11);
}

void PlayControlTest::picturesBeforeTheStartAreDropped()
{
    IPlayControlThread pacer;
    QSignalSpy played(&pacer, &IPlayControlThread::sgCameraFrame);
    for (int i = 100; i < 110; ++i)
        pacer.addFrame(numbered(i));
    pacer.start();
    settle(pacer);

    for (int i = 1; i <= 10; ++i)
        pacer.addFrame(numbered(i));
    QTRY_COMPARE(played.count(), 10);
    QCOMPARE(numbers(played), QList<int>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
}

void PlayControlTest::deletingReturns_data()
{
    QTest::addColumn<bool>("started");
    QTest::newRow("right after the start") << true;
    QTest::newRow("never started") << false;
}

void PlayControlTest::deletingReturns()
{
    QFETCH(bool, started);

    auto pacer = std::make_unique<IPlayControlThread>();
    pacer->addFrame(numbered(1));
    if (started)
        pacer->start();
    // A loop that never ends would hold the test here until it is killed.
    pacer.reset();
}

QTEST_GUILESS_MAIN(PlayControlTest)
#include "tst_playcontrol.moc"
