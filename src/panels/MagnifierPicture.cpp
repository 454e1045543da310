#include "panels/MagnifierPicture.h"

#include <QPaintEvent>
#include <QPainter>

MagnifierPicture::MagnifierPicture(QWidget* parent)
    : QLabel(parent)
{
}

void MagnifierPicture::setGrab(const QPixmap& grab)
{
    current = grab;
    // Until the first grab the panel shows through the empty label.
    if (!current.isNull() && !testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

QPixmap MagnifierPicture::lastGrab() const
{
    return current;
}

void MagnifierPicture::paintEvent(QPaintEvent* event)
{
    if (current.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // No smooth transform: the raster engine's nearest-pixel scaling.
    QPainter painter(this);
    painter.drawPixmap(rect(), current);
}
