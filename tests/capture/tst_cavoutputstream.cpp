#include "LogCapture.h"
#include "MediaProbe.h"
#include "SyntheticAV.h"
#include "capture/ICAVOutputStream.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

const int kRate = 16000;
const int kFps = 10;

struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

void setUp(ICAVOutputStream& out, bool sound, int width = 320, int height = 240)
{
    out.setVideoParameters(AV_CODEC_ID_H264, kFps, width * height, 100, width, height, AV_PIX_FMT_YUV420P);
    if (sound)
        out.setAudioParameters(AV_CODEC_ID_AAC, kRate, 1, 64000);
}

void feedPicture(ICAVOutputStream& out, qint64 timestampUs, int width = 320, int height = 240)
{
    FramePtr frame(synthetic::picture(width, height, 200, 30, 30));
    out.writeVideoFrame(frame.get(), timestampUs);
}

void feedSound(ICAVOutputStream& out, int samples, qint64* position)
{
    FramePtr frame(synthetic::tone(samples, kRate, 1, *position));
    out.writeAudioFrame(frame.get(), 0);
    *position += samples;
}

// Sound whose samples hold their own numbers, for an encoder that keeps them (PCM).
void feedNumbered(ICAVOutputStream& out, int samples, qint64* position)
{
    FramePtr frame(synthetic::numbered(samples, kRate, *position));
    out.writeAudioFrame(frame.get(), 0);
    *position += samples;
}

// The samples of a file's sound as 32-bit numbers, decoded as a player would; empty when it cannot
// be read.
QVector<qint32> decodedSamples(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-nostdin", "-v", "error", "-i", file, "-map", "0:a:0", "-f", "s32le", "-acodec", "pcm_s32le",
            "-" });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QByteArray raw = process.readAllStandardOutput();
    QVector<qint32> samples(raw.size() / int(sizeof(qint32)));
    std::memcpy(samples.data(), raw.constData(), size_t(samples.size()) * sizeof(qint32));
    return samples;
}

} // namespace

class TestCAVOutputStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void containers_data();
    void containers();
    void stopKeepsEverything_data();
    void stopKeepsEverything();
    void fullQueueHoldsCapture_data();
    void fullQueueHoldsCapture();
    void soundWaitsForItsPictures_data();
    void soundWaitsForItsPictures();
    void soundBeforeFirstPictureDropped();
    void otherSizeScaled();
    void openFailures_data();
    void openFailures();
    void openRefusedUntilClosed();
    void failedWriteIsReported();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestCAVOutputStream::containers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<QString>("format");

    QTest::newRow("mp4 with sound") << "a.mp4" << true << 100 << "mp4";
    QTest::newRow("mp4 picture only") << "b.mp4" << false << 100 << "mp4";
    QTest::newRow("mov") << "c.mov" << true << 100 << "mov";
    QTest::newRow("flv") << "d.flv" << true << 100 << "flv";
    QTest::newRow("avi") << "e.avi" << true << 100 << "avi";
    // Twice the stream's rate: stamps fall on the same tick of AVI's 1/10 s clock.
    QTest::newRow("avi, pictures closer than its clock") << "f.avi" << false << 50 << "avi";
}

// Pictures and sound arrive while the encoder runs on its own thread, as in a recording.
void TestCAVOutputStream::containers()
{
    QFETCH(QString, name);
    QFETCH(bool, sound);
    QFETCH(int, stepMs);
    QFETCH(QString, format);

    ICAVOutputStream out;
    setUp(out, sound);
    QSignalSpy closed(&out, &ICAVOutputStream::sgOutputClosed);
    QVERIFY(out.openOutputStream(path(name)));
    QThread* encoder = QThread::create([&out] { out.startEncode(); });
    encoder->start();
    const int pictures = 20;
    qint64 samples = 0;
    for (int i = 0; i < pictures; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(out.queuedPictures() < 5, 10000);
        feedPicture(out, qint64(i) * stepMs * 1000);
        if (sound)
            feedSound(out, kRate / kFps, &samples);
    }
    out.requestStop();
    QVERIFY(encoder->wait(30000));
    delete encoder;
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toBool(), true);
    QVERIFY(!out.isOpen());
    QCOMPARE(out.droppedPictures(), 0);

    const media::FileInfo info = media::probe(path(name));
    QVERIFY(info.readable);
    QVERIFY2(info.formatName.contains(format), qPrintable(info.formatName));
    const media::StreamInfo* video = info.stream("video");
    QVERIFY(video);
    QCOMPARE(video->codec, QString("h264"));
    QCOMPARE(video->width, 320);
    QCOMPARE(video->height, 240);
    QCOMPARE(video->frames, qint64(pictures));
    const media::StreamInfo* audio = info.stream("audio");
    QCOMPARE(audio != nullptr, sound);
    if (sound) {
        QCOMPARE(audio->codec, QString("aac"));
        QCOMPARE(audio->sampleRate, kRate);
        const media::Loudness loud = media::loudness(path(name));
        QVERIFY2(loud.maxVolume > -20, qPrintable(QString::number(loud.maxVolume)));
        QVERIFY2(loud.samples >= samples, qPrintable(QString::number(loud.samples)));
        QVERIFY2(qAbs(info.duration - 2.0) < 0.3, qPrintable(QString::number(info.duration)));
    }
}

