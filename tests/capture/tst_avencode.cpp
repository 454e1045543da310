#include "LogCapture.h"
#include "MediaProbe.h"
#include "SyntheticAV.h"
#include "capture/IAVEncode.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <sys/resource.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

const int kFps = 10;
const int kRate = 16000;
const int kWidth = 320;
const int kHeight = 240;
// superfast, zerolatency, main
const int kPreset = (1 << 16) | (7 << 8) | 1;

struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

int open(const QString& file, bool sound, int preset = kPreset)
{
    return IAVEncode::instance()->OpenOutputFile(
        file.toUtf8().constData(), kFps, kWidth, kHeight, preset, 400, sound, kRate, 1, 16);
}

// The three threads of a recording: the test's thread produces pictures. While the test holds
// `readerGate` the sound reader makes no call, as on a machine too busy to give it time.
class Recording
{
public:
    explicit Recording(bool sound)
    {
        IAVEncode* encoder = IAVEncode::instance();
        worker = QThread::create([this, encoder] {
            rusage before {};
            getrusage(RUSAGE_THREAD, &before);
            result = encoder->EncodeLoop();
            rusage after {};
            getrusage(RUSAGE_THREAD, &after);
            workerCpuMs = cpuMs(after) - cpuMs(before);
        });
        worker->start();
        if (sound) {
            reader = QThread::create([this, encoder] {
                for (;;) {
                    readerGate.lock();
                    readerGate.unlock();
                    if (encoder->AddAudioFrame() != 0)
                        break;
                    ++readerCalls;
                }
            });
            reader->start();
        }
    }

    // Stops and waits for both threads; false when one of them did not end.
    bool finish()
    {
        IAVEncode::instance()->StopEncode();
        const bool ended = worker->wait(30000) && (!reader || reader->wait(30000));
        return ended;
    }

    ~Recording()
    {
        finish();
        delete worker;
        delete reader;
    }

    static qint64 cpuMs(const rusage& r)
    {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
    }

    QThread* worker = nullptr;
    QThread* reader = nullptr;
    QMutex readerGate;
    std::atomic_int result { -1 };
    std::atomic_int readerCalls { 0 };
    std::atomic<qint64> workerCpuMs { -1 };
};

int addPicture(qint64 stamp, quint8 red = 200)
{
    FramePtr frame(synthetic::picture(kWidth, kHeight, red, 30, 30));
    return IAVEncode::instance()->AddVideoFrame(frame.get(), stamp);
}

// Pictures at 10 a second for `count` pictures, in real time; false when one was refused.
bool addPicturesInRealTime(int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        while (clock.elapsed() < i * 1000 / kFps)
            QThread::msleep(5);
        if (addPicture(clock.elapsed() * 1000) != 0)
            return false;
    }
    QThread::msleep(1000 / kFps);
    return true;
}

} // namespace

class TestAVEncode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void containers_data();
    void containers();
    void heldBackReaderKeepsTheSound();
    void stopKeepsQueuedPictures_data();
    void stopKeepsQueuedPictures();
    void idleThreadsWait();
    void openFailures_data();
    void openFailures();
    void failedWriteIsReported();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestAVEncode::containers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("audioCodec");

    QTest::newRow("mp4 with sound") << "a.mp4" << true << "aac";
    QTest::newRow("mp4 without sound") << "b.mp4" << false << "aac";
    QTest::newRow("avi with sound") << "c.avi" << true << "mp2";
    QTest::newRow("avi without sound") << "d.avi" << false << "mp2";
}

// A recording in real time: pictures at 10 a second for 2 s, the default source's tone beside.
void TestAVEncode::containers()
{
    QFETCH(QString, name);
    QFETCH(bool, sound);
    QFETCH(QString, audioCodec);

    const QString file = path(name);
    QCOMPARE(open(file, sound), 0);
    const int pictures = 20;
    {
        Recording recording(sound);
        QVERIFY(addPicturesInRealTime(pictures));
        QVERIFY(recording.finish());
        QCOMPARE(int(recording.result), 0);
    }
    QVERIFY(!IAVEncode::instance()->isOpen());

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.readable);
    const media::StreamInfo* video = info.stream("video");
    QVERIFY(video);
    QCOMPARE(video->codec, QString("h264"));
    QCOMPARE(video->width, kWidth);
    QCOMPARE(video->height, kHeight);
    QCOMPARE(video->frames, qint64(pictures));
    // The file always carries a sound stream; without the microphone it stays empty.
    const media::StreamInfo* audio = info.stream("audio");
    QVERIFY(audio);
    QCOMPARE(audio->codec, audioCodec);
    if (sound) {
        const media::Loudness loud = media::loudness(file);
        QVERIFY2(loud.maxVolume > -20, qPrintable(QString::number(loud.maxVolume)));
        // Sound from the first picture to the stop: about the pictures' two seconds.
        const double seconds = double(loud.samples) / kRate;
        QVERIFY2(qAbs(seconds - 2.0) < 0.4, qPrintable(QString::number(seconds)));
    } else {
        QCOMPARE(audio->frames, qint64(0));
    }
}

