/*
 * Turns exposure, focus and frame-size requests into OpenCV property writes on an ICaptureDevice,
 * each call returning whether the device took the write that matters. Manual settings first switch
 * the matching automatic mode off, and frame sizes are confirmed by reading both sides back.
 */
#include "camera/ICaptureControls.h"

#include <QtGlobal>
#include <linux/videodev2.h>
#include <opencv2/videoio.hpp>

const int ICaptureControls::automaticExposureItems[2] = { V4L2_EXPOSURE_APERTURE_PRIORITY, V4L2_EXPOSURE_AUTO };
const int ICaptureControls::manualExposureItem = V4L2_EXPOSURE_MANUAL;

bool ICaptureControls::setAutomaticExposure(ICaptureDevice& device)
{
    // Stops at the first item accepted, so a device that takes aperture priority is never also set
    // fully automatic; false only when every item is refused.
    for (const int item : automaticExposureItems) {
        if (device.set(cv::CAP_PROP_AUTO_EXPOSURE, item))
            return true;
    }
    return false;
}

bool ICaptureControls::setManualExposure(ICaptureDevice& device, int value)
{
    // A device without the menu still takes the value.
    device.set(cv::CAP_PROP_AUTO_EXPOSURE, manualExposureItem);
    return device.set(cv::CAP_PROP_EXPOSURE, value);
}

bool ICaptureControls::setAutomaticFocus(ICaptureDevice& device, bool on)
{
    return device.set(cv::CAP_PROP_AUTOFOCUS, on ? 1.0 : 0.0);
}

bool ICaptureControls::setManualFocus(ICaptureDevice& device, int value)
{
    // The result of turning auto focus off is ignored; only the focus write decides what is
    // returned.
    setAutomaticFocus(device, false);
    return device.set(cv::CAP_PROP_FOCUS, value);
}

ICaptureControls::FrameSizeResult ICaptureControls::requestFrameSize(ICaptureDevice& device, int width, int height)
{
    FrameSizeResult result;
    // The codec result is kept apart and plays no part in the width and height checks.
    result.codec = device.set(cv::CAP_PROP_FOURCC, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'));
    // The size changes once both sides are set, so each request sets both.
    const bool widthSet = device.set(cv::CAP_PROP_FRAME_WIDTH, width);
    const bool heightSet = device.set(cv::CAP_PROP_FRAME_HEIGHT, height);
    // Example: asking for 1280x720 when the device settles on 1280x768 gives width true and height
    // false; qRound turns the reported double into an int before comparing.
    result.width = widthSet && qRound(device.get(cv::CAP_PROP_FRAME_WIDTH)) == width;
    result.height = heightSet && qRound(device.get(cv::CAP_PROP_FRAME_HEIGHT)) == height;
    return result;
}
