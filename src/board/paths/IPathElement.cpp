/*
 * Base of the board's path elements. It holds pen, brush, colours, alpha, width, a point list, a
 * visible region and an erased region, and paints its path clipped to the visible region less the
 * erased part. Setters report their scene area through announceChange, before and after where the
 * bounds move. While the element is being dragged out, these reports refresh its FigurePreview
 * instead. A region never set falls back to the rounded bounding rect.
 */
#include "board/paths/IPathElement.h"

#include "board/AnnotationChange.h"
#include "board/FigurePreview.h"

#include "board/IBoard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsScene>
#include <QPainter>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Halves away from zero, also for negative coordinates.
int roundedAwayFromZero(double value)
{
    return static_cast<int>(std::lround(value));
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // False with no application object, so region() then leaves its cache unset.
    return app && QThread::currentThread() == app->thread();
}

} // namespace

IPathElement::IPathElement(QGraphicsItem* parent)
    : IPathElement(QPainterPath(), parent)
{
}

IPathElement::IPathElement(const QPainterPath& path, QGraphicsItem* parent)
    : IAbstractPathElement(path, parent)
    , m_alpha(255)
    , m_width(0)
    , m_pathType(PencilPath)
    , m_beingDrawn(false)
{
    setZOrder(-9000000);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, false);
    // Geometry-change notifications must be on for itemChange to receive the position and
    // transform changes it announces.
    setFlag(ItemSendsGeometryChanges, true);
    setId(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

IPathElement::~IPathElement()
{
    FigurePreview::forget(this);
    // The scene drops the item only after this destructor, where no change is reported any more.
    announceChange();
}

QRectF IPathElement::boundingRect() const
{
    // Grown by the whole width on each side: path bounds (0, 0, 10, 10) with width 3 give (-3, -3,
    // 16, 16).
    const double w = m_width;
    return path().boundingRect().adjusted(-w, -w, w, w);
}

QPainterPath IPathElement::shape() const
{
    QPainterPath box;
    // Hit testing uses the path's plain bounding box, without the width that boundingRect adds.
    box.addRect(path().boundingRect());
    return box;
}

void IPathElement::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    painter->setRenderHint(QPainter::Antialiasing);
    // Being dragged out, nothing is erased yet and the region holds the whole figure: clipping
    // to it would only slow every step of the drag.
    if (!m_beingDrawn || !m_erasedRegion.isEmpty())
        painter->setClipRegion(region().subtracted(m_erasedRegion), Qt::ReplaceClip);
    painter->drawPath(path());
}

int IPathElement::type() const
{
    return IElement::PathItem;
}

void IPathElement::copyItemParameters(IElement* target) const
{
    auto* copy = dynamic_cast<IPathElement*>(target);
    if (!copy)
        return;
    IAbstractPathElement::copyItemParameters(target);
    copy->setColor(color());
    copy->setFillColor(fillColor());
    copy->setOpacity(opacity());
    copy->setWidth(width());
    copy->setAlpha(alpha());
    copy->setPathType(pathType());
    copy->setPoints(points());
    copy->setErasedRegion(erasedRegion());
}

int IPathElement::pathType() const
{
    return m_pathType;
}

void IPathElement::setPathType(int type)
{
    m_pathType = type;
}

void IPathElement::setPen(const QPen& pen)
{
    m_pen = pen;
}

QPen IPathElement::pen() const
{
    return m_pen;
}

void IPathElement::setBrush(const QBrush& brush)
{
    m_brush = brush;
}

QBrush IPathElement::brush() const
{
    return m_brush;
}

void IPathElement::setColor(const QColor& color)
{
    m_color = color;
    announceChange();
}

QColor IPathElement::color() const
{
    return m_color;
}

void IPathElement::setFillColor(const QColor& color)
{
    m_fillColor = color;
    announceChange();
}

QColor IPathElement::fillColor() const
{
    return m_fillColor;
}

void IPathElement::setWidth(const int& width)
{
    if (width == m_width)
        return;
    // The width is part of the bounding rectangle, by which the scene finds the element.
    announceChange();
    // prepareGeometryChange must come before m_width changes, since boundingRect reads it.
    prepareGeometryChange();
    m_width = width;
    announceChange();
}

int IPathElement::width() const
{
    return m_width;
}

void IPathElement::setAlpha(const int& alpha)
{
    m_alpha = alpha;
    announceChange();
}

int IPathElement::alpha() const
{
    return m_alpha;
}

void IPathElement::appendPoint(const QPointF& point)
{
    // The point list is not read by painting or by the bounds here, so changing it announces
    // nothing.
    m_points.append(point);
}

void IPathElement::setPoints(const QVector<QPointF>& points)
{
    m_points = points;
}

QVector<QPointF> IPathElement::points() const
{
    return m_points;
}

