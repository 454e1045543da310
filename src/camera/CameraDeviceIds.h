#pragma once

#include "camera/ICameraInfo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A supported camera as (product id, vendor id), four hexadecimal characters each. The pair
// ("*", "*") stands for any USB camera.
using CameraIdPair = QPair<QString, QString>;

// One record per part of a device path ("usb#vid_XXXX&pid_YYYY&mi_NN#...") that names both a
// vendor and a product id; none for a path without such a part.
QList<ICameraInfo> camerasInDevicePath(const QString& path, int id, const QString& description);

// The cameras the program is built for, as "vvvv:pppp" entries (vendor id first).
QStringList builtInCameraIds();

// Appends the pair of every "vvvv:pppp" entry (vendor id first) or "*" that `pairs` does not hold
// yet; entries of any other form go to `rejected`.
void appendCameraIdPairs(const QStringList& entries, QList<CameraIdPair>* pairs, QStringList* rejected);

// Whether the camera's ids are the pair's, compared without regard to case.
bool cameraMatches(const ICameraInfo& camera, const CameraIdPair& pair);
