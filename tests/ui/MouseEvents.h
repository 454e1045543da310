#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Sends a mouse event straight to `widget`, with `pos` in its coordinates: presses, moves and
// releases stay exactly where the test puts them, whatever the window manager does.
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(
        type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void clickAt(
    QWidget* widget, const QPoint& press, const QPoint& release, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, press, button);
    sendMouse(widget, QEvent::MouseButtonRelease, release, button);
}
