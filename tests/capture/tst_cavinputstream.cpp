#include "LogCapture.h"
#include "MediaProbe.h"
#include "RecordingRig.h"
#include "ScriptedSoundSource.h"
#include "SoundTestMain.h"
#include "capture/IAudioInputFromQt.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtMath>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// Environment variable set for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name(name)
        , had(qEnvironmentVariableIsSet(name))
        , old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    const char* name;
    bool had;
    QByteArray old;
};

// The stamps of a file's pictures, in seconds, in order.
QVector<double> pictureTimes(const QString& file)
{
    QProcess probe;
    probe.start("ffprobe",
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time", "-of", "csv=p=0", file });
    QVector<double> times;
    if (!probe.waitForFinished(60000))
        return times;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const double time = line.trimmed().toDouble(&ok);
        if (ok)
            times << time;
    }
    std::sort(times.begin(), times.end());
    return times;
}

// Lets the capture run for `ms`; the recording's length, not a wait for a state.
void record(int ms)
{
    QTest::qWait(ms);
}

} // namespace

class TestCAVInputStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void areas_data();
    void areas();
    void windowUnderTheArea_data();
    void windowUnderTheArea();
    void pauseLeavesNoGap_data();
    void pauseLeavesNoGap();
    void heldBackCapture_data();
    void heldBackCapture();
    void soundRunsFromTheStartToTheStop_data();
    void soundRunsFromTheStartToTheStop();
    void soundIsCutByWhenItWasHeard_data();
    void soundIsCutByWhenItWasHeard();
    void startBeforeOpenAndStopTwice();
    void stopAsTheReadersBegin();
    void qtMicrophone();
    void lostDisplay();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestCAVInputStream::areas_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("sound");

    const QRect offset(100, 80, 800, 600);
    const QRect odd(QPoint(0, 0), QPoint(100, 50));
    const QRect pastRight(1700, 100, 400, 300);
    QTest::newRow("800x600 at an offset, sound") << offset << offset << true;
    QTest::newRow("800x600 at an offset, no sound server") << offset << offset << false;
    QTest::newRow("101x51 raised to 102x52, sound") << odd << QRect(0, 0, 102, 52) << true;
    QTest::newRow("101x51 raised to 102x52, no sound server") << odd << QRect(0, 0, 102, 52) << false;
    QTest::newRow("past the right edge: moved, sound") << pastRight << QRect(1520, 100, 400, 300) << true;
    QTest::newRow("past the right edge: moved, no sound server") << pastRight << QRect(1520, 100, 400, 300) << false;
}

void TestCAVInputStream::areas()
{
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    QFETCH(bool, sound);

    const QString file = path(QStringLiteral("%1.mp4").arg(QTest::currentDataTag()).replace(' ', '_'));
    const QByteArray server = sound ? qgetenv("PULSE_SERVER") : QByteArray("unix:/nonexistent/pulse/native");
    ScopedEnv pulse("PULSE_SERVER", server);
    LogCapture log;
    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    rig.input.setAudioDevice("default");
    QVERIFY(rig.start(area, file));
    QCOMPARE(rig.input.captureArea(), expected);
    QCOMPARE(rig.hasSound, sound);
    QCOMPARE(log.contains("Not recording audio"), !sound);
    QElapsedTimer recording;
    recording.start();
    record(3000);
    QVERIFY(rig.stop());
    // A loaded machine stops late; the file lasts until the stop, not longer.
    const double recorded = recording.elapsed() / 1000.0;
    QCOMPARE(rig.output.droppedPictures(), 0);

    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream("video");
    QVERIFY(video);
    QCOMPARE(video->codec, QString("h264"));
    QCOMPARE(video->width, expected.width());
    QCOMPARE(video->height, expected.height());
    QVERIFY2(info.duration >= 2.7 && info.duration <= recorded + 0.3,
        qPrintable(QStringLiteral("%1 s recorded in %2 s").arg(info.duration).arg(recorded)));
    QVERIFY2(
        video->frames >= 25 && video->frames <= qCeil(recorded * 10) + 3, qPrintable(QString::number(video->frames)));
    QCOMPARE(info.stream("audio") != nullptr, sound);
    if (sound) {
        QCOMPARE(info.stream("audio")->codec, QString("aac"));
        QCOMPARE(info.stream("audio")->sampleRate, 16000);
        const double loudest = media::loudness(file).maxVolume;
        QVERIFY2(loudest > -40, qPrintable(QString::number(loudest)));
    }
}