void TestCAVOutputStream::stopKeepsEverything_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("samples");

    QTest::newRow("3 pictures, no sound") << 3 << -1;
    QTest::newRow("5 pictures, one sound frame") << 5 << 1024;
    QTest::newRow("5 pictures, a short last sound frame") << 5 << 1500;
}

// Everything queued when the stop comes reaches the file: the loop runs only after the stop.
void TestCAVOutputStream::stopKeepsEverything()
{
    QFETCH(int, pictures);
    QFETCH(int, samples);

    const bool sound = samples > 0;
    const QString file = path(QStringLiteral("stop-%1-%2.mp4").arg(pictures).arg(samples));
    ICAVOutputStream out;
    setUp(out, sound);
    QSignalSpy closed(&out, &ICAVOutputStream::sgOutputClosed);
    QVERIFY(out.openOutputStream(file));
    qint64 written = 0;
    for (int i = 0; i < pictures; ++i) {
        feedPicture(out, qint64(i) * 100000);
        if (i == 0 && sound)
            feedSound(out, samples, &written);
    }
    out.requestStop();
    LogCapture log;
    QCOMPARE(out.startEncode(), 0);
    QVERIFY(log.contains("quit encode----->"));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toBool(), true);

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.stream("video"));
    QCOMPARE(info.stream("video")->frames, qint64(pictures));
    if (sound) {
        QVERIFY(info.stream("audio"));
        QVERIFY2(media::loudness(file).samples >= samples, qPrintable(QString::number(media::loudness(file).samples)));
    } else {
        QVERIFY(!info.stream("audio"));
    }
}

enum class Encoder { StartsWhileHeld, StaysAwayPastTheWait, FileClosesWhileHeld };
Q_DECLARE_METATYPE(Encoder)

void TestCAVOutputStream::fullQueueHoldsCapture_data()
{
    QTest::addColumn<Encoder>("encoder");
    QTest::addColumn<int>("waitMs");

    // Waits far longer than any test step, so that only the encoder or the close ends them.
    QTest::newRow("encoder catches up: nothing dropped") << Encoder::StartsWhileHeld << 60000;
    QTest::newRow("encoder away past the wait: dropped and counted") << Encoder::StaysAwayPastTheWait << 200;
    QTest::newRow("file closed while held: the capture thread goes on") << Encoder::FileClosesWhileHeld << 60000;
}

// A capture thread offering pictures faster than the encoder takes them is held back at a full
// queue instead of losing them; the wait is bounded, and a close ends it.
void TestCAVOutputStream::fullQueueHoldsCapture()
{
    QFETCH(Encoder, encoder);
    QFETCH(int, waitMs);

    const QString file = path(QStringLiteral("held-%1.mp4").arg(int(encoder)));
    ICAVOutputStream out;
    setUp(out, false);
    out.setLongestQueueWait(waitMs);
    QSignalSpy closed(&out, &ICAVOutputStream::sgOutputClosed);
    QVERIFY(out.openOutputStream(file));
    const int capacity = out.queueCapacity();
    QVERIFY(capacity > 0);
    const int offered = capacity + 5;
    LogCapture log;
    std::atomic_int handedIn { 0 };
    QThread* capture = QThread::create([&] {
        for (int i = 0; i < offered; ++i) {
            feedPicture(out, qint64(i) * 100000);
            ++handedIn;
        }
    });
    capture->start();
    QTRY_COMPARE_WITH_TIMEOUT(out.queuedPictures(), capacity, 10000);

    QThread* encoderThread = nullptr;
    if (encoder == Encoder::StartsWhileHeld) {
        // Held: the picture after a full queue has not been taken.
        QCOMPARE(handedIn.load(), capacity);
        encoderThread = QThread::create([&out] { out.startEncode(); });
        encoderThread->start();
        QVERIFY(capture->wait(30000));
        out.requestStop();
        QVERIFY(encoderThread->wait(30000));
    } else if (encoder == Encoder::StaysAwayPastTheWait) {
        QVERIFY(capture->wait(30000));
        out.requestStop();
        QCOMPARE(out.startEncode(), 0);
    } else {
        QCOMPARE(handedIn.load(), capacity);
        QCOMPARE(out.closeOutputStream(), 0);
        QVERIFY(capture->wait(30000));
    }
    delete capture;
    delete encoderThread;
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toBool(), true);

    const qint64 expectedDropped = encoder == Encoder::StaysAwayPastTheWait ? 5 : 0;
    QCOMPARE(out.droppedPictures(), expectedDropped);
    QCOMPARE(log.linesStartingWith("video queue full").size(), expectedDropped > 0 ? 1 : 0);
    const media::FileInfo info = media::probe(file);
    QVERIFY(info.readable);
    if (encoder != Encoder::FileClosesWhileHeld) {
        QVERIFY(info.stream("video"));
        QCOMPARE(info.stream("video")->frames, qint64(offered - expectedDropped));
    }
}

