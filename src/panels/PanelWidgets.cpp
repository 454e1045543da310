/*
 * Shared builders for the camera pop-ups' text widgets: a font helper and two factories that
 * return parentless, white-on-transparent widgets for the caller to lay out.
 */
#include "panels/PanelWidgets.h"

#include "app/SettingsVariables.h"
#include "ui/kit/UiMetrics.h"

#include <QLabel>
#include <QRadioButton>
#include <QVariant>

QFont panelFont(int nominal, int weight)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(weight);
    // The point size comes from scaledFontSize with the nominal size and uiScale.
    font.setPointSize(scaledFontSize(nominal, uiScale));
    return font;
}

QLabel* panelLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    // Weight 75 is QFont::Bold; the radio buttons' 87 is QFont::Black.
    label->setFont(panelFont(12, 75));
    return label;
}

QRadioButton* panelRadioButton(const QString& text, const char* property, const QVariant& value)
{
    auto* button = new QRadioButton(text);
    button->setFont(panelFont(14, 87));
    // The indicator is a square 16 scaled pixels wide with a corner radius of half that, which
    // makes it round; at uiScale 1.5 that is 24 by 24 with radius 12.
    button->setStyleSheet(QStringLiteral("QRadioButton { color:white; background-color:transparent; border:none;}"
                                         "QRadioButton::indicator {width:%1px;height:%1px;border-radius:%2px}"
                                         "QRadioButton::indicator:checked {background-color:rgb(51,133,255);}"
                                         "QRadioButton::indicator:unchecked {background-color:white;}")
                              .arg(16 * uiScale)
                              .arg(8 * uiScale));
    // A handler can read `value` back from the clicked button through this property.
    button->setProperty(property, value);
    return button;
}
