/*
 * Keeps the line as a two-element path in item coordinates and its end decorations as child path
 * items. Setting an end snaps the line to a multiple of 45 degrees within the tolerance inside
 * changeGeometry; paint then calls updateDecorations, which creates or moves the dot or arrow
 * items at the ends and turns them along the line, and boundingRect unites the line with them.
 * Changing a decoration deletes its item so the next paint builds it afresh.
 */
#include "board/figures/ILineFigureElement.h"

#include <QGraphicsPathItem>
#include <QLineF>
#include <QPainter>

#include <cmath>

namespace {

QPainterPath lineThrough(const QPointF& start, const QPointF& end)
{
    QPainterPath path;
    path.moveTo(start);
    path.lineTo(end);
    return path;
}

// Whether the truncated angle a lies within t of d around the circle.
bool withinTolerance(int a, int d, int t)
{
    // Circular distance: a = 359 and d = 0 differ by 1, not 359.
    const int difference = std::abs(a - d) % 360;
    return std::min(difference, 360 - difference) <= t;
}

QPainterPath decorationPath(int decoration, int end, int penWidth)
{
    QPainterPath path;
    if (decoration == ILineFigureElement::DotDecoration) {
        path.addEllipse(QRectF(-2, -2, 4, 4));
    } else if (decoration == ILineFigureElement::ArrowDecoration) {
        // The arrow grows with the pen: width 2 gives half-height 5 and a tip 10 beyond the end
        // point, pointing back past the start for end 0.
        const double half = penWidth + 3;
        const double tip = end == 0 ? -2 * half : 2 * half;
        path.moveTo(0, -half);
        path.lineTo(tip, 0);
        path.lineTo(0, half);
        path.closeSubpath();
    }
    return path;
}

} // namespace

ILineFigureElement::ILineFigureElement(QGraphicsItem* parent)
    : IFigureElement(parent)
    , m_startDecoration(NoDecoration)
    , m_endDecoration(NoDecoration)
    , m_startDecorationItem(nullptr)
    , m_endDecorationItem(nullptr)
{
    m_figureType = Line;
}

ILineFigureElement::~ILineFigureElement() = default;

QRectF ILineFigureElement::boundingRect() const
{
    // Decoration paths are mapped from the child items into this item's coordinates so arrowheads
    // past the ends stay inside the bounds.
    QPainterPath all = m_path;
    if (m_startDecoration != NoDecoration && m_startDecorationItem)
        all.addPath(m_startDecorationItem->mapToParent(m_startDecorationItem->path()));
    if (m_endDecoration != NoDecoration && m_endDecorationItem)
        all.addPath(m_endDecorationItem->mapToParent(m_endDecorationItem->path()));
    return penAdjustedRect(all.boundingRect());
}

QPainterPath ILineFigureElement::shape() const
{
    return boundsShape();
}

void ILineFigureElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    preparePainter(painter);
    painter->drawPath(m_path);
    // Placed after drawing, so the decorations follow the path the last geometry change left.
    updateDecorations();
}

void ILineFigureElement::copyItemParameters(IElement* target) const
{
    auto* line = dynamic_cast<ILineFigureElement*>(target);
    if (!line)
        return;
    IFigureElement::copyItemParameters(target);
    line->setLine(startPoint(), endPoint());
    // A missing decoration is skipped, leaving the target's own setting untouched.
    if (m_startDecoration != NoDecoration)
        line->setStartDecoration(m_startDecoration);
    if (m_endDecoration != NoDecoration)
        line->setEndDecoration(m_endDecoration);
}

IElement* ILineFigureElement::clone()
{
    auto* copy = new ILineFigureElement();
    copyItemParameters(copy);
    return copy;
}

void ILineFigureElement::updateDecorations()
{
    const int n = m_path.elementCount();
    // Both ends are needed to place anything.
    if (n <= 1)
        return;
    if (m_startDecoration != NoDecoration)
        m_startDecorationItem = placeDecoration(m_startDecorationItem, m_startDecoration, 0);
    if (m_endDecoration != NoDecoration)
        m_endDecorationItem = placeDecoration(m_endDecorationItem, m_endDecoration, 1);
}

