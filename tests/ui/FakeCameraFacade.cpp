#include "FakeCameraFacade.h"

#include "../camera/FakeCaptureDevice.h"
#include "camera/CameraDeviceIds.h"
#include "camera/ICaptureClock.h"
#include "camera/IOpencvThread.h"
#include "wifi/IWifiRtspThread.h"

#include <linux/videodev2.h>
#include <memory>

const QList<QSize> FakeCameraFacade::offeredSizes { QSize(1280, 720), QSize(1920, 1080) };

namespace {

v4l2_frmsizeenum discrete(const QSize& size)
{
    v4l2_frmsizeenum entry {};
    entry.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    entry.discrete.width = quint32(size.width());
    entry.discrete.height = quint32(size.height());
    return entry;
}

} // namespace

RecordedV4l2Devices& FakeCameraFacade::recordedNodes()
{
    static RecordedV4l2Devices devices;
    if (devices.nodes.isEmpty()) {
        RecordedNode node = captureNode("Fake document camera");
        QList<v4l2_frmsizeenum> sizes;
        for (const QSize& size : offeredSizes)
            sizes << discrete(size);
        node.formats << qMakePair(quint32(V4L2_PIX_FMT_MJPEG), sizes);
        addControl(node, range(V4L2_CID_BRIGHTNESS, -64, 64, 0), 10);
        addControl(node, range(V4L2_CID_CONTRAST, 0, 64, 32), 40);
        addControl(node, range(V4L2_CID_SATURATION, 0, 128, 64), 70);
        devices.nodes.insert(0, node);
    }
    return devices;
}

FakeCameraFacade::FakeCameraFacade(FakeCamera& camera)
    : ICamera(
        QStringLiteral("/nonexistent"), recordedNodes(),
        [&camera] {
            return new IOpencvThread(
                [&camera] { return std::make_unique<FakeCaptureDevice>(camera); }, std::make_shared<ICaptureClock>());
        },
        [] { return new IWifiRtspThread(); })
{
    camera.setOfferedSizes(offeredSizes, offeredSizes.last());
}

FakeCameraFacade::~FakeCameraFacade()
{
    close();
}

QList<ICameraInfo> FakeCameraFacade::enumerateDevices()
{
    if (!found)
        return {};
    const QStringList ids = builtInCameraIds().first().split(QLatin1Char(':'));
    ICameraInfo camera;
    camera.id = 0;
    camera.vid = ids.at(0);
    camera.pid = ids.at(1);
    camera.description = QStringLiteral("Fake document camera");
    return { camera };
}

bool FakeCameraFacade::probeRtsp()
{
    return false;
}
