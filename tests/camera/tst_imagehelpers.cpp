#include "camera/base/ImageHelpers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>
#include <opencv2/imgcodecs.hpp>
#include <vector>

Q_DECLARE_METATYPE(cv::Mat)

namespace {

cv::Mat grid(int rows, int columns, std::initializer_list<uchar> samples)
{
    cv::Mat picture(rows, columns, CV_8UC1);
    std::copy(samples.begin(), samples.end(), picture.data);
    return picture;
}

bool equal(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

} // namespace

class ImageHelpersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rotateTurnsClockwise_data();
    void rotateTurnsClockwise();
    void rotateLeavesCallersPixels_data();
    void rotateLeavesCallersPixels();
    void yv12ConvertsIntoCallersBuffer();
    void yv12RefusesBadArguments_data();
    void yv12RefusesBadArguments();
    void i420GivesNewBgrMatrix();
    void i420RefusesBadArguments_data();
    void i420RefusesBadArguments();
    void showImageFileOpensWindowNamedImage();
    void showImageFileRefusesUnreadableFile();
};

void ImageHelpersTest::rotateTurnsClockwise_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<cv::Mat>("expected");

    // The input is 1 2 3 / 4 5 6.
    QTest::newRow("90") << 90 << grid(3, 2, { 4, 1, 5, 2, 6, 3 });
    QTest::newRow("180") << 180 << grid(2, 3, { 6, 5, 4, 3, 2, 1 });
    QTest::newRow("270") << 270 << grid(3, 2, { 3, 6, 2, 5, 1, 4 });
    QTest::newRow("0") << 0 << grid(2, 3, { 1, 2, 3, 4, 5, 6 });
    QTest::newRow("45") << 45 << grid(2, 3, { 1, 2, 3, 4, 5, 6 });
    QTest::newRow("-90") << -90 << grid(2, 3, { 1, 2, 3, 4, 5, 6 });
}

void ImageHelpersTest::rotateTurnsClockwise()
{
    QFETCH(int, angle);
    QFETCH(cv::Mat, expected);
    QVERIFY(equal(rotateMat(grid(2, 3, { 1, 2, 3, 4, 5, 6 }), angle), expected));
}

void ImageHelpersTest::rotateLeavesCallersPixels_data()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void ImageHelpersTest::rotateLeavesCallersPixels()
{
    QFETCH(int, angle);
    // A square picture turns without a new buffer; the caller's matrix shares it.
    const cv::Mat picture = grid(2, 2, { 1, 2, 3, 4 });
    const cv::Mat turned = rotateMat(picture, angle);
    QVERIFY(equal(picture, grid(2, 2, { 1, 2, 3, 4 })));
    QVERIFY(!equal(turned, picture));
}

void ImageHelpersTest::yv12ConvertsIntoCallersBuffer()
{
    const int width = 4;
    const int height = 6;
    // Y plane, then V, then U: a strong V makes every pixel red.
    std::vector<uchar> yv12(size_t(width * height * 3 / 2), 128);
    std::fill(yv12.begin() + width * height, yv12.begin() + width * height * 5 / 4, 255);
    const size_t bytes = size_t(width * height * 3);
    std::vector<uchar> target(bytes + 16, 0xAB);

    QVERIFY(yv12ToBgr(yv12.data(), target.data(), width, height));
    for (size_t i = 0; i < bytes; i += 3) {
        QVERIFY2(target[i + 2] > target[i] + 100, "red must dominate blue");
        QCOMPARE(target[i + 1] < 128, true);
    }
    for (size_t i = bytes; i < target.size(); ++i)
        QCOMPARE(int(target[i]), 0xAB);
}

void ImageHelpersTest::yv12RefusesBadArguments_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("source");
    QTest::addColumn<bool>("target");

    QTest::newRow("width 0") << 0 << 6 << true << true;
    QTest::newRow("height 0") << 4 << 0 << true << true;
    QTest::newRow("negative width") << -4 << 6 << true << true;
    QTest::newRow("negative height") << 4 << -6 << true << true;
    QTest::newRow("no source") << 4 << 6 << false << true;
    QTest::newRow("no target") << 4 << 6 << true << false;
}

void ImageHelpersTest::yv12RefusesBadArguments()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, source);
    QFETCH(bool, target);

    const std::vector<uchar> yv12(64, 128);
    std::vector<uchar> bgr(128, 0xAB);
    QVERIFY(!yv12ToBgr(source ? yv12.data() : nullptr, target ? bgr.data() : nullptr, width, height));
    QCOMPARE(std::count(bgr.begin(), bgr.end(), 0xAB), long(bgr.size()));
}

void ImageHelpersTest::i420GivesNewBgrMatrix()
{
    const int width = 4;
    const int height = 6;
    // A strong U makes every pixel blue.
    const std::vector<uchar> y(size_t(width * height), 128);
    const std::vector<uchar> u(size_t(width * height / 4), 255);
    const std::vector<uchar> v(size_t(width * height / 4), 128);

    const cv::Mat bgr = yuvI420ToMat(y.data(), u.data(), v.data(), width, height);
    QCOMPARE(bgr.type(), CV_8UC3);
    QCOMPARE(bgr.size(), cv::Size(width, height));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const cv::Vec3b pixel = bgr.at<cv::Vec3b>(r, c);
            QVERIFY2(pixel[0] > pixel[2] + 100, "blue must dominate red");
        }
    }
}

void ImageHelpersTest::i420RefusesBadArguments_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("missingPlane");

    QTest::newRow("width 0") << 0 << 6 << -1;
    QTest::newRow("negative height") << 4 << -6 << -1;
    QTest::newRow("odd height") << 4 << 5 << -1;
    QTest::newRow("odd width") << 5 << 6 << -1;
    QTest::newRow("no y") << 4 << 6 << 0;
    QTest::newRow("no u") << 4 << 6 << 1;
    QTest::newRow("no v") << 4 << 6 << 2;
}

void ImageHelpersTest::i420RefusesBadArguments()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, missingPlane);

    const std::vector<uchar> plane(64, 128);
    const uchar* planes[3] = { plane.data(), plane.data(), plane.data() };
    if (missingPlane >= 0)
        planes[missingPlane] = nullptr;
    QVERIFY(yuvI420ToMat(planes[0], planes[1], planes[2], width, height).empty());
}

void ImageHelpersTest::showImageFileOpensWindowNamedImage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A non-ASCII name checks that the path reaches the reader as UTF-8.
    const QString path = folder.filePath(QString::fromUtf8("照片.png"));
    QVERIFY(cv::imwrite(path.toUtf8().toStdString(), cv::Mat(20, 30, CV_8UC3, cv::Scalar(0, 0, 255))));

    QVERIFY(showImageFile(path));
    bool found = false;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        found = found || widget->windowTitle() == "image";
    QVERIFY(found);
    cv::destroyAllWindows();
}

void ImageHelpersTest::showImageFileRefusesUnreadableFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile text(folder.filePath("notes.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    QVERIFY(!showImageFile(folder.filePath("missing.png")));
    QVERIFY(!showImageFile(text.fileName()));
}

QTEST_MAIN(ImageHelpersTest)
#include "tst_imagehelpers.moc"
