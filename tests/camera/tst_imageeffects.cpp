/*
 * Checks the image effects, each a function from a colour matrix to a new 8-bit single-channel
 * picture of the same size that leaves its argument unchanged. Grey conversion weighs the first
 * sample 0.299 and the third 0.114, and black-and-white and emboss follow those weights.
 * Black-and-white sets to white only what lies above 100. Sharpening weighs the centre 5 and each
 * of the four neighbours -1, with mirrored borders. Sketch gives white on flat areas and black on
 * edges. Emboss adds 128 to the difference of two diagonal neighbours and throws for any channel
 * count but three.
 */
#include "camera/base/ImageEffects.h"

#include <QtTest>
#include <opencv2/core.hpp>

using Effect = cv::Mat (*)(const cv::Mat&);
// Effect is a plain function pointer; the metatype lets the effects be listed in a data column.
Q_DECLARE_METATYPE(Effect)
Q_DECLARE_METATYPE(cv::Scalar)
Q_DECLARE_METATYPE(cv::Vec3b)

namespace {

cv::Mat colour(int rows, int columns, const cv::Vec3b& bgr)
{
    return cv::Mat(rows, columns, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
}

// One row whose grey (B = G = R) runs 0..255.
cv::Mat greyRamp()
{
    cv::Mat ramp(1, 256, CV_8UC3);
    for (int v = 0; v < 256; ++v)
        ramp.at<cv::Vec3b>(0, v) = cv::Vec3b(uchar(v), uchar(v), uchar(v));
    return ramp;
}

} // namespace

class ImageEffectsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void effectGivesGreyPictureAndKeepsArgument_data();
    void effectGivesGreyPictureAndKeepsArgument();
    void greyWeighsBlueAsRed_data();
    void greyWeighsBlueAsRed();
    void blackWhiteThresholdIsAbove100();
    void sharpenEnhancesContrastWithReflectedBorder();
    void sketchIsWhiteWhereFlatAndBlackOnEdges();
    void embossDifferencesDiagonalNeighbours_data();
    void embossDifferencesDiagonalNeighbours();
    void embossKeepsTheSizeOfTinyPictures();
    void embossRejectsOtherChannelCounts();
};

void ImageEffectsTest::effectGivesGreyPictureAndKeepsArgument_data()
{
    QTest::addColumn<Effect>("effect");
    QTest::newRow("grey") << Effect(grayEffect);
    QTest::newRow("black and white") << Effect(blackWhiteEffect);
    QTest::newRow("sharpen") << Effect(sharpenEffect);
    QTest::newRow("sketch") << Effect(sketchEffect);
    QTest::newRow("emboss") << Effect(embossEffect);
}

void ImageEffectsTest::effectGivesGreyPictureAndKeepsArgument()
{
    QFETCH(Effect, effect);
    cv::Mat picture(37, 53, CV_8UC3);
    // cv::randu fills every sample with values in 0..255, so each effect runs on arbitrary
    // content.
    cv::randu(picture, 0, 256);
    const cv::Mat before = picture.clone();

    const cv::Mat result = effect(picture);
    QCOMPARE(result.type(), CV_8UC1);
    QCOMPARE(result.size(), picture.size());
    // A different data pointer shows the result is not the argument reused.
    QVERIFY(result.data != picture.data);
    QCOMPARE(cv::norm(picture, before, cv::NORM_INF), 0.0);
}

void ImageEffectsTest::greyWeighsBlueAsRed_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<cv::Scalar>("pixel");
    QTest::addColumn<int>("grey");

    // The first sample is weighed 0.299, the third 0.114.
    QTest::newRow("pure blue") << 3 << cv::Scalar(255, 0, 0) << 76;
    QTest::newRow("pure green") << 3 << cv::Scalar(0, 255, 0) << 150;
    QTest::newRow("pure red") << 3 << cv::Scalar(0, 0, 255) << 29;
    QTest::newRow("white") << 3 << cv::Scalar(255, 255, 255) << 255;
    // With four channels the fourth sample is ignored, and the first three give the same 76 as
    // three-channel blue.
    QTest::newRow("pure blue, four channels") << 4 << cv::Scalar(255, 0, 0, 0) << 76;
}

void ImageEffectsTest::greyWeighsBlueAsRed()
{
    QFETCH(int, channels);
    QFETCH(cv::Scalar, pixel);
    QFETCH(int, grey);
    const cv::Mat result = grayEffect(cv::Mat(3, 4, CV_8UC(channels), pixel));
    // Every pixel of the 3x4 result must equal the expected grey.
    QCOMPARE(cv::countNonZero(result != grey), 0);
}

void ImageEffectsTest::blackWhiteThresholdIsAbove100()
{
    // On the ramp grey equals v, so 101 and above become 255 and 0..100 become 0.
    const cv::Mat result = blackWhiteEffect(greyRamp());
    for (int v = 0; v < 256; ++v)
        QCOMPARE(int(result.at<uchar>(0, v)), v > 100 ? 255 : 0);

    // Grey 111 with the effects' weights; the usual B, G, R weights would give 64, i.e. black.
    QCOMPARE(int(blackWhiteEffect(colour(1, 1, cv::Vec3b(255, 60, 0))).at<uchar>(0, 0)), 255);
}

