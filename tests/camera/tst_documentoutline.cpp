/*
 * Checks detectDocumentOutline on synthetic 640x480 three- or four-channel frames: a uniform desk
 * with or without light sheets on it. The function returns a DocumentOutline of an angle and four
 * corners, and it draws the found outline into the frame it is given. The tests therefore compare
 * the picture with a clone taken before the call. With nothing to find, the whole frame is
 * expected. Otherwise the angle and corner order are checked against a cv::RotatedRect of the same
 * shape. Empty, single-channel and 16-bit matrices are expected to throw cv::Exception.
 */
#include "camera/base/DocumentOutlineDetection.h"

#include <QtTest>
#include <opencv2/imgproc.hpp>

// These metatypes let cv::Scalar and cv::Size2f travel through QTest data columns.
Q_DECLARE_METATYPE(cv::Scalar)
Q_DECLARE_METATYPE(cv::Size2f)

namespace {

cv::Mat frame(int channels, const cv::Scalar& background)
{
    // The frame has 480 rows and 640 columns, with every channel filled from `background`;
    // CV_8UC(n) is 8-bit unsigned with n channels.
    return cv::Mat(480, 640, CV_8UC(channels), background);
}

// A light sheet drawn as the rotated rectangle `sheet`.
void drawSheet(cv::Mat& picture, const cv::RotatedRect& sheet)
{
    // RotatedRect::points gives float corners; they are rounded because fillConvexPoly takes
    // integer cv::Point vertices.
    cv::Point2f corners[4];
    sheet.points(corners);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f& corner : corners)
        polygon.push_back(cv::Point(cvRound(corner.x), cvRound(corner.y)));
    // The fourth value only matters for four-channel pictures; three-channel ones use the first
    // three.
    cv::fillConvexPoly(picture, polygon, cv::Scalar(230, 230, 230, 255));
}

QVector<QPointF> points(std::initializer_list<QPointF> list)
{
    // Lets expected corners be written as brace lists that compare directly with outline.corners.
    return QVector<QPointF>(list);
}

} // namespace

class DocumentOutlineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frameWithoutOutlineGivesWholeFrame_data();
    void frameWithoutOutlineGivesWholeFrame();
    void sheetOnDarkBackgroundIsOutlinedInRed_data();
    void sheetOnDarkBackgroundIsOutlinedInRed();
    void tiltedSheetGivesAngleAndCorners_data();
    void tiltedSheetGivesAngleAndCorners();
    void levelCornersMoveCornerThreeDown();
    void firstOfEqualOutlinesWins();
    void otherMatricesAreRefused();
};

void DocumentOutlineTest::frameWithoutOutlineGivesWholeFrame_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<cv::Scalar>("background");

    QTest::newRow("black") << 3 << cv::Scalar::all(0);
    QTest::newRow("black, four channels") << 4 << cv::Scalar(0, 0, 0, 255);
    QTest::newRow("uniform grey") << 3 << cv::Scalar(120, 90, 200);
    QTest::newRow("white") << 3 << cv::Scalar::all(255);
}

void DocumentOutlineTest::frameWithoutOutlineGivesWholeFrame()
{
    QFETCH(int, channels);
    QFETCH(cv::Scalar, background);

    cv::Mat picture = frame(channels, background);
    const cv::Mat before = picture.clone();
    const DocumentOutline outline = detectDocumentOutline(picture);

    QCOMPARE(outline.angle, 0.0);
    // With no sheet, the corners are the frame's own, in the order top-left, top-right,
    // bottom-left, bottom-right, and the angle is 0; a NORM_INF of 0 then shows that no sample of
    // the picture changed.
    QCOMPARE(outline.corners, points({ { 0, 0 }, { 640, 0 }, { 0, 480 }, { 640, 480 } }));
    QCOMPARE(cv::norm(picture, before, cv::NORM_INF), 0.0);
}

