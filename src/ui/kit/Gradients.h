#pragma once

#include <QString>

// Style-sheet values shared by the button looks and the pop-ups; each ends with its semicolon.
// Opaque grey 80 at the top fading to transparent grey 40 at the bottom.
inline const QString gradientA
    = QStringLiteral("qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(80, 80, "
                     "80, 255), stop:1 rgba(40,40,40, 0));");
// Opaque grey 40 at top and bottom, transparent in the middle.
inline const QString gradientB
    = QStringLiteral("qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(40, 40, "
                     "40, 255), stop:0.5 rgba(40,40,40, 0),stop:1 rgba(40,40,40, 255));");
