/*
 * Drives IStreamThread through four data-driven cases, each picked by a Case row, and counts its
 * sgReadStream signals. The counter lambda uses a direct connection, so it runs on whichever
 * thread emits. LogCapture gathers the log lines, so the test can also check which stop and exit
 * lines were written.
 */
#include "LogCapture.h"
#include "capture/IStreamThread.h"

#include <QtTest>

#include <atomic>

class TestStreamThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passes_data();
    void passes();
};

// Each value selects one branch of the switch in passes().
enum class Case { RepeatsAtOnce, StopBeforeStart, StopWhenStopped, DestroyRunning };
Q_DECLARE_METATYPE(Case)

void TestStreamThread::passes_data()
{
    QTest::addColumn<Case>("which");
    QTest::newRow("interval 0 calls the receiver again at once") << Case::RepeatsAtOnce;
    QTest::newRow("requestStop before the thread begins: one pass at most; begun again, it runs")
        << Case::StopBeforeStart;
    QTest::newRow("stopThread with the flag already down: no wait, no line") << Case::StopWhenStopped;
    QTest::newRow("destroying a running thread ends it once") << Case::DestroyRunning;
}

void TestStreamThread::passes()
{
    QFETCH(Case, which);
    LogCapture log;
    // Atomic because the direct connection increments it on the emitting thread while the test
    // thread reads it.
    std::atomic_int calls { 0 };
    auto* thread = new IStreamThread;
    connect(
        thread, &IStreamThread::sgReadStream, thread, [&calls] { ++calls; }, Qt::DirectConnection);

    switch (which) {
    case Case::RepeatsAtOnce:
        // 2000 passes at a 10 ms interval would take 20 s.
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(calls >= 2000, 5000);
        break;
    case Case::StopBeforeStart:
        // As a capture stopped right after its start asks it of its readers.
        thread->setInterval(10);
        thread->begin();
        thread->requestStop();
        QVERIFY(thread->wait(5000));
        // The stop may land before or after the first pass, so zero or one call are both accepted.
        QVERIFY(calls <= 1);
        thread->begin();
        // Three calls at a 10 ms interval show that begin() restarts the loop after the earlier
        // stop.
        QTRY_VERIFY_WITH_TIMEOUT(calls >= 3, 5000);
        QVERIFY(thread->isRunning());
        break;
    case Case::StopWhenStopped:
        thread->requestStop();
        thread->stopThread();
        QVERIFY(!log.contains("thread exit: "));
        QCOMPARE(calls.load(), 0);
        break;
    case Case::DestroyRunning:
        thread->setInterval(50);
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 5000);
        delete thread;
        thread = nullptr;
        QCOMPARE(log.linesStartingWith("stop encode thread").size(), 1);
        QCOMPARE(log.linesStartingWith("thread exit: ").size(), 1);
        // Returns here because the thread is already deleted, so the delete below would act on a
        // null pointer.
        return;
    }
    delete thread;
    // Cases that never ran the thread log no exit line, and the others log one.
    QVERIFY(log.linesStartingWith("thread exit: ").size() <= 1);
}

QTEST_GUILESS_MAIN(TestStreamThread)
#include "tst_streamthread.moc"