void DocumentOutlineTest::sheetOnDarkBackgroundIsOutlinedInRed_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<cv::Scalar>("desk");
    QTest::addColumn<cv::Scalar>("sheet");

    QTest::newRow("B, G, R") << 3 << cv::Scalar(30, 30, 30) << cv::Scalar(230, 230, 230);
    QTest::newRow("B, G, R, A") << 4 << cv::Scalar(30, 30, 30, 255) << cv::Scalar(230, 230, 230, 255);
    // Grey 29 and 76 with blue weighed 0.114 and red 0.299; with the weights swapped both are 76.
    QTest::newRow("green sheet on blue desk") << 3 << cv::Scalar(255, 0, 0) << cv::Scalar(0, 130, 0);
}

void DocumentOutlineTest::sheetOnDarkBackgroundIsOutlinedInRed()
{
    QFETCH(int, channels);
    QFETCH(cv::Scalar, desk);
    QFETCH(cv::Scalar, sheet);

    // The sheet covers columns 100..499 and rows 80..379; the outline lies one pixel inside it,
    // and of corners 1 and 3 the lower one moves down by one.
    cv::Mat picture = frame(channels, desk);
    // Fills a 400x300 sheet whose top-left is at column 100, row 80.
    picture(cv::Rect(100, 80, 400, 300)).setTo(sheet);
    const cv::Mat before = picture.clone();

    const DocumentOutline outline = detectDocumentOutline(picture);
    QCOMPARE(outline.angle, 90.0);
    // An axis-aligned sheet reports angle 90, and its corners run bottom-right, bottom-left,
    // top-right, top-left.
    QCOMPARE(outline.corners, points({ { 498, 378 }, { 101, 379 }, { 498, 81 }, { 101, 81 } }));

    // The only change is the rectangle 0, 1, 3, 2 in red with a zero fourth byte, 4 pixels thick.
    cv::Mat expected = before.clone();
    // The walk 0, 1, 3, 2 goes around the rectangle, because corners 1 (101, 379) and 2 (498, 81)
    // are diagonal to each other.
    const int walk[] = { 0, 1, 3, 2 };
    for (int i = 0; i < 4; ++i) {
        const QPointF from = outline.corners[walk[i]];
        const QPointF to = outline.corners[walk[(i + 1) % 4]];
        cv::line(expected, cv::Point(cvRound(from.x()), cvRound(from.y())), cv::Point(cvRound(to.x()), cvRound(to.y())),
            cv::Scalar(0, 0, 255, 0), 4, cv::LINE_8);
    }
    // The expected picture is drawn with the same lines, so any extra or missing drawing gives a
    // nonzero largest difference.
    QCOMPARE(cv::norm(picture, expected, cv::NORM_INF), 0.0);
    QVERIFY(cv::norm(picture, before, cv::NORM_INF) > 0.0);
    // Pixel (row 81, column 300) lies on the top edge from corner 3 to corner 2, so its alpha byte
    // is 0 although the sheet's was 255.
    if (channels == 4)
        QCOMPARE(picture.at<cv::Vec4b>(81, 300), cv::Vec4b(0, 0, 255, 0));
}

void DocumentOutlineTest::tiltedSheetGivesAngleAndCorners_data()
{
    // tilt is the angle of the drawn sheet; angle and size give the same rectangle as
    // RotatedRect(centre, size, -angle), whose points fix the expected corners.
    QTest::addColumn<float>("tilt");
    QTest::addColumn<double>("angle");
    QTest::addColumn<cv::Size2f>("size");

    // The rectangle in the angle range [-90, 0): its corners are numbered from it.
    QTest::newRow("upright") << 0.0f << 90.0 << cv::Size2f(300, 400);
    // -12 stays in [-90, 0), so the reported angle is 12 with 400x300 kept; +12 equals -78 with
    // the sides swapped, giving 78 and 300x400; upright 0 equals -90 swapped, giving 90.
    QTest::newRow("tilted -12") << -12.0f << 12.0 << cv::Size2f(400, 300);
    QTest::newRow("tilted +12") << 12.0f << 78.0 << cv::Size2f(300, 400);
}

