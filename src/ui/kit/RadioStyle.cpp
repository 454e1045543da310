/*
 * Builds the radio button style sheet for a given scale.
 */
#include "ui/kit/RadioStyle.h"

QString roundRadioStyleSheet(double scale)
{
    // The radius is half the side, so the indicator is round: scale 1.5 gives 24 px with radius
    // 12.
    return QStringLiteral("QRadioButton { color:white; background-color:transparent; border:none;}"
                          "QRadioButton::indicator {width:%1px;height:%1px;border-radius:%2px}"
                          "QRadioButton::indicator:checked {background-color:rgb(51,133,255);}"
                          "QRadioButton::indicator:unchecked {background-color:white;}")
        .arg(16 * scale)
        .arg(8 * scale);
}
