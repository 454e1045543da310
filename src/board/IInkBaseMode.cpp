/*
 * Builds the loose ink segments a pencil lays while a stroke is drawn, either coloured or
 * textured, each raised above the board's elements. It also gives a point lookup that refuses
 * out-of-range indices by throwing.
 */
#include "board/IInkBaseMode.h"

#include "board/IBoardException.h"
#include "board/IPolygonInkElement.h"

#include <QBrush>
#include <QPixmap>

namespace {

// Above every element while the stroke is drawn.
constexpr double looseSegmentZ = 5000;

} // namespace

IInkBaseMode::IInkBaseMode(IBoard* view)
    : IMode(view)
{
}

void IInkBaseMode::activate()
{
}

void IInkBaseMode::deactivate()
{
    m_cursor = QCursor(Qt::ArrowCursor);
    IMode::deactivate();
}

void IInkBaseMode::setItemColor(IPolygonInkElement* segment, const QColor& color)
{
    segment->setColor(color);
}

QGraphicsItem* IInkBaseMode::createSegment(const QLineF& line, double width, const QColor& color)
{
    auto* segment = new IPolygonInkElement(line, width);
    segment->setZValue(looseSegmentZ);
    setItemColor(segment, color);
    return segment;
}

QGraphicsItem* IInkBaseMode::createTextureSegment(const QLineF& line, double width, const QPixmap& texture)
{
    // The texture path sets the segment colour to white and fills it with a brush from the pixmap,
    // then uses the same raised z value as a coloured segment.
    auto* segment = new IPolygonInkElement(line, width);
    applyTexture(segment, texture);
    segment->setZValue(looseSegmentZ);
    return segment;
}

void IInkBaseMode::applyTexture(IPolygonInkElement* segment, const QPixmap& texture)
{
    segment->setColor(Qt::white);
    segment->setBrush(QBrush(texture));
}

QPointF IInkBaseMode::pointAt(const QVector<QPointF>& points, int index)
{
    // Index 0 is refused as well, so for any accepted index the previous point at index - 1 also
    // exists.
    if (index < 1 || index >= points.size())
        throw IBoardException(QStringLiteral("point index out of range"));
    return points.at(index);
}
