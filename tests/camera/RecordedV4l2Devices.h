#pragma once

#include "camera/IV4l2Devices.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <linux/videodev2.h>

// What one video node answered, as recorded from a UVC document camera.
struct RecordedNode
{
    v4l2_capability capability {};
    QMap<quint32, v4l2_queryctrl> controls;
    QMap<quint32, qint32> values; // controls missing here fail VIDIOC_G_CTRL
    QList<QPair<quint32, QList<v4l2_frmsizeenum>>> formats;
};

// Video nodes that answer the camera queries from recordings; opening one counts.
class RecordedV4l2Devices : public IV4l2Devices
{
public:
    QList<int> nodeIndices() override;
    std::unique_ptr<IV4l2Node> open(int index) override;

    QMap<int, RecordedNode> nodes;
    int opens = 0;
};

// A UVC camera's video capture node with the given card name.
RecordedNode captureNode(const char* card);
// The second node every UVC camera has: same card, device-wide capabilities include video
// capture, but the node itself only streams metadata.
RecordedNode metadataNode(const char* card);
v4l2_queryctrl range(quint32 id, qint32 minimum, qint32 maximum, qint32 defaultValue, quint32 flags = 0);
void addControl(RecordedNode& node, const v4l2_queryctrl& control, qint32 current);
