#pragma once

class IDeviceEvent;
class IMode;

// A device event together with the tool that reports it; owns neither.
class IDeviceArgs
{
public:
    IDeviceArgs(IMode* mode, IDeviceEvent* event);

    IDeviceEvent* event() const;
    IMode* mode() const;

private:
    IDeviceEvent* m_event;
    IMode* m_mode;
};
