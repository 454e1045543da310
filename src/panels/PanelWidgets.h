#pragma once

#include <QFont>

class QLabel;
class QRadioButton;
class QString;
class QVariant;

// The font of the camera pop-ups' texts: "微软雅黑" at `nominal` points, scaled by uiScale and
// the screen's DPI.
QFont panelFont(int nominal, int weight);

// A white bold label as the camera pop-ups' rows use.
QLabel* panelLabel(const QString& text);

// A white radio button with a round indicator (blue when checked) as the resolution and camera
// lists use; `property` names the dynamic property that carries `value`.
QRadioButton* panelRadioButton(const QString& text, const char* property, const QVariant& value);
