#include "camera/base/ImageEffects.h"

#include <opencv2/imgproc.hpp>

namespace {

// The effects have always used the RGB weights on B, G, R pictures; photos taken so far look
// that way, so the channels are deliberately not reordered.
void effectGrey(const cv::Mat& picture, cv::Mat& grey)
{
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
}

} // namespace

cv::Mat grayEffect(const cv::Mat& picture)
{
    cv::Mat grey;
    effectGrey(picture, grey);
    return grey;
}

cv::Mat blackWhiteEffect(const cv::Mat& picture)
{
    cv::Mat grey;
    effectGrey(picture, grey);
    return grey > 100.0;
}

cv::Mat sharpenEffect(const cv::Mat& picture)
{
    cv::Mat grey;
    effectGrey(picture, grey);
    const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
    cv::Mat sharpened;
    cv::filter2D(grey, sharpened, grey.depth(), kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
    return sharpened;
}

cv::Mat sketchEffect(const cv::Mat& picture)
{
    cv::Mat sketch;
    effectGrey(picture, sketch);
    cv::medianBlur(sketch, sketch, 7);
    cv::Laplacian(sketch, sketch, CV_8U, 5, 1, 0, cv::BORDER_REFLECT_101);
    cv::threshold(sketch, sketch, 127, 255, cv::THRESH_BINARY_INV);
    return sketch;
}

cv::Mat embossEffect(const cv::Mat& picture)
{
    CV_Assert(picture.type() == CV_8UC3);
    // The outer frame is never computed; the neutral emboss level makes it blend in.
    cv::Mat relief(picture.size(), CV_8UC3, cv::Scalar::all(128));
    for (int r = 1; r < picture.rows - 1; ++r) {
        const cv::Vec3b* here = picture.ptr<cv::Vec3b>(r);
        const cv::Vec3b* below = picture.ptr<cv::Vec3b>(r + 1);
        cv::Vec3b* out = relief.ptr<cv::Vec3b>(r);
        for (int c = 1; c < picture.cols - 1; ++c) {
            for (int k = 0; k < 3; ++k)
                out[c][k] = cv::saturate_cast<uchar>(int(below[c + 1][k]) - int(here[c - 1][k]) + 128);
        }
    }
    effectGrey(relief, relief);
    return relief;
}
