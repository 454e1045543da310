#pragma once

#include "app/SettingsVariables.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

// What a board widget paints, on a transparent image of its size.
inline QImage paintedImage(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Sends a mouse event at a widget-local point, with the left button held for presses and moves.
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
        type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Sets the board's three scale factors for one test and restores them at its end.
struct BoardScale
{
    BoardScale(double uniform, double x, double y)
    {
        boardUiScale = uniform;
        boardUiScaleX = x;
        boardUiScaleY = y;
    }
    ~BoardScale()
    {
        boardUiScale = 1.0;
        boardUiScaleX = 1.0;
        boardUiScaleY = 1.0;
    }
    BoardScale(const BoardScale&) = delete;
    BoardScale& operator=(const BoardScale&) = delete;
};