void TestCAVInputStream::windowUnderTheArea_data()
{
    QTest::addColumn<bool>("crop");
    QTest::newRow("grabber area") << false;
    QTest::newRow("crop mode") << true;
}

// A window of a known colour under the area is what the file shows, in either mode.
void TestCAVInputStream::windowUnderTheArea()
{
    QFETCH(bool, crop);

    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(20, 40, 220));
    window.setPalette(palette);
    window.setGeometry(300, 200, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString file = path(crop ? "crop.mp4" : "grab.mp4");
    RecordingRig rig;
    rig.input.setCropMode(crop);
    rig.input.setVideoDevice("desktop");
    QVERIFY(rig.start(QRect(350, 250, 200, 150), file));
    record(1500);
    QVERIFY(rig.stop());

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.stream("video"));
    QCOMPARE(info.stream("video")->width, 200);
    QCOMPARE(info.stream("video")->height, 150);
    QVERIFY(info.stream("video")->frames >= 10);
    const QColor colour = media::averageColour(file, 1.0);
    QVERIFY2(qAbs(colour.red() - 20) < 16 && qAbs(colour.green() - 40) < 16 && qAbs(colour.blue() - 220) < 16,
        qPrintable(colour.name()));
}

void TestCAVInputStream::pauseLeavesNoGap_data()
{
    QTest::addColumn<int>("heldMs");

    QTest::newRow("capture running at the pause") << 0;
    QTest::newRow("capture held back from 600 ms before the pause to 400 ms into it") << 1000;
}

// The pause is left out of the file: the pictures after it follow on from those before. A
// capture held back when the pause comes (by a slow encoder) owes pictures for the time before
// it, read only while paused; the pictures after the resume still follow the clock, not that
// schedule, or they would trail the sound to the stop.
void TestCAVInputStream::pauseLeavesNoGap()
{
    QFETCH(int, heldMs);

    const QString file = path(QStringLiteral("pause-%1.mp4").arg(heldMs));
    LogCapture log;
    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    std::atomic_int pictures { 0 };
    std::atomic_bool held { false };
    std::atomic_bool released { false };
    if (heldMs > 0) {
        QObject::connect(
            &rig.input, &ICAVInputStream::sgWriteVideoFrame, &rig.output,
            [&](AVFrame*, qlonglong) {
                if (++pictures != 10)
                    return;
                held = true;
                QDeadlineTimer deadline(30000);
                while (!released && !deadline.hasExpired())
                    QThread::msleep(5);
            },
            Qt::DirectConnection);
    }
    QVERIFY(rig.start(QRect(0, 0, 320, 240), file));
    QElapsedTimer clock;
    clock.start();
    if (heldMs > 0) {
        QTRY_VERIFY_WITH_TIMEOUT(held, 10000);
        record(heldMs - 400);
    } else {
        record(1000);
    }
    const qint64 pausedAt = clock.elapsed();
    rig.input.pause(true);
    if (heldMs > 0) {
        record(400);
        released = true;
        record(1600);
    } else {
        record(2000);
    }
    rig.input.pause(false);
    const qint64 pausedMs = clock.elapsed() - pausedAt;
    record(1000);
    const double recorded = (clock.elapsed() - pausedMs) / 1000.0;
    QVERIFY(rig.stop());
    QVERIFY(log.contains("pause: "));

    const media::FileInfo info = media::probe(file);
    QVERIFY2(qAbs(info.duration - recorded) <= 0.4,
        qPrintable(QStringLiteral("%1 s recorded in %2 s").arg(info.duration).arg(recorded)));
    QVERIFY(info.stream("video"));
    QVERIFY2(info.stream("video")->frames >= 16 && info.stream("video")->frames <= 23,
        qPrintable(QString::number(info.stream("video")->frames)));
}

void TestCAVInputStream::heldBackCapture_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("holds");

    QTest::newRow("held 300 ms three times: every picture in its place") << 300 << 3;
    QTest::newRow("held 1.6 s once: a gap, counted") << 1600 << 1;
}

