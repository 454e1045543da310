/*
 * Converts between OpenCV matrices and QImage by switching on the source's type or format. Grey
 * and 3-channel results are copied, while the 4-channel and 32-bit cases wrap the other side's
 * pixel buffer with its row stride.
 */
#include "camera/base/ImageConversion.h"

#include <QDebug>
#include <QVector>
#include <cstring>
#include <opencv2/imgproc.hpp>

QImage matToQImage(const cv::Mat& picture)
{
    switch (picture.type()) {
    case CV_8UC1: {
        QImage image(picture.cols, picture.rows, QImage::Format_Indexed8);
        QVector<QRgb> greys(256);
        for (int i = 0; i < 256; ++i)
            greys[i] = qRgb(i, i, i);
        image.setColorTable(greys);
        // Copies row by row because QImage pads each line to 4 bytes while the matrix keeps its
        // own step. A 10-pixel row takes 12 bytes in the image.
        for (int row = 0; row < picture.rows; ++row)
            std::memcpy(image.scanLine(row), picture.ptr(row), size_t(picture.cols));
        return image;
    }
    case CV_8UC3: {
        // Read-only view: swapping red and blue must copy instead of writing the matrix.
        const QImage view(static_cast<const uchar*>(picture.data), picture.cols, picture.rows, int(picture.step),
            QImage::Format_RGB888);
        return view.rgbSwapped();
    }
    case CV_8UC4:
        // The matrix step becomes the image's bytes per line, so padded matrix rows are read in
        // place.
        return QImage(picture.data, picture.cols, picture.rows, int(picture.step), QImage::Format_ARGB32);
    default:
        qDebug("ERROR: Mat could not be converted to QImage.");
        return QImage();
    }
}

cv::Mat qImageToMat(const QImage& image)
{
    // constBits() keeps the image from detaching; the matrix writes the pixels it shares.
    uchar* pixels = const_cast<uchar*>(image.constBits());
    const size_t step = size_t(image.bytesPerLine());
    switch (image.format()) {
    case QImage::Format_Indexed8:
        return cv::Mat(image.height(), image.width(), CV_8UC1, pixels, step);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return cv::Mat(image.height(), image.width(), CV_8UC4, pixels, step);
    case QImage::Format_RGB888: {
        const cv::Mat rgb(image.height(), image.width(), CV_8UC3, pixels, step);
        cv::Mat bgr;
        // cvtColor writes a new matrix, so the result owns its pixels and the image is left as it
        // was.
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    default:
        return cv::Mat();
    }
}
