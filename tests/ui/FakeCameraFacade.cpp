/*
 * Builds a camera facade over one or two in-memory fake cameras. Frame sizes and controls come
 * from recorded video nodes, built once in a static and shared by every facade. The frames come
 * from capture threads that the base class creates through factory lambdas; each thread opens a
 * FakeCaptureDevice over the right FakeCamera. Each constructor tells its FakeCameras the same
 * sizes the nodes list, so listed and delivered sizes agree. enumerateDevices reports zero, one or
 * two cameras, depending on `found` and on whether a second camera was given.
 */
#include "FakeCameraFacade.h"

#include "../camera/FakeCaptureDevice.h"
#include "camera/CameraDeviceIds.h"
#include "camera/ICaptureClock.h"
#include "camera/IOpencvThread.h"
#include "wifi/IWifiRtspThread.h"

#include <linux/videodev2.h>
#include <memory>

// The first camera defaults to the last of these sizes (1920×1080) and the second to the first of
// its own (640×480); see the constructors.
const QList<QSize> FakeCameraFacade::offeredSizes { QSize(1280, 720), QSize(1920, 1080) };
const QList<QSize> FakeCameraFacade::secondOfferedSizes { QSize(640, 480), QSize(1280, 720), QSize(1600, 1200) };
const char* const FakeCameraFacade::secondDescription = "Second fake camera";

namespace {

v4l2_frmsizeenum discrete(const QSize& size)
{
    // Zero-initialised, so every field other than the type and the discrete size stays zero.
    v4l2_frmsizeenum entry {};
    entry.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    entry.discrete.width = quint32(size.width());
    entry.discrete.height = quint32(size.height());
    return entry;
}

QList<v4l2_frmsizeenum> discreteSizes(const QList<QSize>& sizes)
{
    QList<v4l2_frmsizeenum> entries;
    for (const QSize& size : sizes)
        entries << discrete(size);
    return entries;
}

// Opens camera 0 or the second camera by the index the capture thread asks for.
class TwoCameraDevice : public ICaptureDevice
{
public:
    TwoCameraDevice(FakeCamera& first, FakeCamera& second)
        : first(first)
        , second(second)
    {
    }
    // Each open replaces the previous device. Index 2 (secondIndex) reads from the second camera,
    // and any other index reads from the first.
    bool open(int index) override
    {
        device = std::make_unique<FakeCaptureDevice>(index == FakeCameraFacade::secondIndex ? second : first);
        return device->open(index);
    }
    // Before any open, read and set return false and get returns -1.
    bool read(cv::Mat& frame) override { return device && device->read(frame); }
    bool set(int property, double value) override { return device && device->set(property, value); }
    double get(int property) override { return device ? device->get(property) : -1; }
    void release() override
    {
        if (device)
            device->release();
    }

private:
    FakeCamera& first;
    FakeCamera& second;
    std::unique_ptr<FakeCaptureDevice> device;
};

} // namespace

RecordedV4l2Devices& FakeCameraFacade::recordedNodes()
{
    static RecordedV4l2Devices devices;
    // Filled only on the first call. Later calls, and later facades, get the same nodes, so
    // changes made by setListedSizes last for the rest of the process.
    if (devices.nodes.isEmpty()) {
        RecordedNode node = captureNode("Fake document camera");
        node.formats << qMakePair(quint32(V4L2_PIX_FMT_MJPEG), discreteSizes(offeredSizes));
        addControl(node, range(V4L2_CID_BRIGHTNESS, -64, 64, 0), 10);
        addControl(node, range(V4L2_CID_CONTRAST, 0, 64, 32), 40);
        addControl(node, range(V4L2_CID_SATURATION, 0, 128, 64), 70);
        addControl(node, range(V4L2_CID_FOCUS_ABSOLUTE, 0, 250, 0), 68);
        addControl(node, range(V4L2_CID_EXPOSURE_ABSOLUTE, 3, 2047, 157), 157);
        // Nodes are keyed by camera index: 0 for the first camera and secondIndex (2) for the
        // second, matching the ids enumerateDevices reports.
        devices.nodes.insert(0, node);

        RecordedNode second = captureNode(secondDescription);
        second.formats << qMakePair(quint32(V4L2_PIX_FMT_MJPEG), discreteSizes(secondOfferedSizes));
        addControl(second, range(V4L2_CID_BRIGHTNESS, 0, 255, 128), 128);
        addControl(second, range(V4L2_CID_CONTRAST, 0, 100, 50), 60);
        addControl(second, range(V4L2_CID_SATURATION, 0, 200, 100), 100);
        addControl(second, range(V4L2_CID_FOCUS_ABSOLUTE, 0, 1000, 500), 500);
        addControl(second, range(V4L2_CID_EXPOSURE_ABSOLUTE, 1, 5000, 300), 300);
        devices.nodes.insert(secondIndex, second);
    }
    return devices;
}

void FakeCameraFacade::setListedSizes(int id, const QList<QSize>& sizes)
{
    RecordedNode& node = recordedNodes().nodes[id];
    // Only the formats are replaced; the node's controls stay. The new list holds MJPEG alone.
    node.formats.clear();
    node.formats << qMakePair(quint32(V4L2_PIX_FMT_MJPEG), discreteSizes(sizes));
}

FakeCameraFacade::FakeCameraFacade(FakeCamera& camera)
    : ICamera(
        QStringLiteral("/nonexistent"), recordedNodes(),
        [&camera] {
            // The thread is given a factory rather than a device, so each open gets a new
            // FakeCaptureDevice over the same FakeCamera.
            return new IOpencvThread(
                [&camera] { return std::make_unique<FakeCaptureDevice>(camera); }, std::make_shared<ICaptureClock>());
        },
        [] { return new IWifiRtspThread(); })
{
    camera.setOfferedSizes(offeredSizes, offeredSizes.last());
}

FakeCameraFacade::FakeCameraFacade(FakeCamera& camera, FakeCamera& second)
    : ICamera(
        QStringLiteral("/nonexistent"), recordedNodes(),
        [&camera, &second] {
            return new IOpencvThread([&camera, &second] { return std::make_unique<TwoCameraDevice>(camera, second); },
                std::make_shared<ICaptureClock>());
        },
        [] { return new IWifiRtspThread(); })
    , hasSecond(true)
{
    camera.setOfferedSizes(offeredSizes, offeredSizes.last());
    second.setOfferedSizes(secondOfferedSizes, secondOfferedSizes.first());
}

FakeCameraFacade::~FakeCameraFacade()
{
    // Closes the camera before the FakeCameras, held only by reference, can go away.
    close();
}

QList<ICameraInfo> FakeCameraFacade::enumerateDevices()
{
    if (!found)
        return {};
    // The first built-in id has the form "vid:pid"; splitting it at the colon gives the vendor
    // part at index 0 and the product part at index 1.
    const QStringList ids = builtInCameraIds().first().split(QLatin1Char(':'));
    ICameraInfo camera;
    camera.id = 0;
    camera.vid = ids.at(0);
    camera.pid = ids.at(1);
    camera.description = QStringLiteral("Fake document camera");
    if (!hasSecond)
        return { camera };
    // The copy shares the vendor and product ids of the first camera and differs only in index and
    // description.
    ICameraInfo second = camera;
    second.id = secondIndex;
    second.description = QString::fromLatin1(secondDescription);
    return { camera, second };
}

bool FakeCameraFacade::probeRtsp()
{
    // No wireless camera is ever found.
    return false;
}