void TestCAVOutputStream::soundWaitsForItsPictures_data()
{
    QTest::addColumn<int>("heldLumps");
    QTest::addColumn<int>("laterLumps");
    QTest::addColumn<bool>("pastTheBound");

    QTest::newRow("held with the picture queue full: every sample kept") << 2 << 1 << false;
    QTest::newRow("held past the bound: the lost stretch silent, the rest in its place") << 6 << 2 << true;
}

// The sound server hands sound over in lumps of two seconds while the encoder, behind on a busy
// machine, is held back with the picture queue full. The sound waits for the pictures of its time:
// none of it is lost, each sample once, in its place. Held back past the sound queue's bound (the
// pictures of that time are lost too), the sound given up leaves a silent stretch of its length,
// so that the sound after it stays at its own time.
void TestCAVOutputStream::soundWaitsForItsPictures()
{
    QFETCH(int, heldLumps);
    QFETCH(int, laterLumps);
    QFETCH(bool, pastTheBound);

    const int lump = 2 * kRate;
    const QString file = path(QStringLiteral("lumps-%1.mkv").arg(heldLumps));
    ICAVOutputStream out;
    setUp(out, false);
    // Kept as they came: each decoded sample tells where it was handed over.
    out.setAudioParameters(AV_CODEC_ID_PCM_S32LE, kRate, 1, 0);
    QVERIFY(out.openOutputStream(file));
    LogCapture log;

    // Held back: the queue fills with the first second's pictures, the sound comes on.
    const int capacity = out.queueCapacity();
    int pictures = 0;
    for (; pictures < capacity; ++pictures)
        feedPicture(out, qint64(pictures) * 1000000 / kFps);
    QCOMPARE(out.queuedPictures(), capacity);
    qint64 handed = 0;
    for (int i = 0; i < heldLumps; ++i)
        feedNumbered(out, lump, &handed);

    QThread* encoder = QThread::create([&out] { out.startEncode(); });
    encoder->start();
    // Within the bound the held capture hands the pictures of the held time over once the encoder
    // takes pictures again; past it they were lost.
    int next = pastTheBound ? int(handed * kFps / kRate) : capacity;
    for (int i = 0; i < laterLumps; ++i) {
        for (; qint64(next) * kRate / kFps < handed + lump; ++next, ++pictures) {
            QTRY_VERIFY_WITH_TIMEOUT(out.queuedPictures() < capacity, 10000);
            feedPicture(out, qint64(next) * 1000000 / kFps);
        }
        feedNumbered(out, lump, &handed);
    }
    out.requestStop();
    QVERIFY(encoder->wait(30000));
    delete encoder;

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.stream("video"));
    QCOMPARE(info.stream("video")->frames, qint64(pictures));
    // As long as the pictures: up to the last one's end.
    QCOMPARE(handed, qint64(next) * kRate / kFps);
    const QVector<qint32> samples = decodedSamples(file);
    QCOMPARE(samples.size(), int(handed));
    int silentFrom = -1;
    int silent = 0;
    for (int at = 0; at < samples.size(); ++at) {
        if (samples[at] == at + 1)
            continue;
        QVERIFY2(
            samples[at] == 0, qPrintable(QStringLiteral("sample %1 of %2 at %3").arg(samples[at]).arg(handed).arg(at)));
        if (silentFrom < 0)
            silentFrom = at;
        // One stretch.
        QCOMPARE(at, silentFrom + silent);
        ++silent;
    }
    const QStringList told = log.linesStartingWith("sound given up");
    if (!pastTheBound) {
        QCOMPARE(silent, 0);
        QCOMPARE(told, QStringList());
        return;
    }
    // Not before the sound of the queued pictures and a whole lump beyond them, and only from the
    // held time.
    QVERIFY2(silentFrom >= capacity * kRate / kFps + lump, qPrintable(QString::number(silentFrom)));
    QVERIFY2(silent > 0 && silentFrom + silent <= heldLumps * lump, qPrintable(QString::number(silent)));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral(" %1 samples").arg(silent)), qPrintable(told.first()));
}

