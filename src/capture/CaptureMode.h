#pragma once

#include <QMetaType>

// What the Snap button does; the main window dispatches on it.
enum CaptureMode {
    CAPTURE_MODE_DEFAULT = 0,
    CAPTURE_MODE_SCREEN = 1,
    CAPTURE_MODE_PARTIAL = 2,
    CAPTURE_MODE_TIMING = 3,
    CAPTURE_MODE_TIMELAPSE = 4,
    CAPTURE_MODE_CLIPBOARD = 5,
    CAPTURE_MODE_BLACK_WHITE = 6,
    CAPTURE_MODE_GRAY = 7,
};

Q_DECLARE_METATYPE(CaptureMode)
