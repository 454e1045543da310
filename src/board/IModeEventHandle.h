#pragma once

#include <QObject>

class IDeviceArgs;

// The signals through which a tool reports the device events it accepted. The record handed to
// a receiver lives only for the duration of the emission.
class IModeEventHandle : public QObject
{
    Q_OBJECT
public:
    IModeEventHandle();

Q_SIGNALS:
    void devicePress(IDeviceArgs* dev);
    void deviceMove(IDeviceArgs* dev);
    void deviceRelease(IDeviceArgs* dev);
};
