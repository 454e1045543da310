/*
 * Draws a regular polygon whose points are item coordinates: the constructor fixes unit vertices
 * for the count, setStartPoint records the press, and each setEndPoint rebuilds the closed vertex
 * path inside the square spanned toward the pointer. shape is the path itself, so hits follow the
 * outline. Copies rebuild the path from the press and end points.
 */
#include "board/figures/IVerticsPolygonFigureElement.h"

#include <QPainter>

#include <cmath>

IVerticsPolygonFigureElement::IVerticsPolygonFigureElement(int vertexCount, QGraphicsItem* parent)
    : IFigureElement(parent)
    , m_vertexCount(vertexCount)
    , m_radius(0)
{
    const double pi = 3.141592653589793;
    // Vertices are negated later, so an odd count gets one at the top; six start at 60 degrees,
    // giving a flat top and bottom; other even counts start at 45.
    double first = pi / 3;
    if (vertexCount % 2 != 0)
        first = pi / 2;
    else if (vertexCount % 3 != 0)
        first = pi / 4;
    for (int i = 0; i < vertexCount; ++i) {
        const double theta = i * 2 * pi / vertexCount + first;
        m_unitVertices.append(QPointF(std::cos(theta), std::sin(theta)));
    }
    setFigureTypeForVertexCount(vertexCount);
}

IVerticsPolygonFigureElement::~IVerticsPolygonFigureElement() = default;

QRectF IVerticsPolygonFigureElement::boundingRect() const
{
    // One unit beyond the pen-adjusted path bounds on each side.
    return penAdjustedRect(m_vertexPath.boundingRect()).adjusted(-1, -1, 1, 1);
}

QPainterPath IVerticsPolygonFigureElement::shape() const
{
    return m_vertexPath;
}

void IVerticsPolygonFigureElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    preparePainter(painter);
    painter->drawPath(m_vertexPath);
}

void IVerticsPolygonFigureElement::copyItemParameters(IElement* target) const
{
    auto* polygon = dynamic_cast<IVerticsPolygonFigureElement*>(target);
    if (!polygon)
        return;
    IFigureElement::copyItemParameters(target);
    polygon->m_pressPoint = m_pressPoint;
    // setStartPoint maps the point from this item onto itself, an identity, so start and press
    // point are equal and both take it.
    polygon->m_startPoint = m_pressPoint;
    polygon->setEndPoint(m_endPoint);
}

void IVerticsPolygonFigureElement::addVertex(const QPointF& point)
{
    changeGeometry([&] {
        // The first point opens the path, later ones extend it; the next setEndPoint replaces all
        // of them.
        if (m_vertexPath.elementCount() == 0)
            m_vertexPath.moveTo(point);
        else
            m_vertexPath.lineTo(point);
    });
}

IElement* IVerticsPolygonFigureElement::clone()
{
    auto* copy = new IVerticsPolygonFigureElement(m_vertexCount);
    copyItemParameters(copy);
    return copy;
}

void IVerticsPolygonFigureElement::setStartPoint(const QPointF& point)
{
    m_pressPoint = point;
    m_startPoint = mapFromItem(this, point);
}

void IVerticsPolygonFigureElement::setEndPoint(const QPointF& point)
{
    changeGeometry([&] {
        m_endPoint = point;
        const double dx = point.x() - m_startPoint.x();
        const double dy = point.y() - m_startPoint.y();
        const double sx = dx < 0 ? -1 : 1;
        const double sy = dy < 0 ? -1 : 1;
        // The square's side is the shorter drag distance: start (10, 10) and pointer (70, 40) give
        // side 30, centre (25, 25), radius 15; a pointer at (-50, 40) gives centre (-5, 25).
        const double side = std::min(std::abs(dx), std::abs(dy));
        m_center = QPointF(m_startPoint.x() + sx * side * 0.5, m_startPoint.y() + sy * side * 0.5);
        m_radius = side * 0.5;
        m_vertexPath = QPainterPath();
        for (int i = 0; i < m_unitVertices.size(); ++i) {
            const QPointF vertex = m_center - m_radius * m_unitVertices.at(i);
            if (i == 0)
                m_vertexPath.moveTo(vertex);
            else
                m_vertexPath.lineTo(vertex);
        }
        // Returns to the first vertex with a line instead of closeSubpath; with no vertices the
        // path stays empty.
        if (!m_unitVertices.isEmpty())
            m_vertexPath.lineTo(m_center - m_radius * m_unitVertices.first());
    });
}

QPointF IVerticsPolygonFigureElement::startPoint() const
{
    return m_startPoint;
}

QPointF IVerticsPolygonFigureElement::pressPoint() const
{
    return m_pressPoint;
}

QPointF IVerticsPolygonFigureElement::endPoint() const
{
    return m_endPoint;
}

QPointF IVerticsPolygonFigureElement::center() const
{
    return m_center;
}

double IVerticsPolygonFigureElement::radius() const
{
    return m_radius;
}

int IVerticsPolygonFigureElement::vertexCount() const
{
    return m_vertexCount;
}

QPainterPath IVerticsPolygonFigureElement::vertexPath() const
{
    return m_vertexPath;
}

QPointF IVerticsPolygonFigureElement::circumcircleTopLeft() const
{
    // For centre (25, 25) and radius 15 this is (10, 10).
    return m_center - QPointF(m_radius, m_radius);
}

int IVerticsPolygonFigureElement::setFigureTypeForVertexCount(int count)
{
    switch (count) {
    case 3:
        m_figureType = Triangle;
        break;
    case 5:
        m_figureType = Pentagon;
        break;
    case 6:
        m_figureType = Hexagon;
        break;
    case 8:
        m_figureType = Octagon;
        break;
    // Other counts leave the figure type as it was; the count is returned unchanged.
    default:
        break;
    }
    return count;
}
