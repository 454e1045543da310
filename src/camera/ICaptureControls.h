#pragma once

#include "camera/ICaptureDevice.h"

// How the program's camera requests become V4L2 control values. Exposure and focus are set in
// the device's own units; only the automatic modes need a mapping.
class ICaptureControls
{
public:
    // V4L2's auto-exposure control is a menu; not every device offers every automatic item.
    // Tried in this order: aperture priority (exposure time automatic, what UVC cameras offer),
    // then fully automatic.
    static const int automaticExposureItems[2];
    static const int manualExposureItem;

    // Turns auto exposure on with the first automatic item the device accepts.
    static bool setAutomaticExposure(ICaptureDevice& device);
    // Switches auto exposure to manual first: the device ignores an exposure value otherwise.
    static bool setManualExposure(ICaptureDevice& device, int value);
    static bool setAutomaticFocus(ICaptureDevice& device, bool on);
    // Turns auto focus off, then sets the value.
    static bool setManualFocus(ICaptureDevice& device, int value);

    struct FrameSizeResult
    {
        bool codec;
        bool width;
        bool height;
    };
    // Asks for MJPG at the given size. V4L2 never refuses a size but answers with the nearest one
    // it offers, so a side counts as accepted only when the device reports it back exactly.
    static FrameSizeResult requestFrameSize(ICaptureDevice& device, int width, int height);
};
