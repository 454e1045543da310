#pragma once

#include <QPointF>

class QEvent;

// One press, move or release of a mouse or touch point as handed to the board tools. The
// record owns a copy of the originating event, so stored copies never share a temporary's.
class IDeviceEvent
{
public:
    IDeviceEvent();
    IDeviceEvent(const QPointF& point, const QEvent* source, int deviceId);
    IDeviceEvent(const IDeviceEvent& other);
    IDeviceEvent& operator=(const IDeviceEvent& other);
    ~IDeviceEvent();

    // The record's own copy of the originating event's QEvent part; null when there was none.
    QEvent* event() const;
    // Position in viewport pixels.
    QPointF point() const;
    // True unless the originating event was a mouse event.
    bool isTouch() const;
    int deviceId() const;

private:
    QEvent* m_event;
    QPointF m_point;
    bool m_isTouch;
    int m_deviceId;
};