bool IPathElement::addErasedRegion(const QRegion& region)
{
    // Erasures accumulate here; only setErasedRegion replaces the erased region.
    m_erasedRegion += region;
    // Only the part of the erasure within the element's bounds is announced, mapped from item to
    // scene coordinates; an erasure beside the element announces nothing.
    const QRectF touched = QRectF(region.boundingRect()) & boundingRect();
    if (!touched.isEmpty())
        announceChange(mapRectToScene(touched));
    const bool fullyErased = m_region.subtracted(m_erasedRegion).isEmpty();
    if (fullyErased)
        qDebug() << "delete path item";
    return fullyErased;
}

void IPathElement::setErasedRegion(const QRegion& region)
{
    m_erasedRegion = region;
    announceChange();
}

QRegion IPathElement::erasedRegion() const
{
    return m_erasedRegion;
}

void IPathElement::setRegion(const QRegion& region)
{
    m_region = region;
    announceChange();
}

QRegion IPathElement::region()
{
    if (!m_region.isEmpty())
        return m_region;
    const QRegion fallback = boundsRegion();
    // The element belongs to the GUI thread; a read from anywhere else must not write to it.
    if (onGuiThread())
        m_region = fallback;
    return fallback;
}

void IPathElement::setProperty(int key, const QVariant& value)
{
    IElement::setProperty(key, value);
}

QVariant IPathElement::property(int key)
{
    return IElement::property(key);
}

IElement* IPathElement::clone()
{
    auto* copy = new IPathElement(path(), nullptr);
    copyItemParameters(copy);
    return copy;
}

void IPathElement::setPath(const QPainterPath& path)
{
    announceChange();
    QGraphicsPathItem::setPath(path);
    announceChange();
}

void IPathElement::mapGeometry(const QTransform& transform)
{
    if (transform.isIdentity())
        return;
    for (QPointF& point : m_points)
        point = transform.map(point);
    if (!m_region.isEmpty())
        m_region = transform.map(m_region);
    if (!m_erasedRegion.isEmpty())
        m_erasedRegion = transform.map(m_erasedRegion);
    // The width scales by the square root of the area factor. Scaling by 2 on both axes gives
    // determinant 4 and stretch 2, so width 3 becomes 6. Scaling by 0.1 makes 0.3, which rounds to
    // 0 and is kept at 1. A width of 0 stays 0.
    const double stretch = std::sqrt(std::abs(transform.determinant()));
    if (m_width > 0 && !qFuzzyCompare(stretch, 1.0))
        setWidth(std::max(1, roundedAwayFromZero(m_width * stretch)));
    // Done after the width, so the before-and-after reports already count the new width in the
    // bounds.
    setPath(transform.map(path()));
}

QVariant IPathElement::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Leaving or entering a scene ends any preview the element had.
    if (change == ItemSceneChange)
        FigurePreview::forget(this);
    switch (change) {
    // Before: the area it leaves. After: the area it takes.
    case ItemSceneChange:
    case ItemParentChange:
    case ItemPositionChange:
    case ItemTransformChange:
    case ItemSceneHasChanged:
    case ItemParentHasChanged:
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemVisibleHasChanged:
    case ItemOpacityHasChanged:
    case ItemZValueHasChanged:
        announceChange();
        break;
    default:
        break;
    }
    return IAbstractPathElement::itemChange(change, value);
}

void IPathElement::setBeingDrawn(bool drawing)
{
    if (drawing == m_beingDrawn)
        return;
    // The layers drop or take the element.
    if (!drawing)
        FigurePreview::forget(this);
    m_beingDrawn = drawing;
    // Reported directly, since announceChange would send it to the preview while the element is
    // being drawn; this way the layers hear both the start and the end of a drag.
    announceAnnotationChange(this, sceneBoundingRect());
    update();
}

bool IPathElement::isBeingDrawn() const
{
    return m_beingDrawn;
}

void IPathElement::announceChange(const QRectF& sceneRect) const
{
    // No layer holds it: the view repaints it, through its preview where it has one.
    if (m_beingDrawn) {
        FigurePreview::refresh(this);
        return;
    }
    announceAnnotationChange(this, sceneRect);
}

void IPathElement::announceChange() const
{
    // Uses the bounds at the time of the call, so a caller that needs both areas reports before
    // and after the change.
    announceChange(sceneBoundingRect());
}

QRegion IPathElement::boundsRegion() const
{
    // Example: bounds (-2.5, 3.5, 10.4, 7.6) give the region (-3, 4, 10, 8).
    const QRectF bounds = boundingRect();
    return QRegion(roundedAwayFromZero(bounds.x()), roundedAwayFromZero(bounds.y()),
        roundedAwayFromZero(bounds.width()), roundedAwayFromZero(bounds.height()));
}
