#include "app/UiScale.h"

#include "app/SettingsVariables.h"

UiScale computeUiScale(int width, int height)
{
    const double sx = width / 1920.0;
    const double sy = height / 1080.0;
    // Rounded to single precision, so an exact 16:9 screen counts as "at least as wide".
    const float aspectExcess = static_cast<float>(static_cast<double>(width) / height - 1.7777777777777777);

    UiScale scale { aspectExcess >= 0 ? sy : sx, sx, sy };
    if (sx < 1) {
        // Narrow screens keep the reference layout, down to 1420 pixels; below that it shrinks.
        const double shrunk = sx < 0.7395833333333334 ? width / 1420.0 : 1.0;
        scale = { shrunk, shrunk, shrunk };
    }
    return scale;
}

void applyUiScale(const UiScale& scale)
{
    uiScale = boardUiScale = scale.uniform;
    uiScaleX = boardUiScaleX = scale.x;
    uiScaleY = boardUiScaleY = scale.y;
}
