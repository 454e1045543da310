#pragma once

// Small photo jobs whose finished photos were written once and kept in tests/capture/data:
// a camera-like picture with antialiased strokes, with and without the document cut-out and a
// view turn. Everything is drawn from fixed numbers, so the same job is built on every run.

#include "capture/ImageTask.h"

#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace photofixture {

struct Case
{
    const char* name;
    bool outline;
    int rotation;
};

inline const Case cases[] = {
    { "plain", false, 0 },
    { "turned", false, 270 },
    { "upside-down", false, 180 },
    { "edged", true, 0 },
    { "edged-turned", true, 90 },
};

inline ImageTask task(const Case& c, const QString& folder)
{
    const QSize size(240, 136);
    ImageTask job;
    // Gradients and a little noise-like texture, as a page under a camera compresses.
    job.image = QImage(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(job.image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 3 + ((x * y) % 5)) & 0xff, ((x ^ y) >> 1) & 0xff);
    }
    // Antialiased strokes with half-transparent ink, so blending shows in the photo.
    job.boardImage = QImage(size, QImage::Format_ARGB32);
    job.boardImage.fill(Qt::transparent);
    {
        QPainter painter(&job.boardImage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(220, 30, 30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path(QPointF(10.5, 20.25));
        path.cubicTo(QPointF(80, 130), QPointF(150, -10), QPointF(230, 110));
        painter.drawPath(path);
        painter.setPen(QPen(QColor(20, 60, 200, 140), 7.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(30.3, 120.7), QPointF(200.2, 15.1));
    }
    job.rotation = c.rotation;
    job.folder = folder;
    if (c.outline) {
        job.outlineAngle = 84;
        job.outline = { QPointF(30.4, 12.6), QPointF(205.2, 20.1), QPointF(25.7, 121.3), QPointF(214.9, 126.8) };
    }
    return job;
}

} // namespace photofixture
