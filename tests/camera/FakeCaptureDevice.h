#pragma once

#include "FakeCamera.h"
#include "camera/ICaptureDevice.h"

// The capture object the thread creates and deletes; the camera behind it lives in the test.
class FakeCaptureDevice : public ICaptureDevice
{
public:
    explicit FakeCaptureDevice(FakeCamera& camera);

    bool open(int index) override;
    bool read(cv::Mat& frame) override;
    bool set(int property, double value) override;
    double get(int property) override;
    void release() override;

private:
    FakeCamera& camera;
};
