/*
 * Checks that the frames the Wi-Fi stream thread decodes from an H.264 stream have the same
 * colours as FFmpeg's own decode of that stream. initTestCase draws a PNG of pure-colour vertical
 * bars once, and each data row then encodes it into one H.264 file per part, using the part's
 * matrix and range. Each file is also decoded by FFmpeg into a BGRA reference, and the files are
 * joined into one stream that the thread reads as a local file. For each part, the last live frame
 * of that part's size is compared with its reference at the bars' centres, within three levels,
 * and so is a photo taken from the thread.
 */
#include "ClosedPort.h"
#include "LogCapture.h"
#include "ThreadSignals.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Pure colours, where a wrong matrix or range shows most.
const QRgb barColours[] = { qRgb(0, 255, 0), qRgb(255, 0, 255), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
    qRgb(0, 255, 255), qRgb(235, 235, 235), qRgb(40, 40, 40) };
// Counts the bars from the array itself, giving 8, so each bar is 640 / 8 = 80 pixels wide in the
// drawn picture.
const int barCount = int(sizeof(barColours) / sizeof(barColours[0]));
// Levels a pixel may differ from the reference decode.
const int tolerance = 3;

// One stretch of the stream: its size, the matrix it was encoded with and tagged as (empty:
// encoded with BT.601 and left untagged) and its range ("tv" limited, "pc" full).
struct Part
{
    QSize size;
    QString matrix;
    QString range;
};

// Reads a local file instead of the camera's stream.
class FileStreamThread : public IWifiRtspThread
{
protected:
    // Names only "file" as the allowed protocol, which matches the local path this test puts in
    // rtspUrl.
    QByteArray protocolWhitelist() const override { return QByteArrayLiteral("file"); }
};

// Returns an empty string on success; otherwise it returns FFmpeg's stderr plus the process error
// text. Failure covers not finishing within 60 s, a crash, or a non-zero exit code.
QString runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + arguments);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + ffmpeg.errorString();
    return QString();
}

// Samples three points down the middle of a bar, at a quarter, half and three quarters of the
// height. Example: at 320x240, bar 2 has width 40, so x = 80 + 20 = 100, and row 1 gives y = 240 *
// 2 / 4 = 120.
QPoint barCentre(const QSize& size, int bar, int row)
{
    const int width = size.width() / barCount;
    return QPoint(bar * width + width / 2, size.height() * (row + 1) / 4);
}

// The largest difference of any channel between the two pictures at the bars' centres.
int largestDifference(const QImage& picture, const QImage& reference, QString* where)
{
    // where must not be null; it is written only when a larger difference is found, so with
    // identical pictures it keeps whatever the caller passed.
    int largest = 0;
    for (int bar = 0; bar < barCount; ++bar) {
        for (int row = 0; row < 3; ++row) {
            const QPoint at = barCentre(reference.size(), bar, row);
            const QRgb ours = picture.pixel(at);
            const QRgb theirs = reference.pixel(at);
            const int difference = qMax(qAbs(qRed(ours) - qRed(theirs)),
                qMax(qAbs(qGreen(ours) - qGreen(theirs)), qAbs(qBlue(ours) - qBlue(theirs))));
            if (difference > largest) {
                largest = difference;
                *where = QStringLiteral("bar %1 at (%2, %3): ours %4, reference %5")
                             .arg(bar)
                             .arg(at.x())
                             .arg(at.y())
                             .arg(QColor(ours).name(), QColor(theirs).name());
            }
        }
    }
    return largest;
}

} // namespace

// Lets the data table hold a column of QList<Part>.
Q_DECLARE_METATYPE(QList<Part>)

// The live picture's colours against FFmpeg's own decode of the same stream.
class WifiColoursTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void coloursMatchTheReference_data();
    void coloursMatchTheReference();

private:
    // Encodes the bars as an H.264 byte stream tagged as `part` says; returns the file.
    QString encode(const Part& part, int index);
    // FFmpeg's decode of the file's first frame, as BGRA.
    QImage referenceDecode(const QString& file, const QSize& size);

    QTemporaryDir dir;
    QString bars;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<IWifiRtspThread> thread;
    std::unique_ptr<ThreadSignals> relay;
};

void WifiColoursTest::initTestCase()
{
    // Stops the whole test early, since every row needs FFmpeg both to encode and to make the
    // reference.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty(), "ffmpeg is needed as the reference");
    QVERIFY(dir.isValid());
    QImage picture(640, 480, QImage::Format_RGB32);
    const int width = picture.width() / barCount;
    for (int x = 0; x < picture.width(); ++x) {
        // qMin puts any leftover columns into the last bar when the width is not a multiple of
        // barCount.
        const QRgb colour = barColours[qMin(x / width, barCount - 1)];
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixel(x, y, colour);
    }
    bars = dir.filePath(QStringLiteral("bars.png"));
    QVERIFY(picture.save(bars));
}

void WifiColoursTest::init()
{
    log = std::make_unique<LogCapture>();
    wifiHost = QStringLiteral("127.0.0.1");
    wifiPort = closedPort();
    thread = std::make_unique<FileStreamThread>();
    relay = std::make_unique<ThreadSignals>(thread.get());
}

