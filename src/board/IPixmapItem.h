#pragma once

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QSize>

// The live camera picture at the bottom of the board. It draws each frame straight from its
// QImage, fitted into the target size with the aspect ratio kept.
class IPixmapItem : public QGraphicsPixmapItem
{
public:
    explicit IPixmapItem(const QSize& targetSize, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // Keeps Qt's shared copy of the frame and schedules a repaint.
    virtual void setImage(const QImage& image);

    QImage image() const;
    QSize targetSize() const;

private:
    static QRectF fittedRect(const QSize& imageSize, const QSize& targetSize);

    QImage m_image;
    QSize m_targetSize;
};
