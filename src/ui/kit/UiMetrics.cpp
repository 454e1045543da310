/*
 * Adjusts nominal point sizes for the DPI the desktop reports.
 */
#include "ui/kit/UiMetrics.h"

#include <QGuiApplication>
#include <QScreen>

double desktopFontFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // At 120 DPI the factor is 0.8; no screen or a DPI of zero gives 1.
    return dpi > 0 ? 96.0 / dpi : 1.0;
}

int scaledFontSize(int nominal, double scale)
{
    return static_cast<int>(desktopFontFactor() * nominal * scale);
}
