// The photo road writes what it wrote before it was made fast: the photos of fixed jobs are
// compared with the files the earlier writer made of them (tests/capture/data), and the PNG
// writer is checked on the shapes and formats that reach it.
#include "PhotoFixture.h"
#include "app/SettingsVariables.h"
#include "capture/IImageTansformThread.h"
#include "capture/PngWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// Converting to ARGB32 lets largestDifference read every picture as QRgb values whatever its
// stored format; a failed read logs the reason and stays a null image, which the callers check.
QImage decoded(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        qWarning().noquote() << path << reader.errorString();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The largest absolute difference found so far over red, green, blue and alpha.
            largest = std::max({ largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x])) });
        }
    }
    return largest;
}

// Every pixel different from its neighbours and every alpha value, so that a wrong filter,
// channel order or band joint shows.
QImage texture(const QSize& size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    // A fixed seed, so every run produces the same texture.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            // Red and blue come from the position, green and alpha from the generator.
            line[x] = qRgba(x * 3 + y, (seed >> 16) & 0xff, (x * y) & 0xff, (seed >> 8) & 0xff);
        }
    }
    // Built as ARGB32 and then converted, so the RGB32 case drops alpha and the premultiplied case
    // rounds its colours before the writer sees them; the writer is compared against this
    // converted picture.
    return image.convertToFormat(format);
}

} // namespace

class PhotoPixelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void photoMatchesTheEarlierWriter_data();
    void photoMatchesTheEarlierWriter();
    void pngDecodesToThePicture_data();
    void pngDecodesToThePicture();
    void pngWriteFailureIsReported();
};

void PhotoPixelsTest::initTestCase()
{
    // Registered so that QSignalSpy can store signal arguments of type QImage, including those
    // from the worker thread.
    qRegisterMetaType<QImage>();
    uiScale = 1.0;
}

void PhotoPixelsTest::photoMatchesTheEarlierWriter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("format");
    // JPEG at quality 100 may round a little differently; PNG must be exact.
    QTest::addColumn<int>("tolerance");
    // Two rows for each fixture case, one per format, each named after the case.
    for (int i = 0; i < int(std::size(photofixture::cases)); ++i) {
        const char* name = photofixture::cases[i].name;
        QTest::addRow("%s png", name) << i << "png" << 0;
        QTest::addRow("%s jpeg", name) << i << "jpeg" << 2;
    }
}

void PhotoPixelsTest::photoMatchesTheEarlierWriter()
{
    QFETCH(int, index);
    QFETCH(QString, format);
    QFETCH(int, tolerance);
    const photofixture::Case& fixture = photofixture::cases[index];
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The photo is expected in the global photo format, so it is set before the thread is built
    // and the task given.
    photoFormat = format;
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy announced(&thread, &IImageTansformThread::sgCaptureImage);
    // Started before the task is added.
    thread.start();
    thread.addTask(photofixture::task(fixture, dir.path() + "/"));
    // Waits up to ten seconds for a single announcement; its second argument is the path of the
    // written file.
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 10000);

    const QImage photo = decoded(announced.first().at(1).toString());
    const QImage before = decoded(QStringLiteral(PHOTO_DATA_DIR "/%1.%2").arg(fixture.name, format));
    QVERIFY(!photo.isNull());
    QVERIFY(!before.isNull());
    QCOMPARE(photo.size(), before.size());
    const int difference = largestDifference(photo, before);
    // A size mismatch gives -1, which fails here too.
    QVERIFY2(difference >= 0 && difference <= tolerance, qPrintable(QString::number(difference)));
}

void PhotoPixelsTest::pngDecodesToThePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("alpha");
    // Shapes chosen around the writer's bands: a single pixel, fewer rows than one band, and many
    // bands with an odd width.
    QTest::newRow("one pixel") << QSize(1, 1) << int(QImage::Format_ARGB32) << true;
    QTest::newRow("fewer rows than a band") << QSize(37, 5) << int(QImage::Format_ARGB32) << true;
    QTest::newRow("many bands, odd width") << QSize(301, 517) << int(QImage::Format_ARGB32) << true;
    QTest::newRow("opaque picture as RGB") << QSize(129, 260) << int(QImage::Format_RGB32) << false;
    QTest::newRow("premultiplied stored straight")
        << QSize(64, 300) << int(QImage::Format_ARGB32_Premultiplied) << true;
}

void PhotoPixelsTest::pngDecodesToThePicture()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(bool, alpha);
    const QImage picture = texture(size, QImage::Format(format));
    QBuffer buffer;
    // Writes into memory; the buffer is closed and reopened for reading afterwards.
    buffer.open(QIODevice::WriteOnly);
    PngWriter writer(&buffer);
    QVERIFY2(writer.write(picture), qPrintable(writer.errorString()));
    buffer.close();

    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage back = reader.read();
    QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
    // The decoded file has alpha only when the input had it, so the RGB32 case comes back opaque.
    QCOMPARE(back.hasAlphaChannel(), alpha);
    QCOMPARE(back.dotsPerMeterX(), picture.dotsPerMeterX());
    // Both sides are converted to straight ARGB32 and must match exactly, so a premultiplied input
    // must come back with the same straight values.
    QCOMPARE(
        largestDifference(back.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32)),
        0);
}

void PhotoPixelsTest::pngWriteFailureIsReported()
{
    // A device that takes nothing, as a full disk does.
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered so that each write reaches the device and fails at once instead of in a later
    // flush; systems without the device skip the test.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full here");
    PngWriter writer(&full);
    QVERIFY(!writer.write(texture(QSize(64, 64), QImage::Format_ARGB32)));
    QVERIFY(!writer.errorString().isEmpty());
    // A null picture is refused as well.
    QVERIFY(!writer.write(QImage()));
}

QTEST_MAIN(PhotoPixelsTest)
#include "tst_photopixels.moc"
