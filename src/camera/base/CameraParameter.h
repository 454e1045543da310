#pragma once

#include <QVariant>

// One camera control's range and values.
class CameraParameter
{
public:
    CameraParameter();

    QVariant minimum;
    QVariant maximum;
    QVariant defaultValue;
    QVariant currentValue;
};

// The five camera controls, in the order the panels read them.
class CameraParameterSet
{
public:
    CameraParameter contrast;
    CameraParameter saturation;
    CameraParameter brightness;
    CameraParameter exposure;
    CameraParameter focus;
};
