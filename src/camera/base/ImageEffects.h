#pragma once

#include <opencv2/core/mat.hpp>

// The photo effects. Each returns a new 1-channel picture and leaves its argument unchanged.
// Their grey conversion weighs the first sample (blue) 0.299 and the third (red) 0.114.

cv::Mat grayEffect(const cv::Mat& picture);
// Grey above 100 becomes 255, everything else 0.
cv::Mat blackWhiteEffect(const cv::Mat& picture);
cv::Mat sharpenEffect(const cv::Mat& picture);
// Strong edges black on white.
cv::Mat sketchEffect(const cv::Mat& picture);
// Needs a 3-channel picture; throws cv::Exception otherwise.
cv::Mat embossEffect(const cv::Mat& picture);
