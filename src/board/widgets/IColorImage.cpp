/*
 * Paints a colour-picker image: a horizontal hue gradient, faded to white across the top fifth and
 * to black across the bottom fifth. A single shared widget is created on first request and deleted
 * at application teardown. renderImage resizes it and grabs its painting as an image.
 */
#include "board/widgets/IColorImage.h"

#include "app/IInstanceTeardown.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

IColorImage* IColorImage::instance()
{
    // QPointer goes null if the widget is deleted, so a later call builds a new one.
    static QPointer<IColorImage> image;
    if (!image) {
        image = new IColorImage;
        IInstanceTeardown::add([] { delete image.data(); });
    }
    return image;
}

IColorImage::IColorImage(QWidget* parent)
    : QWidget(parent)
{
}

QImage IColorImage::renderImage(const QSize& size)
{
    setFixedSize(size);
    update();
    // grab runs paintEvent at the new size, so the image follows the requested size. At height
    // 100, each faded band is 20 rows high.
    return grab(rect()).toImage();
}

void IColorImage::paintEvent(QPaintEvent* /*event*/)
{
    const int w = width();
    const int h = height();
    // Integer division: heights below 5 give empty fade bands.
    const int fifth = h / 5;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient hues(0, h / 2, w, h / 2);
    hues.setColorAt(0, Qt::darkRed);
    hues.setColorAt(0.2, Qt::yellow);
    hues.setColorAt(0.4, Qt::green);
    hues.setColorAt(0.6, Qt::blue);
    hues.setColorAt(0.7, Qt::darkBlue);
    hues.setColorAt(0.9, Qt::magenta);
    hues.setColorAt(1, Qt::red);
    painter.fillRect(rect(), hues);

    QLinearGradient white(w / 2, 0, w / 2, fifth);
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRect(0, 0, w, fifth), white);

    QLinearGradient black(w / 2, h, w / 2, h - fifth);
    black.setColorAt(0, QColor(0, 0, 0, 255));
    black.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, h - fifth, w, fifth), black);
}
