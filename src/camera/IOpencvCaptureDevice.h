#pragma once

#include "camera/ICaptureDevice.h"

#include <opencv2/videoio.hpp>

// The camera through OpenCV's V4L2 backend.
class IOpencvCaptureDevice : public ICaptureDevice
{
public:
    // Limits each read of a stalled camera to one second unless the user chose otherwise.
    // OpenCV reads the variable once, so this must run before the first capture is made.
    static void limitReadTimeout();

    IOpencvCaptureDevice();

    bool open(int index) override;
    bool read(cv::Mat& frame) override;
    bool set(int property, double value) override;
    double get(int property) override;
    void release() override;

private:
    cv::VideoCapture capture;
};
