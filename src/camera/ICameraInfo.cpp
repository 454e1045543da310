/*
 * Defines the default camera record, with id -1 meaning none, and the shared current-camera and
 * camera-list globals.
 */
#include "camera/ICameraInfo.h"

ICameraInfo::ICameraInfo()
    : id(-1)
    , pid(QLatin1String(""))
    , vid(QLatin1String(""))
    , description(QLatin1String(""))
    , videoDevice(QLatin1String(""))
    , audioDevice(QLatin1String(""))
{
}

ICameraInfo currentCamera;
QList<ICameraInfo> cameraList;