void TestCAVOutputStream::soundBeforeFirstPictureDropped()
{
    const QString file = path("early-sound.mp4");
    ICAVOutputStream out;
    setUp(out, true);
    QVERIFY(out.openOutputStream(file));
    qint64 position = 0;
    feedSound(out, kRate, &position); // a whole second before any picture
    feedPicture(out, 0);
    feedSound(out, 3200, &position);
    feedPicture(out, 100000);
    feedPicture(out, 200000);
    out.requestStop();
    out.startEncode();

    const qint64 samples = media::loudness(file).samples;
    // 0.2 s kept; the encoder may add up to two frames of padding and priming, never a second.
    QVERIFY2(samples >= 3200 && samples < 3200 + 3 * 1024, qPrintable(QString::number(samples)));
}

void TestCAVOutputStream::otherSizeScaled()
{
    const QString file = path("scaled.mp4");
    ICAVOutputStream out;
    setUp(out, false);
    QVERIFY(out.openOutputStream(file));
    LogCapture log;
    feedPicture(out, 0, 640, 480);
    feedPicture(out, 100000, 200, 100);
    feedPicture(out, 200000, 640, 480);
    out.requestStop();
    out.startEncode();

    // A converter is made for each change of size.
    QCOMPARE(log.linesStartingWith("init video_convert_ctx").size(), 3);
    const media::FileInfo info = media::probe(file);
    QVERIFY(info.stream("video"));
    QCOMPARE(info.stream("video")->width, 320);
    QCOMPARE(info.stream("video")->height, 240);
    QCOMPARE(info.stream("video")->frames, qint64(3));
    const QColor colour = media::averageColour(file, 0);
    QVERIFY2(colour.red() > 170 && colour.green() < 60 && colour.blue() < 60, qPrintable(colour.name()));
}

void TestCAVOutputStream::openFailures_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("unknown extension") << "a.notacontainer";
    QTest::newRow("missing folder") << "missing/a.mp4";
    QTest::newRow("a folder in the file's place") << "folder.mp4";
}

void TestCAVOutputStream::openFailures()
{
    QFETCH(QString, name);
    QVERIFY(QDir(dir.path()).mkpath("folder.mp4"));

    ICAVOutputStream out;
    setUp(out, true);
    QSignalSpy closed(&out, &ICAVOutputStream::sgOutputClosed);
    QVERIFY(!out.openOutputStream(path(name)));
    QVERIFY(!out.isOpen());
    QCOMPARE(out.startEncode(), 0);
    QCOMPARE(closed.count(), 0);

    // The failure leaves nothing behind: the same object records the next file with its sound.
    const QString good = path("after-" + QFileInfo(name).completeBaseName() + ".mp4");
    QVERIFY(out.openOutputStream(good));
    qint64 position = 0;
    feedPicture(out, 0);
    feedSound(out, 2048, &position);
    out.requestStop();
    out.startEncode();
    QVERIFY(media::probe(good).stream("audio"));
}

void TestCAVOutputStream::openRefusedUntilClosed()
{
    ICAVOutputStream out;
    setUp(out, false);
    QVERIFY(out.openOutputStream(path("first.mp4")));
    LogCapture log;
    QVERIFY(!out.openOutputStream(path("second.mp4")));
    QVERIFY(log.contains("output stream still open, refused:"));
    QVERIFY(!QFile::exists(path("second.mp4")));
    feedPicture(out, 0);
    out.requestStop();
    out.startEncode();
    setUp(out, false);
    QVERIFY(out.openOutputStream(path("second.mp4")));
    out.requestStop();
    out.startEncode();
    QVERIFY(media::probe(path("first.mp4")).stream("video"));
}

// A full disk: writes fail, the loop ends and the file is not reported finished.
void TestCAVOutputStream::failedWriteIsReported()
{
    const QString file = path("full.flv");
    QVERIFY(QFile::link("/dev/full", file));
    ICAVOutputStream out;
    setUp(out, false, 640, 480);
    QSignalSpy closed(&out, &ICAVOutputStream::sgOutputClosed);
    // The header still fits in the write buffer; the first pictures do not.
    QVERIFY(out.openOutputStream(file));
    QThread* encoder = QThread::create([&out] { out.startEncode(); });
    encoder->start();
    for (int i = 0; i < 10; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(out.queuedPictures() < 5 || closed.count() > 0, 10000);
        feedPicture(out, qint64(i) * 100000, 640, 480);
    }
    QTRY_VERIFY_WITH_TIMEOUT(closed.count() == 1 || out.queuedPictures() == 0, 10000);
    out.requestStop();
    QVERIFY(encoder->wait(30000));
    delete encoder;
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toBool(), false);
}

QTEST_GUILESS_MAIN(TestCAVOutputStream)
#include "tst_cavoutputstream.moc"
