#pragma once

// Draws board items on white the way a view does, to read their pixels.

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

// The scene rectangle `area` of a scene holding the item, one pixel per scene unit. The item
// is taken out of the helper scene again, so the caller keeps it.
inline QImage renderItem(QGraphicsItem* item, const QRectF& area)
{
    QGraphicsScene scene;
    scene.addItem(item);
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    }
    scene.removeItem(item);
    return image;
}

inline bool sameColor(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}
