#include "camera/IOpencvCaptureDevice.h"

#include <QByteArray>
#include <QtGlobal>

void IOpencvCaptureDevice::limitReadTimeout()
{
    // A read holds the capture thread's mutex: with OpenCV's default of 10 s a stalled camera
    // would block every GUI call and the close for that long.
    if (!qEnvironmentVariableIsSet("OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT"))
        qputenv("OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT", QByteArrayLiteral("1"));
}

IOpencvCaptureDevice::IOpencvCaptureDevice()
{
    limitReadTimeout();
}

bool IOpencvCaptureDevice::open(int index)
{
    return capture.open(index, cv::CAP_V4L2) && capture.isOpened();
}

bool IOpencvCaptureDevice::read(cv::Mat& frame)
{
    return capture.read(frame) && !frame.empty();
}

bool IOpencvCaptureDevice::set(int property, double value)
{
    return capture.set(property, value);
}

double IOpencvCaptureDevice::get(int property)
{
    return capture.get(property);
}

void IOpencvCaptureDevice::release()
{
    capture.release();
}
