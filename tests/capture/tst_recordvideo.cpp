#include "MediaProbe.h"
#include "app/IInstanceTeardown.h"
#include "capture/IRecordVideo.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// The FFmpeg-program recorder with Debian's ffmpeg, on Xvfb with a private sound server.
class RecordVideoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void areaIsEvenAndOnScreen_data();
    void areaIsEvenAndOnScreen();
    void pausedPiecesJoinIntoOneFile();
    void existingOutputIsNeitherAwaitedNorOverwritten();
    void failingJoinAnnouncesNothing();
    void cleanupTestCase();
};

namespace {

// The value after `option` in an argument list.
QString valueOf(const QStringList& args, const QString& option)
{
    const int at = args.indexOf(option);
    return at < 0 ? QString() : args.value(at + 1);
}

// Stops as a user would: again while a loaded machine keeps the piece from ending in time.
bool stopUntilIdle(IRecordVideo* recorder)
{
    QDeadlineTimer deadline(60000);
    while (recorder->isRecording() && !deadline.hasExpired()) {
        recorder->stopRecord();
        QTest::qWait(100);
    }
    return !recorder->isRecording();
}

// Waits until ffmpeg records the current piece (it takes seconds to open its inputs),
// then records for `ms`.
bool recordFor(IRecordVideo* recorder, int ms)
{
    QDeadlineTimer deadline(30000);
    while (!recorder->isPieceCapturing() && !deadline.hasExpired())
        QTest::qWait(20);
    if (!recorder->isPieceCapturing())
        return false;
    // The recording's length, not a result.
    QTest::qWait(ms);
    return true;
}

QStringList listLines(const QString& cacheFolder)
{
    const QStringList lists = QDir(cacheFolder).entryList({ "*.txt" }, QDir::Files, QDir::Time);
    if (lists.isEmpty())
        return {};
    QFile list(cacheFolder + lists.first());
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

void RecordVideoTest::initTestCase()
{
    IRecordVideo::instance()->init();
}

void RecordVideoTest::areaIsEvenAndOnScreen_data()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("input");
    const QString display = qEnvironmentVariable("DISPLAY");
    QTest::newRow("odd size") << QRect(10, 20, 101, 75) << "102x76" << display + "+10,20";
    QTest::newRow("past right and bottom") << QRect(screen.width() - 100, screen.height() - 50, 200,
        100) << "200x100" << display + QStringLiteral("+%1,%2").arg(screen.width() - 200).arg(screen.height() - 100);
}

void RecordVideoTest::areaIsEvenAndOnScreen()
{
    QFETCH(QRect, area);
    QFETCH(QString, size);
    QFETCH(QString, input);
    IRecordVideo* recorder = IRecordVideo::instance();
    QTemporaryDir dir;
    recorder->startRecord(dir.path() + "/", area);
    const QStringList args = recorder->linuxArguments("x.avi");
    QCOMPARE(valueOf(args, "-video_size"), size);
    QCOMPARE(valueOf(args, "-i"), input);
    QVERIFY(recordFor(recorder, 500));
    QSignalSpy joined(recorder, &IRecordVideo::sgRecordVideo);
    QVERIFY(stopUntilIdle(recorder));
    QCOMPARE(joined.size(), 1);
    const media::StreamInfo* video = media::probe(joined.at(0).at(0).toString()).stream("video");
    QVERIFY(video);
    QCOMPARE(QStringLiteral("%1x%2").arg(video->width).arg(video->height), size);
}

void RecordVideoTest::pausedPiecesJoinIntoOneFile()
{
    IRecordVideo* recorder = IRecordVideo::instance();
    QTemporaryDir first;
    QTemporaryDir second;
    QSignalSpy joined(recorder, &IRecordVideo::sgRecordVideo);
    // Nothing to pause or stop yet.
    recorder->pauseRecord();
    recorder->stopRecord();
    QVERIFY(!recorder->isRecording());

    // The recorded time: from each start or resume to its pause.
    QElapsedTimer piece;
    piece.start();
    recorder->startRecord(first.path() + "/", QRect(0, 0, 320, 240));
    QVERIFY(recordFor(recorder, 1500));
    recorder->pauseRecord();
    double recordedSeconds = piece.restart() / 1000.0;
    // A resume at once waits for the paused piece; its folder and area are not used.
    recorder->startRecord(second.path() + "/", QRect(0, 0, 64, 48));
    piece.restart();
    QVERIFY(recordFor(recorder, 1500));
    recorder->pauseRecord();
    recordedSeconds += piece.elapsed() / 1000.0;
    recorder->stopRecord();
    // Joining: a start is ignored.
    recorder->startRecord(second.path() + "/", QRect(0, 0, 64, 48));
    QVERIFY(stopUntilIdle(recorder));
    QCOMPARE(joined.size(), 1);
    const QString file = joined.at(0).at(0).toString();
    QCOMPARE(QFileInfo(file).path(), first.path());
    QVERIFY(file.endsWith(".avi"));
    QCOMPARE(QDir(second.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(listLines(recorder->cacheFolderPath()).size(), 2);

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.readable);
    const media::StreamInfo* video = info.stream("video");
    QVERIFY(video && video->width == 320 && video->height == 240);
    const media::StreamInfo* audio = info.stream("audio");
    QVERIFY(audio);
    QCOMPARE(audio->codec, QStringLiteral("mp3"));
    // The sound lasts the recorded time, the pause left out; pictures at up to 15 a second.
    const media::Loudness sound = media::loudness(file);
    const double soundSeconds = double(sound.samples) / (44100 * 2);
    // At least the time both pieces captured, at most the time from each start to its pause
    // (ffmpeg opens the microphone before the screen).
    QVERIFY2(soundSeconds > 2.7 && soundSeconds < recordedSeconds + 1,
        qPrintable(QStringLiteral("%1 s of sound, %2 s recorded").arg(soundSeconds).arg(recordedSeconds)));
    QVERIFY(sound.maxVolume > -40);
    QVERIFY2(
        video->frames >= 15 && video->frames <= 15 * (recordedSeconds + 1), qPrintable(QString::number(video->frames)));
}

void RecordVideoTest::existingOutputIsNeitherAwaitedNorOverwritten()
{
    QTemporaryDir dir;
    const QString list = dir.filePath("list.txt");
    const QString output = dir.filePath("out.avi");
    QFile existing(output);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    QFile listFile(list);
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    listFile.write("file 'missing.avi'\n");
    listFile.close();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", IRecordVideo::instance()->concatArguments(list, output));
    // Nobody answers a prompt: ffmpeg must not ask.
    QVERIFY(ffmpeg.waitForFinished(20000));
    QVERIFY(ffmpeg.exitCode() != 0);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
}

void RecordVideoTest::failingJoinAnnouncesNothing()
{
    // An ffmpeg first on PATH that records pieces but fails every join.
    QTemporaryDir bin;
    QFile standIn(bin.filePath("ffmpeg"));
    QVERIFY(standIn.open(QIODevice::WriteOnly));
    standIn.write("#!/bin/sh\ncase \" $* \" in *\" concat \"*) echo join failed >&2; exit 1;; esac\nexec "
                  "/usr/bin/ffmpeg \"$@\"\n");
    standIn.close();
    standIn.setPermissions(standIn.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);

    IRecordVideo* recorder = IRecordVideo::instance();
    QTemporaryDir dir;
    QSignalSpy joined(recorder, &IRecordVideo::sgRecordVideo);
    recorder->startRecord(dir.path() + "/", QRect(0, 0, 64, 48));
    QVERIFY(recordFor(recorder, 200));
    QVERIFY(stopUntilIdle(recorder));
    qputenv("PATH", path);
    QCOMPARE(joined.size(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void RecordVideoTest::cleanupTestCase()
{
    IInstanceTeardown::releaseAll();
}

QTEST_MAIN(RecordVideoTest)
#include "tst_recordvideo.moc"
