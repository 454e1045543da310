#pragma once

// Codes of every sgError(int) on the camera side; the facade re-emits its threads' codes unchanged.
enum CameraError {
    CAMERA_ERROR_RUNNING = 0,
    CAMERA_ERROR_NO_DEVICE = 1,
    CAMERA_ERROR_RESOLUTION = 2,
};

// Codes of the USB capture thread's property() and setProperty().
enum CameraPropertyCode {
    CAMERA_PROPERTY_DEVICE_INDEX = 1,
    CAMERA_PROPERTY_BRIGHTNESS = 2,
    CAMERA_PROPERTY_SATURATION = 3,
    CAMERA_PROPERTY_CONTRAST = 4,
    CAMERA_PROPERTY_FOCUS = 5,
    CAMERA_PROPERTY_EXPOSURE = 6,
    CAMERA_PROPERTY_RESOLUTION = 7,
    CAMERA_PROPERTY_PREVIEW = 8,
    CAMERA_PROPERTY_ROTATION_STEP = 9,
    CAMERA_PROPERTY_ROTATION = 10,
    CAMERA_PROPERTY_OUTLINE_DETECTION = 11,
    CAMERA_PROPERTY_DEVICE_OPENED = 14,
};

// Focus or exposure value that selects the camera's automatic mode.
constexpr int CAMERA_AUTOMATIC_VALUE = -999;

// The effect argument of every image() operation.
enum ImageEffect {
    IMAGE_EFFECT_COLOR = 1,
    IMAGE_EFFECT_GRAY = 2,
    IMAGE_EFFECT_BLACK_WHITE = 3,
    IMAGE_EFFECT_SHARPEN = 4,
    IMAGE_EFFECT_SKETCH = 5,
    IMAGE_EFFECT_EMBOSS = 6,
};