// A slow encoder holds the capture thread back; the grabber then hands over the pictures it owes
// at once. They keep their places in its schedule: the pictures stay an interval apart and the
// file no longer than the recording. Held back beyond a second, the places in between stay empty.
void TestCAVInputStream::heldBackCapture()
{
    QFETCH(int, holdMs);
    QFETCH(int, holds);

    const QString file = path(QStringLiteral("held-%1.mp4").arg(holdMs));
    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    std::atomic_int pictures { 0 };
    // Stands in for an encoder that now and then takes long over a picture.
    QObject::connect(
        &rig.input, &ICAVInputStream::sgWriteVideoFrame, &rig.output,
        [&](AVFrame*, qlonglong) {
            const int n = ++pictures;
            if (n % 10 == 0 && n / 10 <= holds)
                QThread::msleep(static_cast<unsigned long>(holdMs));
        },
        Qt::DirectConnection);
    QElapsedTimer recording;
    recording.start();
    QVERIFY(rig.start(QRect(0, 0, 320, 240), file));
    record(4500);
    QVERIFY(rig.stop());
    const double recorded = recording.elapsed() / 1000.0;

    const QVector<double> times = pictureTimes(file);
    QVERIFY2(times.size() >= 30, qPrintable(QString::number(times.size())));
    QVERIFY2(times.last() <= recorded, qPrintable(QStringLiteral("%1 s in %2 s").arg(times.last()).arg(recorded)));
    int gaps = 0;
    for (int i = 1; i < times.size(); ++i) {
        const double step = times[i] - times[i - 1];
        QVERIFY2(step > 0.05, qPrintable(QStringLiteral("%1 s after %2 s").arg(step).arg(times[i - 1])));
        if (step > 0.15)
            ++gaps;
    }
    const qint64 leftOut = rig.input.skippedPictures();
    if (holdMs < 1000) {
        QCOMPARE(gaps, 0);
        QCOMPARE(leftOut, 0);
    } else {
        // Held 0.6 s beyond the longest lag, less the interval the grabber waits anyway: about five
        // places.
        QCOMPARE(gaps, 1);
        QVERIFY2(leftOut >= 3 && leftOut <= 9, qPrintable(QString::number(leftOut)));
    }
    QCOMPARE(rig.output.droppedPictures(), 0);
}

void TestCAVInputStream::soundRunsFromTheStartToTheStop_data()
{
    QTest::addColumn<bool>("heldBack");
    QTest::addColumn<bool>("paused");

    QTest::newRow("sound read as it comes") << false << false;
    QTest::newRow("sound thread held back until the stop") << true << false;
    QTest::newRow("paused for 2 s") << false << true;
}

// The sound server hands sound over late and in lumps of up to two seconds, each holding what was
// heard before it: the first one also holds sound from before the start, and the sound up to the
// stop may still be in the server at the stop, all the more when the sound thread was held back
// (by a slow encoder on a busy machine). The file has the sound from the start to the stop, less
// the pause, though the lumps read while paused and after it hold sound from before and during it.
void TestCAVInputStream::soundRunsFromTheStartToTheStop()
{
    QFETCH(bool, heldBack);
    QFETCH(bool, paused);

    const QString file = path(QStringLiteral("sound-%1-%2.mp4").arg(heldBack).arg(paused));
    LogCapture log;
    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    rig.input.setAudioDevice("default");
    std::atomic_bool first { true };
    if (heldBack) {
        // Holds the sound thread at its first sound until the capture is stopped (its capture time
        // is logged then).
        QObject::connect(
            &rig.input, &ICAVInputStream::sgWriteAudioFrame, &rig.output,
            [&](AVFrame*, qlonglong) {
                if (!first.exchange(false))
                    return;
                QDeadlineTimer deadline(30000);
                while (!log.contains("采集用时") && !deadline.hasExpired())
                    QThread::msleep(10);
            },
            Qt::DirectConnection);
    }
    QVERIFY(rig.start(QRect(0, 0, 320, 240), file));
    QElapsedTimer clock;
    clock.start();
    qint64 pausedMs = 0;
    if (paused) {
        record(2000);
        const qint64 pausedAt = clock.elapsed();
        rig.input.pause(true);
        record(2000);
        rig.input.pause(false);
        pausedMs = clock.elapsed() - pausedAt;
        record(2000);
    } else {
        record(4000);
    }
    const double recorded = (clock.elapsed() - pausedMs) / 1000.0;
    QVERIFY(rig.stop());
    QVERIFY(rig.hasSound);

    const media::Loudness loud = media::loudness(file);
    QVERIFY2(loud.maxVolume > -40, qPrintable(QString::number(loud.maxVolume)));
    const double seconds = double(loud.samples) / 16000;
    QVERIFY2(
        qAbs(seconds - recorded) < 0.4, qPrintable(QStringLiteral("%1 s of sound in %2 s").arg(seconds).arg(recorded)));
}

