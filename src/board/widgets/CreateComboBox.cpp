/*
 * Builds a combo box with a list view of its own, so its popup rows take itemFont. A single style
 * sheet multiplies every pixel length by boardUiScale.
 */
#include "board/widgets/CreateComboBox.h"

#include "app/SettingsVariables.h"

#include <QComboBox>
#include <QListView>

QComboBox* createComboBox(const QStringList& items, const int& height, const QFont& font, const int& itemHeight,
    const QFont& itemFont, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    auto* list = new QListView;
    list->setFont(itemFont);
    box->setView(list);
    box->setFont(font);

    const double s = boardUiScale;
    const QString style = QStringLiteral(
        "QComboBox{border: %1px solid gray;border-radius: %3px;padding: %1px %2px %1px %2px;height: %5px;"
        "min-width: 5em;}"
        "QComboBox QAbstractItemView::item{height: %6px;}"
        "QComboBox::drop-down{subcontrol-origin: padding;subcontrol-position: top right;width: %4px;"
        "border-left-width: %1px;border-left-color: darkgray;border-left-style: solid;"
        "border-top-right-radius: %3px;border-bottom-right-radius: %3px;}"
        "QComboBox::down-arrow{width: %7px;height: %7px;image: url(:/ui/ui/downArrow.svg);}");
    // Each arg fills the lowest remaining placeholder: %1 border and vertical padding, %2 side
    // padding, %3 radius, %4 drop-down width, %5 height, %6 row height, %7 arrow size. At scale
    // 1.5 and height 30, %5 becomes 45.
    box->setStyleSheet(style.arg(s).arg(2 * s).arg(3 * s).arg(30 * s).arg(height * s).arg(itemHeight * s).arg(20 * s));
    return box;
}
