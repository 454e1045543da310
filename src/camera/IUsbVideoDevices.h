#pragma once

#include "camera/IV4l2Devices.h"

#include <QList>
#include <QString>

// The USB cameras' video capture nodes as sysfs lists them, each with a device path that names
// its USB ids the way device paths on other systems do.
class IUsbVideoDevices
{
public:
    struct Device
    {
        // N of /dev/videoN, the index the capture thread opens.
        int index;
        // "usb#vid_XXXX&pid_YYYY&mi_NN#/dev/videoN".
        QString path;
        // The node's name, which is the card name.
        QString name;
    };

    explicit IUsbVideoDevices(const QString& sysfsRoot = QStringLiteral("/sys/class/video4linux"),
        IV4l2Devices& devices = IV4l2Devices::system());
    virtual ~IUsbVideoDevices();

    // Nodes that capture video (not a UVC camera's metadata node) of USB devices, by N ascending.
    virtual QList<Device> captureDevices();

private:
    QString sysfsRoot;
    IV4l2Devices& devices;
};