void TestCAVInputStream::soundIsCutByWhenItWasHeard_data()
{
    QTest::addColumn<QStringList>("script");

    // "record N": the capture runs N ms; "hand over N": the source hands over, in one lump, what was
    // heard since its last lump up to N ms ago. Then the capture stops while the source hands over,
    // every 100 ms, what was heard up to 100 ms before.
    QTest::newRow("lumps read while paused and after the resume")
        << QStringList { "record 600", "hand over 400", "record 300", "pause", "hand over 300", "record 700",
               "hand over 300", "record 500", "resume", "hand over 100", "record 600", "hand over 400", "record 300" };
    QTest::newRow("one lump over a whole short pause") << QStringList { "record 600", "hand over 400", "record 400",
        "pause", "record 300", "resume", "record 100", "hand over 50", "record 500" };
    QTest::newRow("stopped while paused, the sound before the pause not yet handed over")
        << QStringList { "record 600", "hand over 400", "record 300", "pause", "record 300" };
}

// The sound server hands sound over late and in lumps, each stamped with when it was heard. The
// sound handed on is what was heard while recording, whenever it was handed over: nothing heard
// before the start, while paused or after the stop, everything heard in between, in order.
void TestCAVInputStream::soundIsCutByWhenItWasHeard()
{
    QFETCH(QStringList, script);

    ScriptedSoundSource source;
    QVERIFY(source.open());
    // What the server holds from before the start.
    QVERIFY(source.handOver(500));
    ICAVInputStream input;
    input.setSoundInputFormat("nut");
    input.setAudioDevice(source.url());
    QMutex mutex;
    QVector<qint32> kept;
    bool wellFormed = true;
    QObject::connect(
        &input, &ICAVInputStream::sgWriteAudioFrame, &input,
        [&](AVFrame* frame, qlonglong) {
            QMutexLocker locker(&mutex);
            wellFormed = wellFormed && frame->format == AV_SAMPLE_FMT_S32 && frame->ch_layout.nb_channels == 1;
            const auto* samples = reinterpret_cast<const qint32*>(frame->extended_data[0]);
            for (int i = 0; i < frame->nb_samples; ++i)
                kept.append(samples[i]);
        },
        Qt::DirectConnection);
    QVERIFY(input.openInputDevices(QRect(0, 0, 64, 64)));

    // The start, each pause and resume and the stop, each between the clock readings around it;
    // the capture records from each even one to the next.
    struct Change
    {
        qint64 before;
        qint64 after;
    };
    QVector<Change> changes;
    const auto change = [&changes](const std::function<void()>& make) {
        const qint64 before = av_gettime();
        make();
        changes.append(Change { before, av_gettime() });
    };
    bool started = false;
    change([&] { started = input.start(); });
    QVERIFY(started);
    for (const QString& step : script) {
        const int ms = step.section(' ', -1).toInt();
        if (step == "pause" || step == "resume")
            change([&] { input.pause(step == "pause"); });
        else if (step.startsWith("record "))
            record(ms);
        else if (step.startsWith("hand over "))
            QVERIFY(source.handOver(ms));
        else
            QFAIL(qPrintable(step));
    }
    std::atomic_bool stopped { false };
    std::thread server([&] {
        while (!stopped) {
            source.handOver(100);
            QThread::msleep(100);
        }
    });
    change([&] { input.stop(); });
    stopped = true;
    server.join();

    // A sample on a boundary may go either way.
    const qint64 sample = 1000000 / ScriptedSoundSource::rate;
    const auto recording = [&changes, sample](qint64 time, bool surely) {
        for (int i = 0; i + 1 < changes.size(); i += 2) {
            const qint64 from = surely ? changes[i].after + sample : changes[i].before - sample;
            const qint64 to = surely ? changes[i + 1].before - sample : changes[i + 1].after + sample;
            if (time >= from && time < to)
                return true;
        }
        return false;
    };
    QMutexLocker locker(&mutex);
    QVERIFY(wellFormed);
    QVERIFY2(std::adjacent_find(kept.cbegin(), kept.cend(), [](qint32 a, qint32 b) { return b <= a; }) == kept.cend(),
        "sound handed on out of order or twice");
    const qint32 last = kept.isEmpty() ? 0 : kept.last();
    int outside = 0;
    for (qint32 n : kept) {
        if (!recording(source.heardAt(n), false))
            ++outside;
    }
    int missing = 0;
    for (qint32 n = 0; source.heardAt(n) < changes.last().before; ++n) {
        if (recording(source.heardAt(n), true) && !std::binary_search(kept.cbegin(), kept.cend(), n))
            ++missing;
    }
    const auto ms = [](int samples) { return samples * 1000 / ScriptedSoundSource::rate; };
    QVERIFY2(outside == 0 && missing == 0,
        qPrintable(QStringLiteral("%1 ms handed on, %2 ms of it heard while not recording; %3 ms heard while "
                                  "recording missing (last sample %4)")
                       .arg(ms(kept.size()))
                       .arg(ms(outside))
                       .arg(ms(missing))
                       .arg(last)));
}

