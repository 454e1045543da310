#pragma once

#include "ui/kit/IIToolButton.h"

#include <QVariant>
#include <QWidget>

// The tool button of `bar` that carries `id`; null when none does.
inline IIToolButton* buttonWithId(QWidget* bar, int id)
{
    for (IIToolButton* button : bar->findChildren<IIToolButton*>()) {
        if (button->buttonId() == QVariant(id))
            return button;
    }
    return nullptr;
}
