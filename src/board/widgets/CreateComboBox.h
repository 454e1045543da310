#pragma once

#include <QFont>
#include <QStringList>

class QComboBox;
class QWidget;

// A styled combo box holding `items`; its list shows `itemFont` in rows `itemHeight` high.
// Heights are unscaled.
QComboBox* createComboBox(const QStringList& items, const int& height, const QFont& font, const int& itemHeight,
    const QFont& itemFont, QWidget* parent);