QGraphicsPathItem* ILineFigureElement::placeDecoration(QGraphicsPathItem* item, int decoration, int end)
{
    const QPainterPath path = decorationPath(decoration, end, pen().width());
    const QPointF at = end == 0 ? QPointF(m_path.elementAt(0)) : QPointF(m_path.elementAt(m_path.elementCount() - 1));
    QTransform turn;
    turn.rotate(angleAtEnd(end));
    const QColor color = pen().color();
    if (!item) {
        item = new QGraphicsPathItem(path, this);
    } else if (item->path() == path && item->pos() == at && item->transform() == turn && item->pen().color() == color) {
        return item;
    }
    // The annotation layer learns of both places, as the paint that moves it may come late.
    const QRectF before = item->sceneBoundingRect();
    // Before the item changes, since boundingRect reads the decoration items.
    prepareGeometryChange();
    item->setPath(path);
    item->setPos(at);
    item->setTransform(turn);
    item->setPen(QPen(color));
    // The same colour fills the shape, so dots and arrows are solid.
    item->setBrush(QBrush(color, Qt::SolidPattern));
    announceArea(before | item->sceneBoundingRect());
    return item;
}

void ILineFigureElement::setLine(const QPointF& start, const QPointF& end)
{
    changeGeometry([&] { m_path = lineThrough(start, end); });
}

QPointF ILineFigureElement::startPoint() const
{
    return m_path.elementCount() > 0 ? QPointF(m_path.elementAt(0)) : QPointF();
}

QPointF ILineFigureElement::endPoint() const
{
    if (m_path.elementCount() == 0)
        return QPointF();
    // The second element when the path has exactly two, otherwise the first.
    return QPointF(m_path.elementAt(m_path.elementCount() == 2 ? 1 : 0));
}

void ILineFigureElement::setStartPoint(const QPointF& point)
{
    changeGeometry([&] { snapLineEnd(point, StartEnd, 1); });
}

void ILineFigureElement::setEndPoint(const QPointF& point)
{
    changeGeometry([&] { snapLineEnd(point, EndEnd, 1); });
}

void ILineFigureElement::snapLineEnd(const QPointF& point, LineEnd end, int tolerance)
{
    // Without a path both ends start at the point, a zero-length line.
    if (m_path.elementCount() == 0) {
        m_path = lineThrough(point, point);
        return;
    }
    QLineF line = end == EndEnd ? QLineF(startPoint(), point) : QLineF(point, endPoint());
    // QLineF angles run counterclockwise from 0 to 360 and are truncated: moving the end of a line
    // from (0, 0) to (100, 1) gives 359, which snaps to 0 and sets the end to (100.005, 0),
    // keeping the length.
    const int a = static_cast<int>(line.angle());
    for (int d = 0; d < 360; d += 45) {
        if (!withinTolerance(a, d, tolerance))
            continue;
        if (end == EndEnd) {
            line.setAngle(d);
        } else {
            // The moved start is put length away from the fixed end in direction d; the sine is
            // negated because y grows downward.
            const double r = d * 6.2831855 / 360;
            const double length = line.length();
            line.setP1(line.p2() - QPointF(length * std::cos(r), -length * std::sin(r)));
        }
        break;
    }
    m_path = lineThrough(line.p1(), line.p2());
}

void ILineFigureElement::setStartDecoration(int decoration)
{
    if (decoration == m_startDecoration)
        return;
    changeGeometry([&] {
        m_startDecoration = decoration;
        // Dropped so updateDecorations builds a fresh item of the new kind; with NoDecoration none
        // is built.
        delete m_startDecorationItem;
        m_startDecorationItem = nullptr;
    });
}

void ILineFigureElement::setEndDecoration(int decoration)
{
    if (decoration == m_endDecoration)
        return;
    changeGeometry([&] {
        m_endDecoration = decoration;
        delete m_endDecorationItem;
        m_endDecorationItem = nullptr;
    });
}

int ILineFigureElement::startDecoration() const
{
    return m_startDecoration;
}

int ILineFigureElement::endDecoration() const
{
    return m_endDecoration;
}

QGraphicsPathItem* ILineFigureElement::startDecorationItem() const
{
    return m_startDecorationItem;
}

QGraphicsPathItem* ILineFigureElement::endDecorationItem() const
{
    return m_endDecorationItem;
}

double ILineFigureElement::angleAtEnd(int end) const
{
    // QPainterPath angles run counterclockwise, so negating gives the rotation a QTransform needs;
    // any other end gives 0.
    if (end == 0)
        return -m_path.angleAtPercent(0);
    if (end == 1)
        return -m_path.angleAtPercent(1);
    return 0;
}
