#pragma once

#include <QString>

// The style sheet of the pop-ups' white radio buttons: a round indicator, blue when checked,
// sized for `scale`.
QString roundRadioStyleSheet(double scale);
