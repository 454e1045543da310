/*
 * Stores both pointers exactly as given; the caller must keep the mode and the event alive while
 * the arguments are in use.
 */
#include "board/IDeviceArgs.h"

IDeviceArgs::IDeviceArgs(IMode* mode, IDeviceEvent* event)
    : m_event(event)
    , m_mode(mode)
{
}

IDeviceEvent* IDeviceArgs::event() const
{
    return m_event;
}

IMode* IDeviceArgs::mode() const
{
    return m_mode;
}
