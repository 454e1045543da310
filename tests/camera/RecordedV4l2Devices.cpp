/*
 * Replays recorded V4L2 answers in place of device queries. The devices object hands out, per
 * index, a node holding a copy of its RecordedNode, and each query fills the caller's structure
 * from that copy or fails when nothing was recorded. Free helpers build typical UVC capture and
 * metadata nodes and integer controls, so a test can put together nodes and insert them before the
 * code under test opens them.
 */
#include "RecordedV4l2Devices.h"

#include <cstring>

namespace {

class RecordedV4l2Node : public IV4l2Node
{
public:
    // The answers are copied when the node is opened, so a later change to nodes shows only in
    // nodes opened after it.
    explicit RecordedV4l2Node(const RecordedNode& answers)
        : answers(answers)
    {
    }

    bool queryCapability(v4l2_capability& capability) override
    {
        capability = answers.capability;
        return true;
    }
    // Looked up by the id the caller filled in; an unrecorded control fails as an unsupported one
    // would.
    bool queryControl(v4l2_queryctrl& control) override
    {
        if (!answers.controls.contains(control.id))
            return false;
        control = answers.controls.value(control.id);
        return true;
    }
    bool getControl(v4l2_control& control) override
    {
        if (!answers.values.contains(control.id))
            return false;
        control.value = answers.values.value(control.id);
        return true;
    }
    // Only video capture formats are listed; an index past the recorded list ends the enumeration.
    bool enumFormat(v4l2_fmtdesc& format) override
    {
        if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || format.index >= quint32(answers.formats.size()))
            return false;
        format.pixelformat = answers.formats.at(int(format.index)).first;
        return true;
    }
    // Finds the format by pixel format, then answers the recorded size at the requested index; an
    // unknown format or an index past the list fails.
    bool enumFrameSizes(v4l2_frmsizeenum& size) override
    {
        for (const auto& format : answers.formats) {
            if (format.first != size.pixel_format)
                continue;
            if (size.index >= quint32(format.second.size()))
                return false;
            // Index and pixel format are written back after the whole struct is replaced, since
            // the recorded entry need not hold them.
            const quint32 index = size.index;
            size = format.second.at(int(index));
            size.index = index;
            size.pixel_format = format.first;
            return true;
        }
        return false;
    }

private:
    RecordedNode answers;
};

// Device-wide capabilities, the same for the capture and metadata nodes of one camera.
const quint32 uvcDeviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING
    | V4L2_CAP_EXT_PIX_FORMAT | V4L2_CAP_DEVICE_CAPS;

} // namespace

QList<int> RecordedV4l2Devices::nodeIndices()
{
    return nodes.keys();
}

// Every call counts, including those for unknown indices, which return null.
std::unique_ptr<IV4l2Node> RecordedV4l2Devices::open(int index)
{
    ++opens;
    if (!nodes.contains(index))
        return nullptr;
    return std::make_unique<RecordedV4l2Node>(nodes.value(index));
}

RecordedNode captureNode(const char* card)
{
    RecordedNode node;
    // Copying at most size minus one bytes leaves the last byte as the zero from
    // value-initialisation, so a long card name is cut but stays terminated.
    std::strncpy(reinterpret_cast<char*>(node.capability.driver), "uvcvideo", sizeof node.capability.driver - 1);
    std::strncpy(reinterpret_cast<char*>(node.capability.card), card, sizeof node.capability.card - 1);
    node.capability.capabilities = uvcDeviceCaps;
    node.capability.device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    return node;
}

RecordedNode metadataNode(const char* card)
{
    RecordedNode node = captureNode(card);
    // Keeps the card, driver and device-wide capabilities of the capture node; only the node's own
    // capabilities turn to metadata capture.
    node.capability.device_caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    return node;
}

// An integer control with step 1 and the given range, default and flags.
v4l2_queryctrl range(quint32 id, qint32 minimum, qint32 maximum, qint32 defaultValue, quint32 flags)
{
    v4l2_queryctrl control {};
    control.id = id;
    control.type = V4L2_CTRL_TYPE_INTEGER;
    control.minimum = minimum;
    control.maximum = maximum;
    control.step = 1;
    control.default_value = defaultValue;
    control.flags = flags;
    return control;
}

// Inserting replaces any control and value already recorded under the same id.
void addControl(RecordedNode& node, const v4l2_queryctrl& control, qint32 current)
{
    node.controls.insert(control.id, control);
    node.values.insert(control.id, current);
}