void DocumentOutlineTest::tiltedSheetGivesAngleAndCorners()
{
    QFETCH(float, tilt);
    QFETCH(double, angle);
    QFETCH(cv::Size2f, size);

    const cv::Point2f centre(320, 240);
    cv::Mat picture = frame(3, cv::Scalar::all(30));
    drawSheet(picture, cv::RotatedRect(centre, cv::Size2f(400, 300), tilt));

    const DocumentOutline outline = detectDocumentOutline(picture);
    // The angle gets 0.1 degrees of tolerance and the corners 2.5 pixels, because the drawn
    // sheet's edges are snapped to pixels.
    QVERIFY2(qAbs(outline.angle - angle) < 0.1, qPrintable(QString::number(outline.angle)));

    cv::Point2f c[4];
    cv::RotatedRect(centre, size, float(-angle)).points(c);
    // The outline lists corners 2 and 3 in the opposite order to RotatedRect::points.
    const cv::Point2f expected[] = { c[0], c[1], c[3], c[2] };
    QCOMPARE(outline.corners.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QPointF found = outline.corners[i];
        QVERIFY2(qAbs(found.x() - expected[i].x) < 2.5 && qAbs(found.y() - expected[i].y) < 2.5,
            qPrintable(QString("corner %1 at (%2, %3), expected near (%4, %5)")
                           .arg(i)
                           .arg(found.x())
                           .arg(found.y())
                           .arg(expected[i].x)
                           .arg(expected[i].y)));
    }
}

void DocumentOutlineTest::levelCornersMoveCornerThreeDown()
{
    // A square standing on a corner: its corners 1 and 3 lie level with the centre.
    cv::Mat picture = frame(3, cv::Scalar::all(30));
    // The corners are left (220, 240), top, right (420, 240) and bottom: a square at 45 degrees
    // whose left and right corners share row 240.
    const std::vector<cv::Point> diamond { { 220, 240 }, { 320, 140 }, { 420, 240 }, { 320, 340 } };
    cv::fillConvexPoly(picture, diamond, cv::Scalar::all(230));

    const DocumentOutline outline = detectDocumentOutline(picture);
    QCOMPARE(outline.angle, 45.0);
    QCOMPARE(outline.corners[1].y(), 240.0);
    // Here the outline's corners 1 and 2 are the left and right ones; only corner 2 is moved one
    // row down, to 241.
    QCOMPARE(outline.corners[2].y(), 241.0);
    QVERIFY(qAbs(outline.corners[1].x() - 220) < 3 && qAbs(outline.corners[2].x() - 420) < 3);
}

void DocumentOutlineTest::firstOfEqualOutlinesWins()
{
    cv::Mat picture = frame(3, cv::Scalar::all(30));
    // Two equal 200x150 sheets, one top-left and one bottom-right, so neither outline is larger
    // than the other.
    picture(cv::Rect(50, 40, 200, 150)).setTo(cv::Scalar::all(230));
    picture(cv::Rect(350, 280, 200, 150)).setTo(cv::Scalar::all(230));

    cv::Mat grey;
    // A plain threshold-and-contour search learns which sheet findContours lists first; every
    // outline corner must fall inside that sheet.
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(grey > 128, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    // Exactly two contours confirm that the threshold at 128 separates both sheets from the desk.
    QCOMPARE(contours.size(), size_t(2));
    const cv::Rect first = cv::boundingRect(contours.front());

    const DocumentOutline outline = detectDocumentOutline(picture);
    for (const QPointF& corner : outline.corners)
        QVERIFY(first.contains(cv::Point(cvRound(corner.x()), cvRound(corner.y()))));
}

void DocumentOutlineTest::otherMatricesAreRefused()
{
    // An empty matrix, an 8-bit single-channel one and a 16-bit three-channel one must each throw.
    for (cv::Mat picture : { cv::Mat(), cv::Mat(48, 64, CV_8UC1, cv::Scalar(0)), cv::Mat(48, 64, CV_16UC3) })
        QVERIFY_EXCEPTION_THROWN(detectDocumentOutline(picture), cv::Exception);
}

// QTEST_APPLESS_MAIN creates no Qt application object, since these tests use only OpenCV and value
// types.
QTEST_APPLESS_MAIN(DocumentOutlineTest)
#include "tst_documentoutline.moc"
