/*
 * Wraps a device position, a device id and an owned copy of the source event. Each copy or
 * assignment duplicates that event, and the destructor frees it.
 */
#include "board/IDeviceEvent.h"

#include <QEvent>
#include <QMouseEvent>

namespace {

QEvent* copyEvent(const QEvent* source)
{
    // The copy is a plain QEvent holding only the base part of the source event.
    return source ? new QEvent(*source) : nullptr;
}

} // namespace

IDeviceEvent::IDeviceEvent()
    : m_event(nullptr)
    , m_isTouch(false)
    , m_deviceId(0)
{
}

IDeviceEvent::IDeviceEvent(const QPointF& point, const QEvent* source, int deviceId)
    : m_event(copyEvent(source))
    , m_point(point)
    , m_isTouch(dynamic_cast<const QMouseEvent*>(source) == nullptr)
    , m_deviceId(deviceId)
{
}

IDeviceEvent::IDeviceEvent(const IDeviceEvent& other)
    : m_event(copyEvent(other.m_event))
    , m_point(other.m_point)
    , m_isTouch(other.m_isTouch)
    , m_deviceId(other.m_deviceId)
{
}

IDeviceEvent& IDeviceEvent::operator=(const IDeviceEvent& other)
{
    if (this != &other) {
        // The new copy is made before the old event is deleted, so the old event is kept if the
        // allocation throws.
        QEvent* copy = copyEvent(other.m_event);
        delete m_event;
        m_event = copy;
        m_point = other.m_point;
        m_isTouch = other.m_isTouch;
        m_deviceId = other.m_deviceId;
    }
    return *this;
}

IDeviceEvent::~IDeviceEvent()
{
    delete m_event;
}

QEvent* IDeviceEvent::event() const
{
    return m_event;
}

QPointF IDeviceEvent::point() const
{
    return m_point;
}

bool IDeviceEvent::isTouch() const
{
    return m_isTouch;
}

int IDeviceEvent::deviceId() const
{
    return m_deviceId;
}
