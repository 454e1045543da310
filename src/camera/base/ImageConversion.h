#pragma once

#include <QImage>
#include <opencv2/core/mat.hpp>

// Camera matrices hold 8-bit samples in the order B, G, R (and A), the memory layout of
// Qt's 32-bit formats on a little-endian machine.

// 1 channel: an owning Indexed8 grey image. 3 channels: an owning RGB888 image.
// 4 channels: an ARGB32 image over the matrix's memory, valid only while that memory lives.
// Any other type: a null image.
QImage matToQImage(const cv::Mat& picture);

// Indexed8 and the 32-bit RGB formats: a matrix over the image's pixels, so writing the matrix
// writes the image. RGB888: an owning B, G, R matrix. Any other format: an empty matrix.
cv::Mat qImageToMat(const QImage& image);
