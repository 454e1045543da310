/*
 * Sets the pen and brush that path figures paint with, and computes the region a two-corner figure
 * may show. The look is stored on the element as well as on the painter, so the element's own pen
 * and brush match what was painted. Colour, fill colour, width and alpha are read from the element
 * on every call.
 */
#include "board/paths/PathFigureLook.h"

#include "board/paths/IPathElement.h"

#include <QPainter>

#include <cmath>

void applyOutlineAndFill(IPathElement* element, QPainter* painter)
{
    const QPen outline(
        QBrush(element->color(), Qt::SolidPattern), element->width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QColor fill = element->fillColor();
    fill.setAlpha(element->alpha());
    const QBrush inside(fill, Qt::SolidPattern);
    element->setPen(outline);
    element->setBrush(inside);
    if (painter) {
        painter->setPen(outline);
        painter->setBrush(inside);
    }
}

void applySolidFill(IPathElement* element, QPainter* painter)
{
    QColor ink = element->color();
    ink.setAlpha(element->alpha());
    const QBrush inside(ink, Qt::SolidPattern);
    // Without a pen, only the fill of each glyph outline is painted and no stroke is drawn around
    // it.
    element->setPen(QPen(Qt::NoPen));
    element->setBrush(inside);
    if (painter) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(inside);
    }
}

QRegion shapeRegion(const QRectF& signedRect, double grow, QRegion::RegionType type)
{
    // Grown from the normalised rectangle: a figure dragged up or left by less than twice the
    // width would otherwise keep only a sliver.
    const QRectF r = signedRect.normalized().adjusted(-grow, -grow, grow, grow);
    // Example: a signed rect at (40,40) with size −30 by −30 and grow 2 normalises to
    // (10,10,30,30) and grows to (8,8,34,34). lround takes halves away from zero.
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    return QRegion(round(r.x()), round(r.y()), round(r.width()), round(r.height()), type);
}
