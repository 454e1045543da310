/*
 * Asks V4L2 video nodes questions through the IV4l2Devices and IV4l2Node interfaces.
 * openVideoCaptureNode opens a node and keeps it only when captureCardName finds the video capture
 * capability. The query functions then read control ranges row by row from controlQueries,
 * enumerate frame sizes per pixel format, or list card names. Each opened node is held by a
 * unique_ptr and closed when its function returns. Audio input names come from Qt Multimedia
 * instead.
 */
#include "camera/CameraQueries.h"

#include <QAudioDeviceInfo>
#include <QDebug>
#include <algorithm>
#include <cstring>

namespace {

QString cardName(const v4l2_capability& capability)
{
    const char* card = reinterpret_cast<const char*>(capability.card);
    // card is a fixed-size byte array that need not end in a zero byte, so strnlen caps the length
    // at the array size.
    return QString::fromUtf8(card, int(strnlen(card, sizeof capability.card)));
}

// The card name of a node that captures video; a null string for any other node.
QString captureCardName(IV4l2Node& node)
{
    v4l2_capability capability {};
    if (!node.queryCapability(capability))
        return QString();
    // A node's own capabilities; the device-wide ones also cover its metadata sibling.
    const quint32 caps
        = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE))
        return QString();
    const QString name = cardName(capability);
    // A null name becomes an empty one. Callers read null as "no capture node", so a capture node
    // without a card name is still accepted.
    return name.isNull() ? QStringLiteral("") : name;
}

// One row per control: the V4L2 control id, the CameraParameterSet member it fills, and the texts
// logged on failure or success.
struct ControlQuery
{
    quint32 id;
    CameraParameter CameraParameterSet::*parameter;
    const char* rangeError;
    const char* valueError;
    const char* label;
};

const ControlQuery controlQueries[] = {
    { V4L2_CID_FOCUS_ABSOLUTE, &CameraParameterSet::focus, "Get Focus Parameter Error.", "Get Focus Cur value error.",
        "Focus--->" },
    { V4L2_CID_EXPOSURE_ABSOLUTE, &CameraParameterSet::exposure, "Get Exposure Parameter Error.",
        "Get Exposure Cur value error.", "Exposure--->" },
    { V4L2_CID_BRIGHTNESS, &CameraParameterSet::brightness, "Get Brightness Parameter Error.",
        "Get Brightness Cur value error.", "Brightness--->" },
    { V4L2_CID_CONTRAST, &CameraParameterSet::contrast, "Get Contrast Parameter Error.",
        "Get Contrast Cur value error.", "Contrast--->" },
    { V4L2_CID_SATURATION, &CameraParameterSet::saturation, "Get Saturation Parameter Error.",
        "Get Saturation Cur value error.", "Saturation--->" },
};

void queryControl(IV4l2Node& node, const ControlQuery& query, CameraParameterSet* parameters)
{
    v4l2_queryctrl range {};
    range.id = query.id;
    // A control the driver does not know, or marks as disabled, leaves its parameter untouched.
    if (!node.queryControl(range) || (range.flags & V4L2_CTRL_FLAG_DISABLED)) {
        qDebug() << query.rangeError;
        return;
    }
    v4l2_control current {};
    current.id = query.id;
    if (!node.getControl(current)) {
        qDebug() << query.valueError;
        // When the current value cannot be read, the driver's default stands in for it, so the
        // parameter is still filled.
        current.value = range.default_value;
    }
    // The pointer-to-member picks the field, so one routine serves all five rows of the table.
    CameraParameter& parameter = parameters->*query.parameter;
    parameter.minimum = int(range.minimum);
    parameter.maximum = int(range.maximum);
    parameter.defaultValue = int(range.default_value);
    parameter.currentValue = int(current.value);
    qDebug() << query.label << "Min:" << range.minimum << "Max:" << range.maximum << "Default:" << range.default_value
             << "Cur:" << current.value;
}

