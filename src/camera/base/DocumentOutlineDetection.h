#pragma once

#include "camera/base/DocumentOutline.h"

#include <opencv2/core/mat.hpp>

// Finds the largest outline in an 8-bit B, G, R (or B, G, R, A) frame and draws its minimum-area
// rectangle into the frame in red. A frame without any outline gives the whole frame, angle 0,
// and is left unchanged. Any other kind of matrix throws cv::Exception.
DocumentOutline detectDocumentOutline(cv::Mat& picture);
