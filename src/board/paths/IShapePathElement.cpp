/*
 * Keeps a two-corner figure's corners, outline and visible region in step. Subclasses work out the
 * outline in buildPath and pass corners, outline and region kind to setShape. setShape builds the
 * region at once, or marks it pending while the figure is being drawn. region, mapGeometry and
 * addErasedRegion settle a pending region through finishRegion before they use or change it. clone
 * makes an empty element of the same class through createEmpty and rebuilds it from the corners
 * with buildPath.
 */
#include "board/paths/IShapePathElement.h"

#include "board/paths/PathFigureLook.h"

#include <QCoreApplication>
#include <QThread>

#include <typeinfo>

IShapePathElement::IShapePathElement(int pathType, QGraphicsItem* parent)
    : IPathElement(parent)
    , m_regionKind(QRegion::Rectangle)
    , m_regionPending(false)
{
    setPathType(pathType);
}

void IShapePathElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    applyOutlineAndFill(this, painter);
    IPathElement::paint(painter, option, widget);
}

void IShapePathElement::copyItemParameters(IElement* target) const
{
    // The cast alone would accept any subclass; the typeid test also refuses a target of another
    // concrete figure class, so parameters only pass between figures of one kind.
    auto* copy = dynamic_cast<IShapePathElement*>(target);
    if (!copy || typeid(*copy) != typeid(*this))
        return;
    IPathElement::copyItemParameters(target);
}

IElement* IShapePathElement::clone()
{
    // Parameters are copied before buildPath, so the width that sizes the rebuilt region is
    // already the original's.
    IShapePathElement* copy = createEmpty();
    copyItemParameters(copy);
    copy->buildPath(m_startPoint, m_endPoint);
    return copy;
}

void IShapePathElement::mapGeometry(const QTransform& transform)
{
    // A pending region is settled from the corners as they stand before they are mapped.
    finishRegion();
    m_startPoint = transform.map(m_startPoint);
    m_endPoint = transform.map(m_endPoint);
    IPathElement::mapGeometry(transform);
}

void IShapePathElement::setStartPoint(const QPointF& point)
{
    // Stored only: the figure changes at the next setEndPoint or buildPath.
    m_startPoint = point;
}

QPointF IShapePathElement::startPoint() const
{
    return m_startPoint;
}

void IShapePathElement::setEndPoint(const QPointF& point)
{
    m_endPoint = point;
    buildPath(m_startPoint, m_endPoint);
}

QPointF IShapePathElement::endPoint() const
{
    return m_endPoint;
}

void IShapePathElement::setRect(const QRectF& rect)
{
    // Example: rect (10,20) with size 30 by −5 gives corners (10,20) and (40,15); a negative size
    // is passed on without being normalised.
    buildPath(rect.topLeft(), QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
}

QRectF IShapePathElement::rect() const
{
    // Example: start (50,50) and end (20,80) give x 50, width −30, height 30.
    return QRectF(m_startPoint, QSizeF(m_endPoint.x() - m_startPoint.x(), m_endPoint.y() - m_startPoint.y()));
}

void IShapePathElement::setShape(
    const QPointF& start, const QPointF& end, const QPainterPath& outline, QRegion::RegionType kind)
{
    m_startPoint = start;
    m_endPoint = end;
    m_regionKind = kind;
    // isBeingDrawn picks the case: while drawing, the stored region is left as it was and the new
    // one waits; otherwise it is built at once.
    m_regionPending = isBeingDrawn();
    if (!m_regionPending)
        setRegion(builtRegion());
    setPath(outline);
}

QRegion IShapePathElement::region()
{
    if (!m_regionPending)
        return IPathElement::region();
    // The element belongs to the GUI thread; a read from anywhere else must not write to it.
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application object, or when called off the GUI thread, the region is computed and
    // returned without being stored, and the pending flag stays set.
    if (!app || QThread::currentThread() != app->thread())
        return builtRegion();
    finishRegion();
    return IPathElement::region();
}

void IShapePathElement::finishRegion()
{
    if (!m_regionPending)
        return;
    m_regionPending = false;
    setRegion(builtRegion());
}

bool IShapePathElement::addErasedRegion(const QRegion& region)
{
    // Settled first, so the erased area is taken out of the figure's built region rather than out
    // of the one stored before the drag.
    finishRegion();
    return IPathElement::addErasedRegion(region);
}

QRegion IShapePathElement::builtRegion() const
{
    // The outline width grows the region on every side, so the stroke drawn along the edges stays
    // inside it.
    return shapeRegion(rect(), width(), m_regionKind);
}
