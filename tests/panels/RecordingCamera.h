#pragma once

#include "camera/ICamera.h"

#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <functional>

// A control's record; `current` defaults to the default value.
inline CameraParameter cameraControl(int minimum, int maximum, int defaultValue, int current)
{
    CameraParameter record;
    record.minimum = minimum;
    record.maximum = maximum;
    record.defaultValue = defaultValue;
    record.currentValue = current;
    return record;
}

// A camera facade whose sizes and controls the test sets and which records every request the
// panels send it, in order, as (control, value).
class RecordingCamera : public ICamera
{
public:
    RecordingCamera() { ICamera::setInstance(this); }
    ~RecordingCamera() override
    {
        if (ICamera::instance() == this)
            ICamera::setInstance(nullptr);
    }

    QList<QSizeF> supportedResolutions() override { return sizes; }
    CameraParameterSet parameters() override { return controls; }
    void setContrast(const QVariant& value) override { record("contrast", value); }
    void setSaturation(const QVariant& value) override { record("saturation", value); }
    void setBrightness(const QVariant& value) override { record("brightness", value); }
    void setResolution(const QVariant& size) override
    {
        ICamera::setResolution(size); // stores it as the configured size
        record("resolution", size);
    }
    void setFocus(const int& value) override { record("focus", value); }
    void setExposure(const int& value) override { record("exposure", value); }
    void switchCamera(const int& id) override
    {
        record("switch", id);
        if (onSwitch)
            onSwitch(id);
    }

    QList<QSizeF> sizes;
    CameraParameterSet controls;
    QList<QPair<QString, QVariant>> requests;
    std::function<void(int)> onSwitch;

private:
    void record(const char* control, const QVariant& value)
    {
        requests.append({ QString::fromLatin1(control), value });
    }
};
