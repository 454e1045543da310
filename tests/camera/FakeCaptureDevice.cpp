/*
 * Forwards each capture-device call to the test's FakeCamera, so the thread can own and delete
 * this wrapper while the camera's state lives on.
 */
#include "FakeCaptureDevice.h"

FakeCaptureDevice::FakeCaptureDevice(FakeCamera& camera)
    : camera(camera)
{
}

bool FakeCaptureDevice::open(int index)
{
    return camera.open(index);
}

bool FakeCaptureDevice::read(cv::Mat& frame)
{
    return camera.read(frame);
}

bool FakeCaptureDevice::set(int property, double value)
{
    return camera.set(property, value);
}

double FakeCaptureDevice::get(int property)
{
    return camera.get(property);
}

void FakeCaptureDevice::release()
{
    camera.release();
}
