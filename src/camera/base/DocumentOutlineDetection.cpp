/*
 * Turns a frame into a binary picture, traces its contours and picks the one with the largest
 * bounding box. That contour's minimum-area rectangle, put into the older angle convention, gives
 * the outline's angle and corners, and its sides are drawn onto the caller's frame. A frame with
 * no contour yields the whole frame.
 */
#include "camera/base/DocumentOutlineDetection.h"

#include <opencv2/imgproc.hpp>
#include <vector>

namespace {

// OpenCV 4.5.1 moved minAreaRect's angle from [-90, 0) to (0, 90]; the stored angle and the
// corner numbering follow the older convention, so turn the same rectangle back into it.
cv::RotatedRect toLegacyAngle(const cv::RotatedRect& box)
{
    // For example, angle 30 becomes -60 with width and height swapped, which is the same
    // rectangle. Angle 0 becomes -90 swapped, and 90 becomes -90 unswapped.
    if (box.angle >= 0.0f) {
        if (box.angle == 90.0f)
            return cv::RotatedRect(box.center, box.size, -90.0f);
        return cv::RotatedRect(box.center, cv::Size2f(box.size.height, box.size.width), box.angle - 90.0f);
    }
    return box;
}

cv::Point toPixel(const cv::Point2f& point)
{
    // cvRound rounds halves to the even neighbour.
    return cv::Point(cvRound(point.x), cvRound(point.y));
}

} // namespace

DocumentOutline detectDocumentOutline(cv::Mat& picture)
{
    CV_Assert(!picture.empty() && (picture.type() == CV_8UC3 || picture.type() == CV_8UC4));
    cv::Mat work;
    cv::cvtColor(picture, work, cv::COLOR_BGR2GRAY);
    // Mean threshold over 27-pixel blocks, followed by a median blur, two erosions and one
    // dilation, leaves the binary picture whose contours are traced.
    cv::adaptiveThreshold(work, work, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 27, 0);
    cv::medianBlur(work, work, 3);
    cv::erode(work, work, cv::Mat(), cv::Point(-1, -1), 2);
    cv::dilate(work, work, cv::Mat(), cv::Point(-1, -1), 1);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(work, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE, cv::Point(0, 0));

    DocumentOutline outline;
    if (contours.empty()) {
        const double width = picture.cols;
        const double height = picture.rows;
        // Whole-frame corners in the 0, 1, 3, 2 order: top-left, top-right, bottom-left,
        // bottom-right.
        outline.corners = { QPointF(0, 0), QPointF(width, 0), QPointF(0, height), QPointF(width, height) };
        return outline;
    }

    size_t chosen = 0;
    // Starting below zero lets the first contour win even with an empty box; ties keep the earlier
    // contour.
    int largestArea = -1;
    for (size_t i = 0; i < contours.size(); ++i) {
        const int area = cv::boundingRect(contours[i]).area();
        if (area > largestArea) {
            largestArea = area;
            chosen = i;
        }
    }

    const cv::RotatedRect box = toLegacyAngle(cv::minAreaRect(contours[chosen]));
    outline.angle = -double(box.angle);

    cv::Point2f c[4];
    box.points(c);
    if (c[1].y > c[3].y)
        c[1].y += 1.0f;
    else
        c[3].y += 1.0f;

    const cv::Scalar red(0, 0, 255, 0);
    for (int i = 0; i < 4; ++i)
        cv::line(picture, toPixel(c[i]), toPixel(c[(i + 1) % 4]), red, 4, cv::LINE_8, 0);

    for (int i : { 0, 1, 3, 2 })
        outline.corners.append(QPointF(c[i].x, c[i].y));
    return outline;
}
