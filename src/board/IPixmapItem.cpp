/*
 * Paints a QImage scaled to the largest rectangle that fits the fixed target size with the aspect
 * ratio kept, anchored at the item's origin. The bounding rectangle is worked out from the current
 * image on every call, so setImage announces a geometry change whenever a new image would fit a
 * different rectangle.
 */
#include "board/IPixmapItem.h"

#include <QPainter>

IPixmapItem::IPixmapItem(const QSize& targetSize, QGraphicsItem* parent)
    : QGraphicsPixmapItem(parent)
    , m_targetSize(targetSize)
{
}

QRectF IPixmapItem::fittedRect(const QSize& imageSize, const QSize& targetSize)
{
    // Example: a 640×480 image in a 400×400 target gives a 400×300 rectangle. A null image gives
    // an empty one.
    return QRectF(QPointF(0, 0), QSizeF(imageSize.scaled(targetSize, Qt::KeepAspectRatio)));
}

QRectF IPixmapItem::boundingRect() const
{
    return fittedRect(m_image.size(), m_targetSize);
}

void IPixmapItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (m_image.isNull())
        return;
    // The whole source image is scaled into the fitted rectangle.
    painter->drawImage(boundingRect(), m_image, QRectF(0, 0, m_image.width(), m_image.height()));
}

void IPixmapItem::setImage(const QImage& image)
{
    // The scene must learn of a new size before it changes, or strips of old frames stay.
    if (fittedRect(image.size(), m_targetSize) != boundingRect())
        prepareGeometryChange();
    m_image = image;
    update();
}

QImage IPixmapItem::image() const
{
    return m_image;
}

QSize IPixmapItem::targetSize() const
{
    return m_targetSize;
}
