/*
 * Checks matToQImage and qImageToMat in both directions. Patterned matrices, each optionally a
 * window into a wider padded buffer, are converted and compared sample by sample. The tests also
 * check whether the result shares the matrix's memory (only four channels do) or holds bytes apart
 * from it, and that the source buffer is never written. Unsupported matrices must give a null
 * image and one fixed log line, captured by a temporary message handler. In the other direction,
 * Indexed8 and the 32-bit formats wrap the image's pixels, the other listed formats give an empty
 * matrix, RGB888 gives an owning BGR copy, and a round trip returns the same RGB888 image.
 */
#include "camera/base/ImageConversion.h"

#include <QtTest>
#include <opencv2/core.hpp>

namespace {

uchar sample(int row, int column, int channel)
{
    // Values vary by row, column and channel and wrap to a byte, so a misplaced sample or swapped
    // channel shows; for example row 1, column 2, channel 0 gives 37 + 22 + 5 = 64.
    return uchar((row * 37 + column * 11 + channel * 71 + 5) & 0xFF);
}

// A patterned matrix; with `roi` it is a window into a wider one, so its row step exceeds its
// row's bytes and its first sample is not the buffer's first.
cv::Mat patterned(int rows, int columns, int channels, bool roi, cv::Mat& owner)
{
    // With roi the owner has 3 extra rows and 7 extra columns filled with 0xEE, and the window
    // starts at column 5, row 2.
    owner = roi ? cv::Mat(rows + 3, columns + 7, CV_8UC(channels), cv::Scalar::all(0xEE))
                : cv::Mat(rows, columns, CV_8UC(channels));
    cv::Mat picture = roi ? owner(cv::Rect(5, 2, columns, rows)) : owner;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (int k = 0; k < channels; ++k)
                picture.ptr(r)[c * channels + k] = sample(r, c, k);
        }
    }
    return picture;
}

bool overlaps(const QImage& image, const cv::Mat& owner)
{
    const uchar* imageBegin = image.constBits();
    const uchar* imageEnd = imageBegin + image.sizeInBytes();
    const uchar* matBegin = owner.datastart;
    const uchar* matEnd = owner.dataend;
    // Half-open ranges overlap exactly when each begins before the other ends; the whole owner
    // buffer is used, padding included.
    return imageBegin < matEnd && matBegin < imageEnd;
}

// Filled by `collect` while it is installed as the message handler, and cleared by the test that
// reads it.
QList<QString> messages;

void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messages.append(text);
}

} // namespace

class ImageConversionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matToImage_data();
    void matToImage();
    void greyColourTableIsOpaqueRamp();
    void unsupportedMatGivesNullImageAndOneLogLine_data();
    void unsupportedMatGivesNullImageAndOneLogLine();
    void imageToMat_data();
    void imageToMat();
    void rgb888ImageGivesOwningBgrMatrix();
    void rgb888RoundTrip();
};

void ImageConversionTest::matToImage_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("roi");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("shared");

    QTest::newRow("grey") << 1 << false << int(QImage::Format_Indexed8) << false;
    QTest::newRow("grey window") << 1 << true << int(QImage::Format_Indexed8) << false;
    QTest::newRow("bgr") << 3 << false << int(QImage::Format_RGB888) << false;
    QTest::newRow("bgr window") << 3 << true << int(QImage::Format_RGB888) << false;
    QTest::newRow("bgra") << 4 << false << int(QImage::Format_ARGB32) << true;
    QTest::newRow("bgra window") << 4 << true << int(QImage::Format_ARGB32) << true;
}

void ImageConversionTest::matToImage()
{
    QFETCH(int, channels);
    QFETCH(bool, roi);
    QFETCH(int, format);
    QFETCH(bool, shared);

    const int rows = 5;
    const int columns = 7;
    cv::Mat owner;
    const cv::Mat picture = patterned(rows, columns, channels, roi, owner);
    // Cloning the whole owner, padding included, lets the test prove later that no byte of the
    // buffer was written.
    const cv::Mat before = owner.clone();

    const QImage image = matToQImage(picture);
    QCOMPARE(int(image.format()), format);
    QCOMPARE(image.size(), QSize(columns, rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QRgb pixel = image.pixel(c, r);
            if (channels == 1) {
                // Indexed8 is read by index, because pixel() would go through the colour table.
                QCOMPARE(image.pixelIndex(c, r), int(sample(r, c, 0)));
            } else {
                QCOMPARE(qBlue(pixel), int(sample(r, c, 0)));
                QCOMPARE(qGreen(pixel), int(sample(r, c, 1)));
                QCOMPARE(qRed(pixel), int(sample(r, c, 2)));
                if (channels == 4)
                    QCOMPARE(qAlpha(pixel), int(sample(r, c, 3)));
            }
        }
    }

    // The conversion never writes the matrix, also not while exchanging red and blue.
    QCOMPARE(cv::norm(owner, before, cv::NORM_INF), 0.0);
    if (shared) {
        // Four-channel results wrap the matrix with the same first byte and row step. Writing 1,
        // 2, 3, 4 as B, G, R, A into the owner then reads back as red 3, green 2, blue 1, alpha 4.
        QCOMPARE(image.constBits(), static_cast<const uchar*>(picture.data));
        QCOMPARE(size_t(image.bytesPerLine()), picture.step[0]);
        owner.setTo(cv::Scalar(1, 2, 3, 4));
        QCOMPARE(image.pixel(0, 0), qRgba(3, 2, 1, 4));
    } else {
        // Grey and BGR results hold bytes that lie nowhere in the owner's buffer.
        QVERIFY(!overlaps(image, owner));
    }
}

