#pragma once

#include <opencv2/core/mat.hpp>

// The USB camera as the capture thread drives it: properties are OpenCV's numbers (cv::CAP_PROP_*)
// with V4L2 semantics (values in the device's own units; a frame size is applied once width and
// height have both been set, and then negotiated to the nearest size the device offers).
class ICaptureDevice
{
public:
    virtual ~ICaptureDevice();

    // Opens /dev/video<index>; true when frames can be read.
    virtual bool open(int index) = 0;
    // Waits for the next frame; false (and an empty frame) when none came.
    virtual bool read(cv::Mat& frame) = 0;
    virtual bool set(int property, double value) = 0;
    // -1 when the device cannot tell.
    virtual double get(int property) = 0;
    virtual void release() = 0;
};
