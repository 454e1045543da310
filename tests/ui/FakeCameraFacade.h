#pragma once

#include "../camera/FakeCamera.h"
#include "../camera/RecordedV4l2Devices.h"
#include "camera/ICamera.h"

#include <QList>
#include <QSize>

// The camera facade over one simulated USB document camera at index 0: its frames come from a
// FakeCamera, its frame sizes and controls from a recorded video node. With `found` false the
// machine has no camera at all.
class FakeCameraFacade : public ICamera
{
public:
    explicit FakeCameraFacade(FakeCamera& camera);
    ~FakeCameraFacade() override;

    QList<ICameraInfo> enumerateDevices() override;
    bool probeRtsp() override;

    // The sizes the camera offers; the FakeCamera is told the same.
    static const QList<QSize> offeredSizes;
    bool found = true;

private:
    static RecordedV4l2Devices& recordedNodes();
};