void appendSize(QList<QSizeF>* list, quint32 width, quint32 height)
{
    const QSizeF size(width, height);
    // Sizes are compared exactly, so a size offered by several pixel formats is kept once, in the
    // place it was first seen.
    const bool known = std::any_of(list->cbegin(), list->cend(),
        [&](const QSizeF& entry) { return entry.width() == size.width() && entry.height() == size.height(); });
    if (known)
        return;
    list->append(size);
    qDebug() << "Resolution:" << width << "x" << height;
}

} // namespace

std::unique_ptr<IV4l2Node> openVideoCaptureNode(int index, IV4l2Devices& devices)
{
    // A negative index is refused before any device is opened.
    if (index < 0)
        return nullptr;
    std::unique_ptr<IV4l2Node> node = devices.open(index);
    if (!node)
        return nullptr;
    const QString name = captureCardName(*node);
    if (name.isNull())
        return nullptr;
    qDebug().noquote().nospace() << "directshow camera info: " << index << " " << name;
    return node;
}

bool queryCameraParameters(const int& index, CameraParameterSet* parameters, IV4l2Devices& devices)
{
    if (!parameters)
        return false;
    const std::unique_ptr<IV4l2Node> node = openVideoCaptureNode(index, devices);
    if (!node) {
        qDebug() << "directshow BindFilter error";
        return false;
    }
    for (const ControlQuery& query : controlQueries)
        queryControl(*node, query, parameters);
    // Returns true once the node has opened, even when every control query failed.
    return true;
}

bool captureResolutions(const int& index, QList<QSizeF>* list, IV4l2Devices& devices)
{
    if (!list)
        return false;
    const std::unique_ptr<IV4l2Node> node = openVideoCaptureNode(index, devices);
    if (!node) {
        qDebug() << "directshow BindFilter error";
        return false;
    }
    v4l2_fmtdesc format {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Both loops run until the enumerate call fails, which is how V4L2 marks the end of its list.
    for (format.index = 0; node->enumFormat(format); ++format.index) {
        v4l2_frmsizeenum size {};
        size.pixel_format = format.pixelformat;
        for (size.index = 0; node->enumFrameSizes(size); ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                appendSize(list, size.discrete.width, size.discrete.height);
                continue;
            }
            // A stepwise or continuous range is reported once, as its two ends.
            appendSize(list, size.stepwise.min_width, size.stepwise.min_height);
            appendSize(list, size.stepwise.max_width, size.stepwise.max_height);
            // Only index 0 is valid for a stepwise or continuous range, so the size loop for this
            // format ends here.
            break;
        }
    }
    // stable_sort keeps equal widths in their insertion order, so 640x480 stays before 640x360
    // when it was found first.
    std::stable_sort(
        list->begin(), list->end(), [](const QSizeF& a, const QSizeF& b) { return a.width() < b.width(); });
    return true;
}

bool videoDeviceNames(QStringList* names, IV4l2Devices& devices)
{
    if (!names)
        return false;
    // A node that fails to open or does not capture video is skipped without a log line.
    for (const int index : devices.nodeIndices()) {
        const std::unique_ptr<IV4l2Node> node = devices.open(index);
        const QString name = node ? captureCardName(*node) : QString();
        if (name.isNull())
            continue;
        names->append(name);
        qDebug().noquote().nospace() << "directshow camera info: " << index << " " << name;
    }
    return true;
}

bool audioDeviceNames(QStringList* names)
{
    if (!names)
        return false;
    const QList<QAudioDeviceInfo> inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    // position is the device's index in Qt's list of audio inputs and is logged with its name.
    for (int position = 0; position < inputs.size(); ++position) {
        const QString name = inputs.at(position).deviceName();
        names->append(name);
        qDebug().noquote().nospace() << "directshow microphone info: " << position << " " << name;
    }
    return true;
}
