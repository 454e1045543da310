#pragma once

#include "camera/IV4l2Devices.h"
#include "camera/base/CameraParameter.h"

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <memory>

// Questions the capture itself cannot answer (control ranges, offered frame sizes, device
// names), asked of the video node /dev/videoN directly while the capture may hold it open.

// The node of device `index` when it captures video (UVC metadata nodes do not); else null.
std::unique_ptr<IV4l2Node> openVideoCaptureNode(int index, IV4l2Devices& devices = IV4l2Devices::system());

// Fills the controls of device `index` that it can read; the others keep their values.
// False when the device is no video capture node.
bool queryCameraParameters(
    const int& index, CameraParameterSet* parameters, IV4l2Devices& devices = IV4l2Devices::system());

// Appends the frame sizes the device offers in any format, each once, then sorts the list by
// width (equal widths keep their order). False when the device is no video capture node.
bool captureResolutions(const int& index, QList<QSizeF>* list, IV4l2Devices& devices = IV4l2Devices::system());

// Appends the card name of every video capture node, respectively every audio input.
bool videoDeviceNames(QStringList* names, IV4l2Devices& devices = IV4l2Devices::system());
bool audioDeviceNames(QStringList* names);
