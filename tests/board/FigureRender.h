#pragma once

// Paints one figure, as the view would, into a transparent image whose pixel (0, 0) shows the
// scene point `origin`.

#include "board/figures/IFigureElement.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

inline QImage renderFigure(IFigureElement* figure, const QSize& size, const QPointF& origin = QPointF())
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setWorldTransform(figure->sceneTransform() * QTransform::fromTranslate(-origin.x(), -origin.y()));
    QStyleOptionGraphicsItem option;
    option.exposedRect = figure->boundingRect();
    figure->paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

// A black pen of width 2, no fill: the outline shows where the figure draws.
inline void outlineOnly(IFigureElement* figure)
{
    figure->setPenColor(Qt::black);
    figure->setPenWidth(2);
    figure->setFillColor(QColor(0, 0, 0, 0));
}

inline bool isInked(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 0;
}

// The share of inked pixels on the straight run from a to b.
inline double inkedShare(const QImage& image, const QPoint& a, const QPoint& b)
{
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    int inked = 0;
    for (int i = 0; i <= steps; ++i) {
        const QPointF p = QPointF(a) + (QPointF(b - a) * i) / std::max(steps, 1);
        if (isInked(image, qRound(p.x()), qRound(p.y())))
            ++inked;
    }
    return double(inked) / (steps + 1);
}
