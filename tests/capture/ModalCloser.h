#pragma once

#include "ui/kit/IMsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QTimer>

// Closes the message boxes and pop-up menus that the code under test runs modally, keeping the
// texts of the boxes and the number of menus.
class ModalCloser : public QObject
{
public:
    ModalCloser()
    {
        connect(&timer, &QTimer::timeout, this, &ModalCloser::poll);
        timer.start(10);
    }

    QStringList boxTexts;
    int menus = 0;

private:
    void poll()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (qobject_cast<QMenu*>(popup))
                ++menus;
            popup->close();
        }
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            auto* box = qobject_cast<IMsgBox*>(window);
            if (!box || !box->isVisible())
                continue;
            QString text;
            const auto labels = box->findChildren<QLabel*>();
            for (QLabel* label : labels)
                text += label->text();
            boxTexts.append(text);
            box->close();
        }
    }

    QTimer timer;
};
