#pragma once

#include <QFont>

// The board widgets' font: family "微软雅黑" at int(96 / logicalDpiX · nominal · boardUiScale) points.
QFont boardFont(int nominalPointSize, int weight = QFont::Normal);

// The point size of `boardFont` for `nominalPointSize`.
int boardFontPointSize(int nominalPointSize);