void ImageConversionTest::greyColourTableIsOpaqueRamp()
{
    const QImage image = matToQImage(cv::Mat(2, 2, CV_8UC1, cv::Scalar(9)));
    const QVector<QRgb> table = image.colorTable();
    // Grey images carry 256 entries that map index i to opaque (i, i, i).
    QCOMPARE(table.size(), 256);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(table[i], qRgba(i, i, i, 255));
}

void ImageConversionTest::unsupportedMatGivesNullImageAndOneLogLine_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("16-bit grey") << CV_16UC1;
    QTest::newRow("16-bit colour") << CV_16UC3;
    QTest::newRow("float colour") << CV_32FC3;
    QTest::newRow("two channels") << CV_8UC2;
}

void ImageConversionTest::unsupportedMatGivesNullImageAndOneLogLine()
{
    QFETCH(int, type);
    messages.clear();
    // The handler is swapped in only around the call and restored at once, so QTest's own output
    // is unaffected.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QImage image = matToQImage(cv::Mat(4, 4, type, cv::Scalar::all(7)));
    qInstallMessageHandler(previous);

    QVERIFY(image.isNull());
    // Exactly one message with this text; a second line or different wording fails.
    QCOMPARE(messages, QList<QString>({ "ERROR: Mat could not be converted to QImage." }));
}

void ImageConversionTest::imageToMat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("type");

    QTest::newRow("indexed") << int(QImage::Format_Indexed8) << CV_8UC1;
    QTest::newRow("rgb32") << int(QImage::Format_RGB32) << CV_8UC4;
    QTest::newRow("argb32") << int(QImage::Format_ARGB32) << CV_8UC4;
    QTest::newRow("argb32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << CV_8UC4;
    // -1 marks formats for which qImageToMat gives an empty matrix.
    QTest::newRow("mono") << int(QImage::Format_Mono) << -1;
    QTest::newRow("rgb16") << int(QImage::Format_RGB16) << -1;
    QTest::newRow("grayscale8") << int(QImage::Format_Grayscale8) << -1;
    QTest::newRow("rgba8888") << int(QImage::Format_RGBA8888) << -1;
}

void ImageConversionTest::imageToMat()
{
    QFETCH(int, format);
    QFETCH(int, type);

    // An odd width makes 8-bit rows padded, so the row step must come from the image.
    QImage image(5, 3, QImage::Format(format));
    if (format == QImage::Format_Indexed8)
        image.setColorCount(256);
    image.fill(0);
    const uchar* pixels = image.constBits();
    // With a row step of 5 instead of the padded one, row 2 of an 8-bit image would start at byte
    // 10 and overwrite pixel (4, 1) at byte 12; recording it catches that.
    const QRgb untouched = image.pixel(4, 1);

    cv::Mat matrix = qImageToMat(image);
    if (type < 0) {
        QVERIFY(matrix.empty());
        return;
    }
    QCOMPARE(matrix.type(), type);
    QCOMPARE(matrix.rows, 3);
    QCOMPARE(matrix.cols, 5);
    QCOMPARE(matrix.step[0], size_t(image.bytesPerLine()));
    // The matrix points at the image's own bytes, with no copy.
    QCOMPARE(static_cast<const uchar*>(matrix.data), pixels);

    // Drawing into the matrix draws into the image.
    matrix.row(2).setTo(cv::Scalar(10, 20, 30, 255));
    // An unchanged constBits shows that writing through the matrix did not give the image a new
    // buffer.
    QCOMPARE(image.constBits(), pixels);
    if (format == QImage::Format_Indexed8)
        QCOMPARE(image.pixelIndex(4, 2), 10);
    else
        QCOMPARE(image.pixel(4, 2), qRgb(30, 20, 10));
    QCOMPARE(image.pixel(4, 1), untouched);
}

void ImageConversionTest::rgb888ImageGivesOwningBgrMatrix()
{
    QImage image(3, 2, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(2, 1, qRgb(1, 2, 3));

    const cv::Mat matrix = qImageToMat(image);
    QCOMPARE(matrix.type(), CV_8UC3);
    QCOMPARE(matrix.size(), cv::Size(3, 2));
    // RGB888 samples are reordered to B, G, R: the red (255, 0, 0) pixel becomes (0, 0, 255).
    QCOMPARE(matrix.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
    QCOMPARE(matrix.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 0, 0));
    QCOMPARE(matrix.at<cv::Vec3b>(1, 2), cv::Vec3b(3, 2, 1));
    // The matrix has its own buffer, and the image keeps its RGB order.
    QVERIFY(static_cast<const uchar*>(matrix.data) != image.constBits());
    QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(1, 0), qRgb(0, 0, 255));
}

void ImageConversionTest::rgb888RoundTrip()
{
    QImage image(7, 3, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 80, 255 - x * 20));
    }
    // Converting back must give an equal image, so both directions agree on channel order.
    QCOMPARE(matToQImage(qImageToMat(image)), image);
}

QTEST_APPLESS_MAIN(ImageConversionTest)
#include "tst_imageconversion.moc"
