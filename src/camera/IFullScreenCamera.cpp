/*
 * A frameless, always-on-top tool label that stores a picture, can paint it over a rotated copy of
 * another image, and hides itself on a left double-click, emitting sgShutDown.
 */
#include "camera/IFullScreenCamera.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

IFullScreenCamera::IFullScreenCamera(QWidget* parent)
    : QLabel(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void IFullScreenCamera::setImage(const QImage& picture)
{
    image = picture;
}

void IFullScreenCamera::composeRotated(const QImage& picture, const double& angle)
{
    // FastTransformation skips smoothing; a null result, as from an empty input image, returns
    // before anything is painted.
    QImage rotated = picture.transformed(QTransform().rotate(angle, Qt::ZAxis), Qt::FastTransformation);
    if (rotated.isNull())
        return;
    QPainter painter(&rotated);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
}

void IFullScreenCamera::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Taken here either way: a double-click never reaches the label.
    if (event->button() != Qt::LeftButton)
        return;
    // Hidden before the signal, so receivers already find the window gone.
    setVisible(false);
    emit sgShutDown();
}
