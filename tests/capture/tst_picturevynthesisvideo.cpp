/*
 * Tests the picture-to-video encoder end to end. Pictures are queued with addImage, finish returns
 * the file name and the reported seconds, and wait lets the encoding end. The written file is then
 * probed for codec, picture count, size and length. Failure rows check that a bad path or
 * container gives an empty name, the failed state, a log line, an empty queue and no file. To test
 * a write failure after finish, main reruns this same program with fileLimitMode as a child that
 * encodes under a file-size limit and prints what it saw; the parent compares that output.
 */
#include "LogCapture.h"
#include "MediaProbe.h"
#include "capture/IPictureVynthesisVideo.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

namespace {

// A picture that changes from one to the next, as camera frames do.
QImage picture(const QSize& size, int index)
{
    QImage image(size, QImage::Format_ARGB32);
    // The hue steps 37 degrees per index and wraps, so neighbouring pictures differ: index 10
    // gives 370 % 360 = 10.
    image.fill(QColor::fromHsv((index * 37) % 360, 200, 220));
    QPainter painter(&image);
    // The black block moves 13 px per index, wrapping within half the width; qMax keeps the
    // modulus from being zero for widths under 2.
    painter.fillRect(QRect(QPoint((index * 13) % qMax(1, size.width() / 2), size.height() / 3), size / 4), Qt::black);
    return image;
}

// When main sees this first argument, it runs the child side instead of the tests.
const char* const fileLimitMode = "--encode-under-file-limit";

} // namespace

class PictureVynthesisVideoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodesEveryPicture_data();
    void encodesEveryPicture();
    void failureKeepsNothing_data();
    void failureKeepsNothing();
    void writeFailureAfterFinishIsReported();

private:
    // One folder serves every row; each row's file is named after its data tag.
    QTemporaryDir dir;
};

void PictureVynthesisVideoTest::encodesEveryPicture_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QList<QSize>>("pictures");
    QTest::addColumn<QSize>("fileSize");
    QTest::addColumn<int>("seconds");
    // Counts "init video_convert_ctx" log lines: two for a double-size picture followed by a
    // normal one, one for two odd-size pictures of the same size, none when there is no picture.
    QTest::addColumn<int>("converterBuilds");

    const QSize frame(320, 240);
    // 95 pictures at 30 a second last about 3.17 s, and the row expects 3 reported seconds.
    QTest::newRow("95 pictures") << frame << QVector<QSize>(95, frame).toList() << frame << 3 << 1;
    QTest::newRow("no picture") << frame << QList<QSize>() << frame << 0 << 0;
    QTest::newRow("twice the size, then normal") << frame << QList<QSize> { frame * 2, frame } << frame << 0 << 2;
    QTest::newRow("odd size rounded down")
        << QSize(1281, 721) << QList<QSize> { QSize(1281, 721), QSize(1281, 721) } << QSize(1280, 720) << 0 << 1;
}

void PictureVynthesisVideoTest::encodesEveryPicture()
{
    QFETCH(QSize, frameSize);
    QFETCH(QList<QSize>, pictures);
    QFETCH(QSize, fileSize);
    QFETCH(int, seconds);
    QFETCH(int, converterBuilds);

    LogCapture log;
    // Spaces in the tag become underscores, so "95 pictures" writes 95_pictures.mp4.
    const QString file = dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + ".mp4");
    IPictureVynthesisVideo video;
    video.setParams(file, frameSize.width(), frameSize.height(), 30);
    video.start();
    for (int i = 0; i < pictures.size(); ++i) {
        video.addImage(picture(pictures.at(i), i));
        // The queue must stay within queueCapacity after every addImage.
        QVERIFY(video.queuedPictures() <= IPictureVynthesisVideo::queueCapacity);
    }
    // Finished right after the last picture: everything queued still goes into the file.
    int reported = -1;
    QCOMPARE(video.finish(&reported), file);
    QCOMPARE(reported, seconds);
    QVERIFY(video.wait(60000));
    QVERIFY(!video.failed());
    QCOMPARE(log.linesStartingWith("init video_convert_ctx").size(), converterBuilds);

    const media::FileInfo info = media::probe(file);
    QVERIFY(info.readable);
    if (pictures.isEmpty()) {
        // A header and a trailer: players list no stream in it.
        QVERIFY(!info.stream("video") || info.stream("video")->frames == 0);
        QCOMPARE(info.duration, 0.0);
        return;
    }
    const media::StreamInfo* stream = info.stream("video");
    QVERIFY(stream);
    QCOMPARE(stream->codec, QString("h264"));
    QCOMPARE(stream->frames, qint64(pictures.size()));
    QCOMPARE(QSize(stream->width, stream->height), fileSize);
    QVERIFY2(
        qAbs(info.duration - pictures.size() / 30.0) <= 1.0 / 30 + 1e-6, qPrintable(QString::number(info.duration)));
}

