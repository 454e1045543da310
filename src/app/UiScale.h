#pragma once

// The UI scale factors of a screen of w x h pixels against the 1920 x 1080 reference.
struct UiScale
{
    double uniform;
    double x;
    double y;
};

UiScale computeUiScale(int width, int height);

// Writes the factors of `scale` into the process-wide scale variables.
void applyUiScale(const UiScale& scale);
