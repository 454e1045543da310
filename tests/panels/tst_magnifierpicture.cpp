// The magnifier's picture: each grabbed pixel shown as one 2 x 2 block, edges included.
#include "panels/MagnifierPicture.h"

#include <QtTest>

namespace {

// Every pixel of its own colour, so a shifted, smoothed or mis-scaled copy shows.
QPixmap distinctPixels(const QSize& size)
{
    // RGB32 keeps every pixel opaque, so pixel() values compare directly with qRgb colours; pixel
    // (10, 3), for example, gets qRgb(70, 39, 13).
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x + y) % 256));
    }
    return QPixmap::fromImage(image);
}

QImage shown(MagnifierPicture& picture)
{
    // Paints the widget into a pixmap and converts it to RGB32, so pixel() reads compare with the
    // source image whatever format grab() returns.
    return picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class MagnifierPictureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyGrabbedPixelBecomesATwoByTwoBlock();
    void aNewGrabReplacesThePicture();
};

void MagnifierPictureTest::everyGrabbedPixelBecomesATwoByTwoBlock()
{
    MagnifierPicture picture;
    picture.setFixedSize(500, 300);
    const QImage source = distinctPixels(QSize(250, 150)).toImage();
    picture.setGrab(QPixmap::fromImage(source));

    const QImage image = shown(picture);
    QCOMPARE(image.size(), QSize(500, 300));
    int wrong = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            // Output (x, y) must show source pixel (x / 2, y / 2): the corner (499, 299) maps to
            // (249, 149), the source's last pixel, so a picture cut or shifted at an edge fails.
            if (image.pixel(x, y) != source.pixel(x / 2, y / 2))
                ++wrong;
        }
    }
    QCOMPARE(wrong, 0);
}

void MagnifierPictureTest::aNewGrabReplacesThePicture()
{
    MagnifierPicture picture;
    picture.setFixedSize(500, 300);
    picture.setGrab(distinctPixels(QSize(250, 150)));
    QPixmap black(250, 150);
    black.fill(Qt::black);
    picture.setGrab(black);

    // Equal cache keys require lastGrab() to hand back the black pixmap just given, not the first
    // grab.
    QCOMPARE(picture.lastGrab().cacheKey(), black.cacheKey());
    const QImage image = shown(picture);
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(499, 299), qRgb(0, 0, 0));
}

QTEST_MAIN(MagnifierPictureTest)
#include "tst_magnifierpicture.moc"