void PictureVynthesisVideoTest::failureKeepsNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("logLine");

    // Root may write anywhere: a regular file in place of the folder stops even root.
    QFile blocker(dir.filePath("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // The path passes through a regular file, so it cannot be opened as a folder.
    QTest::newRow("unwritable folder") << blocker.fileName() + "/20260101000000.mp4"
                                       << "Failed to open output file! (输出文件打开失败！)";
    QTest::newRow("unknown extension") << dir.filePath("video.nosuchcontainer") << "init ffmpeg error.";
}

void PictureVynthesisVideoTest::failureKeepsNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, logLine);

    LogCapture log;
    IPictureVynthesisVideo video;
    video.setParams(file, 320, 240, 30);
    video.start();
    video.addImage(picture(QSize(320, 240), 0));
    int seconds = -1;
    QCOMPARE(video.finish(&seconds), QString());
    // On failure, finish returns an empty name and reports 0 seconds.
    QCOMPARE(seconds, 0);
    QVERIFY(video.wait(10000));
    QVERIFY(video.failed());
    QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('\n')));
    // More pictures than the queue holds: none is kept, and none holds the caller back.
    for (int i = 0; i < 2 * IPictureVynthesisVideo::queueCapacity; ++i)
        video.addImage(picture(QSize(320, 240), i));
    QCOMPARE(video.queuedPictures(), 0);
    QVERIFY(!QFile::exists(file));
}

void PictureVynthesisVideoTest::writeFailureAfterFinishIsReported()
{
    // A child process whose files may not grow past a few kilobytes: the small pictures stay in the
    // muxer's buffer until the trailer, so the write fails only after finish has returned the file.
    const QString file = dir.filePath("limited.mp4");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { fileLimitMode, file });
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(out.trimmed(), QString("finish: %1\nfailed after finish: %1").arg(file));
}

// The child's side of writeFailureAfterFinishIsReported.
int encodeUnderFileLimit(const QString& file)
{
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    // Both soft and hard limits are 256 bytes, so the process cannot raise the limit again.
    const rlimit limit { 256, 256 };
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    IPictureVynthesisVideo video;
    QString failedFile;
    QObject::connect(
        &video, &IPictureVynthesisVideo::sgFailedAfterFinish, [&failedFile](QString path) { failedFile = path; });
    video.setParams(file, 320, 240, 30);
    video.start();
    for (int i = 0; i < 5; ++i)
        video.addImage(picture(QSize(320, 240), i));
    // The name is printed at this point, before the trailer is written and the write fails.
    std::printf("finish: %s\n", qPrintable(video.finish(nullptr)));
    if (!video.wait(30000))
        return 3;
    if (video.failed())
        std::printf("failed after finish: %s\n", qPrintable(failedFile));
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == fileLimitMode) {
        QCoreApplication app(argc, argv);
        return encodeUnderFileLimit(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    PictureVynthesisVideoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturevynthesisvideo.moc"
