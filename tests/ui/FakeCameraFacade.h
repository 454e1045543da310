#pragma once

#include "../camera/FakeCamera.h"
#include "../camera/RecordedV4l2Devices.h"
#include "camera/ICamera.h"

#include <QList>
#include <QSize>

// The camera facade over one simulated USB document camera at index 0: its frames come from a
// FakeCamera, its frame sizes and controls from a recorded video node. With `found` false the
// machine has no camera at all. Given a second FakeCamera, a second document camera sits at
// index 2 with other sizes and control ranges.
class FakeCameraFacade : public ICamera
{
public:
    explicit FakeCameraFacade(FakeCamera& camera);
    FakeCameraFacade(FakeCamera& camera, FakeCamera& second);
    ~FakeCameraFacade() override;

    QList<ICameraInfo> enumerateDevices() override;
    bool probeRtsp() override;

    // Replaces the frame sizes the video node of camera `id` (0 or 2) lists.
    static void setListedSizes(int id, const QList<QSize>& sizes);

    // The sizes the camera offers; the FakeCamera is told the same.
    static const QList<QSize> offeredSizes;
    static const QList<QSize> secondOfferedSizes;
    static constexpr int secondIndex = 2;
    static const char* const secondDescription;
    bool found = true;

private:
    static RecordedV4l2Devices& recordedNodes();
    bool hasSecond = false;
};