void ImageEffectsTest::sharpenEnhancesContrastWithReflectedBorder()
{
    cv::Mat flat = colour(7, 7, cv::Vec3b(100, 100, 100));
    // The kernel's weights sum to 1, so a flat picture stays at 100.
    QCOMPARE(cv::countNonZero(sharpenEffect(flat) != 100), 0);

    cv::Mat spike = flat.clone();
    spike.at<cv::Vec3b>(3, 3) = cv::Vec3b(200, 200, 200);
    const cv::Mat sharpened = sharpenEffect(spike);
    QCOMPARE(int(sharpened.at<uchar>(3, 3)), 255); // 5 * 200 - 4 * 100, saturated
    QCOMPARE(int(sharpened.at<uchar>(2, 3)), 0); // 5 * 100 - 200 - 3 * 100
    QCOMPARE(int(sharpened.at<uchar>(3, 4)), 0);
    // Diagonal neighbours are outside the kernel, so (2, 2) keeps 100.
    QCOMPARE(int(sharpened.at<uchar>(2, 2)), 100);

    // Top row 100 over rows of 50: the row above the border mirrors row 1 (50), giving
    // 5 * 100 - 100 - 100 - 50 - 50 = 200; a replicated border would give 150.
    cv::Mat edge = colour(5, 5, cv::Vec3b(50, 50, 50));
    edge.row(0).setTo(cv::Scalar::all(100));
    QCOMPARE(int(sharpenEffect(edge).at<uchar>(0, 2)), 200);
}

void ImageEffectsTest::sketchIsWhiteWhereFlatAndBlackOnEdges()
{
    const cv::Mat uniform = sketchEffect(colour(40, 40, cv::Vec3b(90, 140, 200)));
    QCOMPARE(cv::countNonZero(uniform != 255), 0);

    cv::Mat halves = colour(40, 40, cv::Vec3b(0, 0, 0));
    halves.colRange(20, 40).setTo(cv::Scalar::all(255));
    const cv::Mat sketch = sketchEffect(halves);
    // The sketch holds only 0 and 255.
    QCOMPARE(cv::countNonZero((sketch != 0) & (sketch != 255)), 0);
    // Columns 17..22 straddle the black/white boundary at column 20 and must hold some black;
    // columns 0..11 and 28..39 stay white.
    QVERIFY(cv::countNonZero(sketch.colRange(17, 23) == 0) > 0);
    QCOMPARE(cv::countNonZero(sketch.colRange(0, 12) != 255), 0);
    QCOMPARE(cv::countNonZero(sketch.colRange(28, 40) != 255), 0);
}

void ImageEffectsTest::embossDifferencesDiagonalNeighbours_data()
{
    QTest::addColumn<cv::Vec3b>("belowRight");
    QTest::addColumn<cv::Vec3b>("left");
    QTest::addColumn<int>("grey");

    // (218, 158, 118) weighed 0.299, 0.587, 0.114.
    QTest::newRow("difference") << cv::Vec3b(100, 50, 20) << cv::Vec3b(10, 20, 30) << 171;
    QTest::newRow("equal") << cv::Vec3b(77, 77, 77) << cv::Vec3b(77, 77, 77) << 128;
    // Differences beyond +127 or below -128 saturate, to 255 and to 0.
    QTest::newRow("clamped high") << cv::Vec3b(255, 255, 255) << cv::Vec3b(0, 0, 0) << 255;
    QTest::newRow("clamped low") << cv::Vec3b(0, 0, 0) << cv::Vec3b(255, 255, 255) << 0;
}

void ImageEffectsTest::embossDifferencesDiagonalNeighbours()
{
    QFETCH(cv::Vec3b, belowRight);
    QFETCH(cv::Vec3b, left);
    QFETCH(int, grey);

    // Sample (1, 1) is picture(2, 2) - picture(1, 0) + 128; every other sample is noise that
    // must not reach it.
    cv::Mat picture(3, 3, CV_8UC3);
    cv::randu(picture, 0, 256);
    picture.at<cv::Vec3b>(2, 2) = belowRight;
    picture.at<cv::Vec3b>(1, 0) = left;
    // Only sample (1, 1) is read; random values elsewhere would change it if any other neighbour
    // took part.
    QCOMPARE(int(embossEffect(picture).at<uchar>(1, 1)), grey);
}

void ImageEffectsTest::embossKeepsTheSizeOfTinyPictures()
{
    // Even when fewer than three pixels are wide or tall, the result keeps the input's size and
    // single channel.
    for (const cv::Size& size : { cv::Size(2, 2), cv::Size(1, 5), cv::Size(3, 1) }) {
        const cv::Mat result = embossEffect(colour(size.height, size.width, cv::Vec3b(1, 2, 3)));
        QCOMPARE(result.type(), CV_8UC1);
        QCOMPARE(result.size(), size);
    }
}

void ImageEffectsTest::embossRejectsOtherChannelCounts()
{
    // Both four channels and one channel throw cv::Exception.
    QVERIFY_EXCEPTION_THROWN(embossEffect(cv::Mat(4, 4, CV_8UC4, cv::Scalar::all(9))), cv::Exception);
    QVERIFY_EXCEPTION_THROWN(embossEffect(cv::Mat(4, 4, CV_8UC1, cv::Scalar::all(9))), cv::Exception);
}

// No Qt application object is created, as nothing here needs one.
QTEST_APPLESS_MAIN(ImageEffectsTest)
#include "tst_imageeffects.moc"
