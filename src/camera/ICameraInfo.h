#pragma once

#include <QList>
#include <QString>

// One camera device. `id` is the device index the capture thread opens (-1: none, 0 for the
// wireless camera).
class ICameraInfo
{
public:
    ICameraInfo();

    int id;
    QString pid;
    QString vid;
    QString description;
    QString videoDevice;
    QString audioDevice;
};

// The camera in use; id stays -1 until the facade finds one.
extern ICameraInfo currentCamera;
// Every supported USB camera found, in discovery order.
extern QList<ICameraInfo> cameraList;
