#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Outline drawing of solids in the manner of a school geometry drawing: visible edges solid,
// hidden edges dashed. Arc angles are in sixteenths of a degree, as QPainter::drawArc takes
// them.

// Half of the ellipse whose horizontal axis runs from `left` over size.width(), of half height
// size.height(): start angle int(a), span int(a * 16), negated unless direction is 1.
void drawEllipseArc(QPainter* painter, const QPointF& left, const QSizeF& size, double a, int direction);
void drawDashedEllipseArc(QPainter* painter, const QPointF& left, const QSizeF& size, double a, int direction);
void drawDashedLine(QPainter* painter, const QPointF& a, const QPointF& b);
void drawCubeOutline(QPainter* painter, const QRectF& rect);
void drawCylinderOutline(QPainter* painter, const QRectF& rect);
void drawConeOutline(QPainter* painter, const QRectF& rect);
void drawHemisphereOutline(QPainter* painter, const QRectF& rect);
void drawFrustumOutline(QPainter* painter, const QRectF& rect);