// The sound reader gets no time from before the first picture until after the stop: the server
// kept the sound, and the file still has it from the first picture to the stop.
void TestAVEncode::heldBackReaderKeepsTheSound()
{
    const QString file = path("held.mp4");
    QCOMPARE(open(file, true), 0);
    {
        Recording recording(true);
        QMutexLocker hold(&recording.readerGate);
        QVERIFY(addPicturesInRealTime(20));
        IAVEncode::instance()->StopEncode();
        hold.unlock();
        QVERIFY(recording.finish());
        QCOMPARE(int(recording.result), 0);
    }
    const media::Loudness loud = media::loudness(file);
    QVERIFY2(loud.maxVolume > -20, qPrintable(QString::number(loud.maxVolume)));
    const double seconds = double(loud.samples) / kRate;
    QVERIFY2(qAbs(seconds - 2.0) < 0.4, qPrintable(QString::number(seconds)));
}

void TestAVEncode::stopKeepsQueuedPictures_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("kept");

    QTest::newRow("5 queued") << 5 << 5;
    QTest::newRow("205 offered to a queue of 200") << 205 << 200;
}

// Pictures queued before the worker runs: the stop keeps all that the queue took, and a full
// queue drops the rest with its log line instead of blocking the producer.
void TestAVEncode::stopKeepsQueuedPictures()
{
    QFETCH(int, offered);
    QFETCH(int, kept);

    const QString file = path(QStringLiteral("queued-%1.mp4").arg(offered));
    QCOMPARE(open(file, false), 0);
    LogCapture log;
    int refused = 0;
    for (int i = 0; i < offered; ++i)
        refused += addPicture(qint64(i) * 100000, quint8(i));
    QCOMPARE(refused, offered - kept);
    QCOMPARE(IAVEncode::instance()->droppedPictures(), qint64(offered - kept));
    QCOMPARE(log.linesStartingWith("Shortage of video buffer space").size(), offered > kept ? 1 : 0);

    IAVEncode::instance()->StopEncode();
    QCOMPARE(IAVEncode::instance()->EncodeLoop(), 0);
    QVERIFY(log.contains("CloseOutputFile"));
    if (offered > kept)
        QVERIFY(log.contains("Shortage of video buffer space: 5 pictures dropped"));
    const media::FileInfo info = media::probe(file);
    QVERIFY(info.stream("video"));
    QCOMPARE(info.stream("video")->frames, qint64(kept));
}

// Before the first picture neither the worker nor the sound reader runs in circles, and a stop
// ends both.
void TestAVEncode::idleThreadsWait()
{
    const QString file = path("idle.mp4");
    QCOMPARE(open(file, true), 0);
    LogCapture log;
    Recording recording(true);
    QThread::msleep(1000);
    QVERIFY2(recording.readerCalls <= 1, qPrintable(QString::number(recording.readerCalls)));
    QCOMPARE(log.linesStartingWith("video first frame not come").size(), 1);
    QVERIFY(recording.finish());
    QCOMPARE(int(recording.result), 0);
    // A spinning loop burns most of that second.
    QVERIFY2(recording.workerCpuMs < 200, qPrintable(QString::number(recording.workerCpuMs)));
    QVERIFY(media::probe(file).readable);
}

void TestAVEncode::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("preset");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown extension") << "a.notacontainer" << kPreset << false
                                       << "avformat_alloc_output_context2()退出";
    QTest::newRow("missing folder") << "missing/a.mp4" << kPreset << false << "avio_open()退出";
    QTest::newRow("unknown tune") << "t.mp4" << ((1 << 16) | (8 << 8) | 1) << false << "unknown x264 preset";
    QTest::newRow("no sound server") << "s.mp4" << kPreset << true << "avformat_open_input()退出";
}

void TestAVEncode::openFailures()
{
    QFETCH(QString, name);
    QFETCH(int, preset);
    QFETCH(bool, sound);
    QFETCH(QString, message);

    const QByteArray server = qgetenv("PULSE_SERVER");
    if (sound)
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + path("no-server")));
    LogCapture log;
    const int result = open(path(name), sound, preset);
    qputenv("PULSE_SERVER", server);
    QCOMPARE(result, 1);
    QVERIFY2(log.contains(message), qPrintable(log.lines().join('\n')));
    QVERIFY(!IAVEncode::instance()->isOpen());
    QCOMPARE(IAVEncode::instance()->AddVideoFrame(nullptr, 0), 1);

    // Nothing is left behind: the next file opens and records.
    const QString good = path("after-" + QFileInfo(name).completeBaseName() + ".mp4");
    QCOMPARE(open(good, false), 0);
    // Open twice without a close is refused.
    QCOMPARE(open(path("second.mp4"), false), 1);
    QCOMPARE(addPicture(0), 0);
    IAVEncode::instance()->StopEncode();
    QCOMPARE(IAVEncode::instance()->EncodeLoop(), 0);
    QCOMPARE(media::probe(good).stream("video")->frames, qint64(1));
}

// A full disk: writes fail, the worker ends and reports the file unfinished.
void TestAVEncode::failedWriteIsReported()
{
    const QString file = path("full.avi");
    QVERIFY(QFile::link("/dev/full", file));
    QCOMPARE(open(file, false), 0);
    LogCapture log;
    Recording recording(false);
    for (int i = 0; i < 30 && IAVEncode::instance()->isOpen(); ++i) {
        addPicture(qint64(i) * 100000, quint8(i * 8));
        QThread::msleep(20);
    }
    QVERIFY(recording.finish());
    QCOMPARE(int(recording.result), 1);
    QVERIFY(log.contains("writing a packet failed"));
    QVERIFY(!IAVEncode::instance()->isOpen());
}

QTEST_GUILESS_MAIN(TestAVEncode)
#include "tst_avencode.moc"