void TestCAVInputStream::startBeforeOpenAndStopTwice()
{
    LogCapture log;
    {
        ICAVInputStream input;
        input.setVideoDevice("desktop");
        QVERIFY(!input.start());
        QVERIFY(log.contains("错误：你没有打开设备 \n"));
        input.stop();
    }
    QVERIFY(!ICAVInputStream().openInputDevices(QRect(0, 0, 10, 10)));
    QVERIFY(log.contains("you have not set any capture device \n"));
    // Stopped and gone without having captured: there is no capture time.
    QVERIFY(!log.contains("采集用时"));

    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    QVERIFY(rig.start(QRect(0, 0, 64, 64), path("twice.mp4")));
    record(500);
    log.clear();
    QVERIFY(rig.stop());
    rig.input.stop();
    QCOMPARE(log.linesStartingWith("采集用时").size(), 1);
    QVERIFY(media::probe(path("twice.mp4")).stream("video"));
}

// A stop asked for as the capture starts, before its readers have begun: every reader ends, each
// time.
void TestCAVInputStream::stopAsTheReadersBegin()
{
    for (int run = 0; run < 8; ++run) {
        RecordingRig rig;
        rig.input.setVideoDevice("desktop");
        QSignalSpy ended(&rig.input, &ICAVInputStream::sgCaptureEnded);
        QVERIFY(rig.start(QRect(0, 0, 64, 64), path(QStringLiteral("at-once-%1.mp4").arg(run))));
        rig.input.requestStopAt(ICAVInputStream::clock());
        QVERIFY2(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000), qPrintable(QString::number(run)));
        rig.stop();
    }
}

// With the Qt flag the sound comes through Qt Multimedia, whatever device name is given.
void TestCAVInputStream::qtMicrophone()
{
    const QString file = path("qt-sound.mp4");
    RecordingRig rig;
    rig.input.setUseQtAudio(true);
    rig.input.init();
    QVERIFY(IAudioInputFromQt::instance()->isInitialized());
    rig.input.setVideoDevice("desktop");
    rig.input.setAudioDevice("default");
    QCOMPARE(rig.input.audioDevice(), QString());
    QVERIFY(rig.start(QRect(0, 0, 160, 120), file));
    QVERIFY(rig.hasSound);
    record(2500);
    QVERIFY(rig.stop());
    rig.input.destroyAudio();

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.stream("audio"));
    QCOMPARE(info.stream("audio")->sampleRate, 8000);
    QCOMPARE(info.stream("audio")->channels, 1);
    const media::Loudness loud = media::loudness(file);
    QVERIFY2(loud.maxVolume > -40, qPrintable(QString::number(loud.maxVolume)));
    QVERIFY2(loud.samples > 8000, qPrintable(QString::number(loud.samples)));
}

// The grabbed X server goes away: reads fail without flooding the log, and the file holds what
// came before.
void TestCAVInputStream::lostDisplay()
{
    QProcess server;
    server.start("Xvfb", { "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp" });
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    const QByteArray display = ":" + server.readLine().trimmed();

    const QString file = path("lost.mp4");
    LogCapture log;
    RecordingRig rig;
    rig.input.setVideoDevice("desktop");
    {
        ScopedEnv env("DISPLAY", display);
        QVERIFY(rig.start(QRect(0, 0, 320, 240), file));
    }
    record(1500);
    server.kill();
    QVERIFY(server.waitForFinished());
    // Long enough for dozens of failed reads were they retried at once.
    record(2000);
    const int failures = log.linesStartingWith("Could not read video frame").size();
    QVERIFY2(failures >= 1 && failures <= 2, qPrintable(QString::number(failures)));
    QVERIFY(rig.stop());

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.readable);
    QVERIFY(info.stream("video"));
    QVERIFY(info.stream("video")->frames >= 10);
}

LUMIDRA_SOUND_TEST_MAIN(QApplication, TestCAVInputStream)
#include "tst_cavinputstream.moc"
