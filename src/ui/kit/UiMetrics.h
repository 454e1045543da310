#pragma once

// 96 divided by the desktop's logical horizontal DPI: reference point sizes are multiplied by
// it so that text keeps its size in pixels whatever DPI the desktop reports.
double desktopFontFactor();

// A nominal point size for the reference screen, as trunc(96 / DPI x nominal x scale).
int scaledFontSize(int nominal, double scale);
