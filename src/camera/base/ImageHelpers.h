#pragma once

#include <QString>
#include <QtGlobal>
#include <opencv2/core/mat.hpp>

// Turns the picture clockwise by 90, 180 or 270 degrees into a new matrix; any other angle
// returns it unchanged.
cv::Mat rotateMat(cv::Mat picture, const int& angle);

// Shows the colour picture in the file in a window named "image". False when the file cannot
// be read as a picture.
bool showImageFile(const QString& path);

// A new B, G, R matrix from the three I420 planes. Empty for sizes that are not positive and
// even, or a missing plane.
cv::Mat yuvI420ToMat(const uchar* y, const uchar* u, const uchar* v, int width, int height);

// Converts a YV12 picture into `target`, height rows of 3 * width bytes. False, writing
// nothing, for non-positive sizes or a null pointer.
bool yv12ToBgr(const uchar* source, uchar* target, int width, int height);