void WifiColoursTest::cleanup()
{
    thread.reset();
    relay.reset();
    log.reset();
    // rtspUrl is a global setting; clearing it keeps one row's stream path from reaching the next
    // row.
    rtspUrl.clear();
}

QString WifiColoursTest::encode(const Part& part, int index)
{
    const QString file = dir.filePath(QStringLiteral("part%1.h264").arg(index));
    const QString matrix = part.matrix.isEmpty() ? QStringLiteral("bt601") : part.matrix;
    // Repeats the still image for 3 frames. -g 1 makes every frame a keyframe, so each part
    // decodes from its own start once the parts are joined, and crf 10 keeps coding loss small
    // next to the tolerance.
    QStringList arguments { "-loop", "1", "-i", bars, "-frames:v", "3", "-vf",
        QStringLiteral("scale=%1:%2:out_color_matrix=%3:out_range=%4,format=yuv420p")
            .arg(part.size.width())
            .arg(part.size.height())
            .arg(matrix, part.range),
        "-c:v", "libx264", "-crf", "10", "-g", "1", "-color_range", part.range };
    if (!part.matrix.isEmpty())
        arguments << "-colorspace" << (part.matrix == "bt601" ? QStringLiteral("smpte170m") : part.matrix);
    arguments << "-f"
              << "h264" << file;
    const QString failure = runFfmpeg(arguments);
    // The error text is dropped; an empty path is how the caller learns the encode failed.
    return failure.isEmpty() ? file : QString();
}

QImage WifiColoursTest::referenceDecode(const QString& file, const QSize& size)
{
    const QString raw = file + QStringLiteral(".bgra");
    if (!runFfmpeg({ "-i", file, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgra", raw }).isEmpty())
        return QImage();
    QFile pixels(raw);
    if (!pixels.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = pixels.readAll();
    // A 640x480 frame must be exactly 640 * 480 * 4 = 1,228,800 bytes; any other count gives a
    // null image, which the caller rejects.
    if (bytes.size() != size.width() * size.height() * 4)
        return QImage();
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        memcpy(picture.scanLine(y), bytes.constData() + y * size.width() * 4, size_t(size.width()) * 4);
    return picture;
}

void WifiColoursTest::coloursMatchTheReference_data()
{
    QTest::addColumn<QList<Part>>("parts");
    const QSize size(640, 480);
    QTest::newRow("BT.709 limited") << QList<Part> { { size, "bt709", "tv" } };
    QTest::newRow("BT.709 full") << QList<Part> { { size, "bt709", "pc" } };
    QTest::newRow("BT.601 limited") << QList<Part> { { size, "bt601", "tv" } };
    QTest::newRow("BT.601 full") << QList<Part> { { size, "bt601", "pc" } };
    QTest::newRow("untagged") << QList<Part> { { size, "", "tv" } };
    // The tags change with the resolution, as when the camera is switched to HD.
    QTest::newRow("BT.601 limited, then BT.709 full")
        << QList<Part> { { QSize(320, 240), "bt601", "tv" }, { size, "bt709", "pc" } };
}

void WifiColoursTest::coloursMatchTheReference()
{
    QFETCH(QList<Part>, parts);

    QByteArray stream;
    QList<QImage> references;
    for (int i = 0; i < parts.size(); ++i) {
        const QString file = encode(parts.at(i), i);
        QVERIFY2(!file.isEmpty(), "ffmpeg could not encode the bars");
        references << referenceDecode(file, parts.at(i).size);
        QVERIFY(!references.last().isNull());
        QFile part(file);
        QVERIFY(part.open(QIODevice::ReadOnly));
        // Raw H.264 byte streams can be joined end to end, so the parts become one stream whose
        // resolution changes between them.
        stream += part.readAll();
    }
    const QString joined = dir.filePath(QStringLiteral("stream.h264"));
    QFile out(joined);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(stream);
    out.close();

    rtspUrl = joined;
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    thread->start();
    // Each part has 3 encoded frames, so the test waits for at least 3 frames per part, allowing
    // up to 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3 * parts.size(), 15000);

    // The last frame of each part's size against that part's reference.
    for (int i = 0; i < parts.size(); ++i) {
        QImage live;
        // Frame size tells which part a frame came from. In the mixed row, 320x240 frames belong
        // to part 0 and 640x480 frames to part 1, and the last match wins.
        for (int f = 0; f < frames.count(); ++f) {
            const QImage frame = frames.at(f).at(0).value<QImage>();
            if (frame.size() == parts.at(i).size)
                live = frame;
        }
        QVERIFY(!live.isNull());
        QString where;
        const int difference = largestDifference(live, references.at(i), &where);
        QVERIFY2(difference <= tolerance, qPrintable(where));
    }
    // A photo from the live picture has the same colours.
    QString where;
    // The thread's picture should come from the final part, which the size check below confirms
    // before its colours are compared with the last reference.
    const QImage photo = thread->image(IMAGE_EFFECT_COLOR);
    QCOMPARE(photo.size(), parts.last().size);
    QVERIFY2(largestDifference(photo, references.last(), &where) <= tolerance, qPrintable(where));
}

QTEST_MAIN(WifiColoursTest)
#include "tst_wificolours.moc"
