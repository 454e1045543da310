/*
 * Builds a five-pointed star from the rectangle's truncated signed size: starPoints places the
 * outer points on an ellipse and stretches them to fill the rectangle, lineIntersection finds each
 * inner point where two chords cross, and starPath joins outer and inner points alternately into
 * the closed outline that paintFigure draws.
 */
#include "board/figures/IStarFigureElement.h"

#include <QPainter>

#include <cmath>
#include <limits>

IStarFigureElement::IStarFigureElement(QGraphicsItem* parent)
    : IRectFigureElement(parent)
{
    m_figureType = Star;
}

IStarFigureElement::~IStarFigureElement() = default;

void IStarFigureElement::paintFigure(QPainter* painter)
{
    const int w = static_cast<int>(m_geometryRect.width());
    const int h = static_cast<int>(m_geometryRect.height());
    if (w == 0 || h == 0) {
        // Its chords are parallel: the star is the segment its points span.
        painter->drawLine(QPointF(0, 0), QPointF(w, h));
        return;
    }
    painter->drawPath(starPath(w, h));
}

IElement* IStarFigureElement::clone()
{
    return cloneInto(new IStarFigureElement());
}

QList<QPointF> IStarFigureElement::starPoints(double w, double h, int count)
{
    QList<QPointF> points;
    if (count < 1)
        return points;
    const double pi = 3.141592653589793;
    const double step = 2 * pi / count;
    // An odd count starts at -π/2, the top since y grows downward; six points start one step
    // round, other even counts half a step.
    double angle = count % 2 != 0 ? -pi / 2 : (count == 6 ? step : pi / count);
    const double rx = w * 0.5;
    const double ry = h * 0.5;
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
    for (int i = 0; i < count; ++i, angle += step) {
        const QPointF point(std::cos(angle) * rx + rx, std::sin(angle) * ry + ry);
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
        points.append(point);
    }
    // Stretching makes the extremes touch the edges: for five points in 100 by 100 the lowest
    // points sit near y 90.5 and are moved to 100.
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;
    for (QPointF& point : points) {
        // A zero span, as when w is 0, puts every point at 0 on that axis instead of dividing by
        // zero.
        point.setX(spanX != 0 ? (point.x() - minX) * w / spanX : 0.0);
        point.setY(spanY != 0 ? (point.y() - minY) * h / spanY : 0.0);
    }
    return points;
}

QPointF IStarFigureElement::lineIntersection(const QPointF& p1, const QPointF& p2, const QPointF& p3, const QPointF& p4)
{
    const double a = p1.x();
    const double b = p1.y();
    const double c = p2.x();
    const double d = p2.y();
    const double e = p3.x();
    const double f = p3.y();
    const double g = p4.x();
    const double h = p4.y();
    const double c1 = a * d - b * c;
    const double c2 = e * h - g * f;
    // Zero for parallel lines; starPath reaches this only with both extents non-zero.
    const double denominator = (d - b) * (e - g) - (a - c) * (h - f);
    const double x = (c1 * (e - g) - (a - c) * c2) / denominator;
    const double y = (c1 * (f - h) - (b - d) * c2) / denominator;
    return QPointF(x, y);
}

QPainterPath IStarFigureElement::starPath(int w, int h)
{
    QPainterPath path;
    if (w == 0 || h == 0)
        return path;
    const QList<QPointF> p = starPoints(w, h, 5);
    // Inner point i is where the two chords leaving outer points i and i + 1 cross, such as p0 to
    // p2 with p1 to p4 between the top and right points.
    const QPointF inner[] = {
        lineIntersection(p[0], p[2], p[1], p[4]),
        lineIntersection(p[0], p[2], p[1], p[3]),
        lineIntersection(p[1], p[3], p[2], p[4]),
        lineIntersection(p[0], p[3], p[2], p[4]),
        lineIntersection(p[0], p[3], p[1], p[4]),
    };
    path.moveTo(p[0]);
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            path.lineTo(p[i]);
        path.lineTo(inner[i]);
    }
    path.closeSubpath();
    return path;
}
