/*
 * Draws outline pictures of a cube, cylinder, cone, hemisphere and frustum inside a given
 * rectangle with the painter's current pen, placing every corner and rim at fixed fractions of its
 * width and height. Each rim is an ellipse drawn as two half arcs, with the far half dashed where
 * it would be hidden. The dashed helpers change only the pen style, inside save and restore, so
 * the caller's pen comes back unchanged.
 */
#include "board/figures/SolidDrawing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Runs the drawing with a dashed copy of the painter's pen.
template<typename Draw> void dashed(QPainter* painter, Draw draw)
{
    painter->save();
    QPen pen = painter->pen();
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    draw();
    painter->restore();
}

} // namespace

void drawEllipseArc(QPainter* painter, const QPointF& left, const QSizeF& size, double a, int direction)
{
    const double r = size.height();
    const int span = static_cast<int>(a * 16);
    // Both senses start at the same angle and cover half a turn, so calls with direction 1 and 0
    // on one ellipse join into the whole ellipse; direction 1 sweeps counter-clockwise, over its
    // top.
    painter->drawArc(
        QRectF(left.x(), left.y() - r, size.width(), 2 * r), static_cast<int>(a), direction == 1 ? span : -span);
}

void drawDashedEllipseArc(QPainter* painter, const QPointF& left, const QSizeF& size, double a, int direction)
{
    dashed(painter, [&] { drawEllipseArc(painter, left, size, a, direction); });
}

void drawDashedLine(QPainter* painter, const QPointF& a, const QPointF& b)
{
    dashed(painter, [&] { painter->drawLine(a, b); });
}

void drawCubeOutline(QPainter* painter, const QRectF& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    // The front face is the lower-left square, two thirds of the size; the back face is that
    // square moved a third right and up. A 90 by 90 rect puts them at offsets (0, 30) and (30, 0),
    // each 60 wide.
    path.moveTo(x, y + h / 3);
    path.lineTo(x, y + h);
    path.lineTo(x + 2 * w / 3, y + h);
    path.lineTo(x + w, y + 2 * h / 3);
    path.lineTo(x + w, y);
    path.lineTo(x + 2 * w / 3, y + h / 3);
    path.lineTo(x, y + h / 3);
    path.lineTo(x + w / 3, y);
    path.lineTo(x + w, y);
    path.moveTo(x + 2 * w / 3, y + h / 3);
    path.lineTo(x + 2 * w / 3, y + h);
    painter->drawPath(path);

    // The back-bottom-left corner, hidden behind the front face, from which three dashed edges
    // run.
    const QPointF hidden(x + w / 3, y + 2 * h / 3);
    drawDashedLine(painter, QPointF(x + w / 3, y), hidden);
    drawDashedLine(painter, hidden, QPointF(x + w, y + 2 * h / 3));
    drawDashedLine(painter, hidden, QPointF(x, y + h));
}

void drawCylinderOutline(QPainter* painter, const QRectF& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath sides;
    sides.moveTo(x, y + h / 7);
    sides.lineTo(x, y + 6 * h / 7);
    sides.moveTo(x + w, y + h / 7);
    sides.lineTo(x + w, y + 6 * h / 7);
    painter->drawPath(sides);

    // The rims are ellipses of half height h/7, centred a seventh from the top and bottom, so both
    // stay inside the rect. The top rim is seen whole; the bottom one has its far half dashed.
    const QSizeF ellipse(w, h / 7);
    const QPointF top(x, y + h / 7);
    drawEllipseArc(painter, top, ellipse, 180, 1);
    drawEllipseArc(painter, top, ellipse, 180, 0);
    const QPointF bottom(x, y + 6 * h / 7);
    drawDashedEllipseArc(painter, bottom, ellipse, 180, 1);
    drawEllipseArc(painter, bottom, ellipse, 180, 0);
}

void drawConeOutline(QPainter* painter, const QRectF& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const QPointF apex(x + w / 2, y);
    QPainterPath sides;
    sides.moveTo(apex);
    sides.lineTo(x, y + 6 * h / 7);
    sides.moveTo(apex);
    sides.lineTo(x + w, y + 6 * h / 7);
    painter->drawPath(sides);

    const QPointF base(x, y + 6 * h / 7);
    const QSizeF ellipse(w, h / 7);
    drawDashedEllipseArc(painter, base, ellipse, 180, 1);
    drawEllipseArc(painter, base, ellipse, 180, 0);
}

void drawHemisphereOutline(QPainter* painter, const QRectF& rect)
{
    const double w = rect.width();
    const double h = rect.height();
    const QPointF left(rect.x(), rect.y() + 3 * h / 4);
    // The dome is the top half of an ellipse of half height 3h/4, centred three quarters down, so
    // it reaches the rect's top; the base ellipse spans the lower half.
    drawEllipseArc(painter, left, QSizeF(w, 3 * h / 4), 180, 1);
    drawDashedEllipseArc(painter, left, QSizeF(w, h / 4), 180, 1);
    drawEllipseArc(painter, left, QSizeF(w, h / 4), 180, 0);
}

void drawFrustumOutline(QPainter* painter, const QRectF& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    path.addEllipse(QRectF(x + w / 4, y, w / 2, h / 5));
    path.moveTo(x + w / 4, y + h / 10);
    path.lineTo(x, y + 9 * h / 10);
    path.moveTo(x + w, y + 9 * h / 10);
    path.lineTo(x + 3 * w / 4, y + h / 10);
    painter->drawPath(path);

    const QPointF base(x, y + 9 * h / 10);
    const QSizeF ellipse(w, h / 10);
    drawDashedEllipseArc(painter, base, ellipse, 180, 1);
    drawEllipseArc(painter, base, ellipse, 180, 0);
}
