#include "camera/base/ImageHelpers.h"

#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

cv::Mat rotateMat(cv::Mat picture, const int& angle)
{
    // The argument shares the caller's pixels, so the turn goes into a buffer of its own.
    cv::Mat turned;
    if (angle == 90) {
        cv::transpose(picture, turned);
        cv::flip(turned, turned, 1);
    } else if (angle == 270) {
        cv::transpose(picture, turned);
        cv::flip(turned, turned, 0);
    } else if (angle == 180) {
        cv::flip(picture, turned, 0);
        cv::flip(turned, turned, 1);
    } else {
        return picture;
    }
    return turned;
}

bool showImageFile(const QString& path)
{
    const cv::Mat picture = cv::imread(path.toUtf8().toStdString(), cv::IMREAD_COLOR);
    // imshow throws on an empty matrix.
    if (picture.empty())
        return false;
    cv::imshow("image", picture);
    return true;
}

cv::Mat yuvI420ToMat(const uchar* y, const uchar* u, const uchar* v, int width, int height)
{
    // I420 halves both sizes for its chroma planes; an odd size would also overrun the copy below.
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0 || !y || !u || !v)
        return cv::Mat();
    const size_t lumaBytes = size_t(width) * size_t(height);
    const size_t chromaBytes = lumaBytes / 4;
    cv::Mat planes(height * 3 / 2, width, CV_8UC1);
    std::memcpy(planes.data, y, lumaBytes);
    std::memcpy(planes.data + lumaBytes, u, chromaBytes);
    std::memcpy(planes.data + lumaBytes + chromaBytes, v, chromaBytes);
    cv::Mat bgr;
    cv::cvtColor(planes, bgr, cv::COLOR_YUV2BGR_I420);
    return bgr;
}

bool yv12ToBgr(const uchar* source, uchar* target, int width, int height)
{
    if (width <= 0 || height <= 0 || !source || !target)
        return false;
    const cv::Mat yv12(height + height / 2, width, CV_8UC1, const_cast<uchar*>(source));
    cv::Mat bgr(height, width, CV_8UC3, target, size_t(width) * 3);
    cv::cvtColor(yv12, bgr, cv::COLOR_YUV2BGR_YV12);
    return true;
}
