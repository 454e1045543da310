#include "LogCapture.h"
#include "SoundTestMain.h"
#include "capture/IAudioInputFromQt.h"

#include <QAudioDeviceInfo>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>

// What the receiver saw, written on the microphone's thread.
struct Blocks
{
    std::atomic_int count { 0 };
    std::atomic_int largest { 0 };
    std::atomic_int loudest { 0 };
    std::atomic_bool wrongShape { false };
    std::atomic_bool wrongThread { false };
};

class TestAudioInputFromQt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTakesTheDefaultDevice();
    void initMatchesADeviceInTheCameraName();
    void captureSuspendDestroy();
    void endsWhileTheServerStillAnswers();
};

void TestAudioInputFromQt::initTakesTheDefaultDevice()
{
    LogCapture log;
    IAudioInputFromQt* microphone = IAudioInputFromQt::instance();
    QVERIFY(!microphone->isInitialized());
    microphone->destroy(); // before init: nothing to end
    QVERIFY(!log.contains("IAudioInputFromQt destroy."));

    QVERIFY(microphone->init(QString()));
    QCOMPARE(microphone->device().deviceName(), QAudioDeviceInfo::defaultInputDevice().deviceName());
    QCOMPARE(microphone->device().deviceName(), QString("sine_input"));
    int format = 0, rate = 0, channels = 0;
    microphone->audioParameters(&format, &rate, &channels);
    QCOMPARE(format, 1);
    QCOMPARE(rate, 8000);
    QCOMPARE(channels, 1);
    QVERIFY(log.contains("Qt Audio Capture Input Device Name: "));
}

void TestAudioInputFromQt::initMatchesADeviceInTheCameraName()
{
    IAudioInputFromQt* microphone = IAudioInputFromQt::instance();
    QVERIFY(microphone->init("null.monitor of the document camera"));
    QCOMPARE(microphone->device().deviceName(), QString("null.monitor"));
    QVERIFY(microphone->init("sine_input"));
    QCOMPARE(microphone->device().deviceName(), QString("sine_input"));
}

void TestAudioInputFromQt::captureSuspendDestroy()
{
    IAudioInputFromQt* microphone = IAudioInputFromQt::instance();
    Blocks blocks;
    QThread* expectedThread = nullptr;
    const auto connection = connect(
        microphone, &IAudioInputFromQt::sgReadAudioData, microphone,
        [&](QByteArray data, int size, int channels, int sampleFormat, int sampleRate) {
            if (channels != 1 || sampleFormat != 1 || sampleRate != 8000 || size % 2 || data.size() != 4096)
                blocks.wrongShape = true;
            if (QThread::currentThread() != expectedThread)
                blocks.wrongThread = true;
            blocks.largest = std::max(blocks.largest.load(), size);
            const auto* samples = reinterpret_cast<const qint16*>(data.constData());
            for (int i = 0; i < size / 2; ++i)
                blocks.loudest = std::max(blocks.loudest.load(), qAbs(int(samples[i])));
            ++blocks.count;
        },
        Qt::DirectConnection);

    microphone->start();
    expectedThread = microphone->workerThread();
    QVERIFY(expectedThread);
    QTRY_VERIFY_WITH_TIMEOUT(blocks.count >= 5, 10000);
    QVERIFY(!blocks.wrongShape);
    QVERIFY(!blocks.wrongThread);
    QVERIFY(blocks.largest <= 4096);
    QVERIFY2(blocks.loudest > 1000, qPrintable(QString::number(blocks.loudest)));

    microphone->suspend();
    // Blocks already on their way may still arrive: wait until none has come for 300 ms.
    int before = -1;
    QElapsedTimer deadline;
    deadline.start();
    while (before != blocks.count && deadline.elapsed() < 10000) {
        before = blocks.count;
        QTest::qWait(300);
    }
    QCOMPARE(blocks.count.load(), before);
    // Only proves that nothing comes: a second of sound is 16000 bytes, at least four blocks
    // were it still running.
    QTest::qWait(1000);
    QCOMPARE(blocks.count.load(), before);
    microphone->resume();
    QTRY_VERIFY_WITH_TIMEOUT(blocks.count > before, 10000);

    microphone->stop();
    QVERIFY(microphone->isStopped());
    LogCapture log;
    QThread* worker = microphone->workerThread();
    QPointer<QThread> guard(worker);
    microphone->destroy();
    QVERIFY(log.contains("IAudioInputFromQt destroy."));
    QVERIFY(!microphone->workerThread());
    QVERIFY(guard.isNull());
    QCOMPARE(microphone->thread(), QCoreApplication::instance()->thread());
    disconnect(connection);
}

// A process that has used the sound input ends while the sound server's answers to the end of its
// stream are still being handled on the sound library's thread (held there by the preloaded
// library, as a busy machine may hold them): it ends normally, not aborted inside the library.
void TestAudioInputFromQt::endsWhileTheServerStillAnswers()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", PULSE_DISPATCH_DELAY);
    // Ended through the static destructors, every run aborts, but for one whose answers come only
    // after its end.
    for (int run = 0; run < 3; ++run) {
        QProcess fixture;
        fixture.setProcessEnvironment(environment);
        fixture.start(AUDIOINPUT_EXIT_FIXTURE, QStringList());
        QVERIFY(fixture.waitForFinished(30000));
        const QByteArray errors = fixture.readAllStandardError();
        QVERIFY2(errors.contains("pulse_dispatch_delay: in place"), errors.constData());
        QVERIFY2(fixture.exitStatus() == QProcess::NormalExit && fixture.exitCode() == 0, errors.constData());
        QCOMPARE(fixture.readAllStandardOutput(), QByteArray("captured\nended\n"));
    }
}

LUMIDRA_SOUND_TEST_MAIN(QCoreApplication, TestAudioInputFromQt)
#include "tst_audioinputfromqt.moc"
