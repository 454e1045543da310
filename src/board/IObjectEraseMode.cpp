/*
 * Erases whole elements with a dotted lasso or with a tap. press shows a path item on the current
 * slide and move extends it. On release the lasso is either closed and used to take every unlocked
 * element it touches, or, when the pointer ended where it started, the unlocked elements under the
 * point are taken. The lasso is then destroyed and the elements are removed and deleted. The
 * pressing flag gates move and release, and the lasso's scene is watched so that a lasso deleted
 * with its scene is not deleted again.
 */
#include "board/IObjectEraseMode.h"

#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IElement.h"
#include "board/IElementFrame.h"
#include "board/IPolygonInkElement.h"
#include "board/ISceneElementFrame.h"
#include "board/ISlide.h"

#include <QBrush>
#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QPen>
#include <QSet>

#include <cmath>

namespace {

// Width on screen in pixels; createLasso divides it by the view's scale.
const double lassoWidth = 3.5;
// A high z value, so the lasso is drawn above items with lower z on the slide.
const double lassoZ = 11111111;

bool differ(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) > 1e-12 || std::abs(a.y() - b.y()) > 1e-12;
}

bool hasAncestorIn(const QGraphicsItem* item, const QSet<QGraphicsItem*>& items)
{
    // Walks every ancestor, not just the parent, so a grandchild of a doomed item also counts.
    for (QGraphicsItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (items.contains(parent))
            return true;
    }
    return false;
}

} // namespace

IObjectEraseMode::IObjectEraseMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_pressing(false)
    , m_lassoItem(nullptr)
    , m_lassoPath(nullptr)
    , m_lassoShown(false)
{
}

IObjectEraseMode::~IObjectEraseMode()
{
    destroyLasso();
}

void IObjectEraseMode::press(IDeviceEvent* event)
{
    if (!event || !m_view || !currentSlide())
        return;
    // Marks the board as drawing for the whole stroke; release and deactivate clear the mark.
    boardState()->setDrawing(true);
    m_pressing = true;
    if (!m_lassoItem)
        createLasso();
    m_lassoItem->show();
    // View coordinates are kept so release can tell a tap from a lasso.
    m_pressViewPoint = event->point();
    m_lastViewPoint = event->point();
    startLasso(scenePoint(event));
}

void IObjectEraseMode::move(IDeviceEvent* event)
{
    if (!event || !m_pressing)
        return;
    boardState()->setDrawing(true);
    extendLasso(scenePoint(event));
    m_lastViewPoint = event->point();
}

void IObjectEraseMode::release(IDeviceEvent* event)
{
    if (!event || !m_pressing)
        return;
    m_pressing = false;
    boardState()->setDrawing(false);
    m_lastViewPoint = event->point();
    const QPointF point = scenePoint(event);
    ISlide* slide = currentSlide();
    QList<IElement*> elements;
    // For example, a press and release at view point (10, 10) is a tap, while a release at (40,
    // 10) closes a lasso.
    if (slide && differ(m_pressViewPoint, m_lastViewPoint)) {
        closeLasso(point);
        const QPainterPath& lasso = *m_lassoPath;
        // Bounding rectangles pick candidates cheaply, topmost first; touches then tests each
        // candidate against the lasso itself.
        elements
            = elementsToRemove(slide->items(lasso.boundingRect(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder),
                [&lasso](QGraphicsItem* item) { return touches(item, lasso); });
    } else if (slide) {
        // A tap takes every element whose shape holds the point, with no further test.
        elements = elementsToRemove(
            slide->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder), [](QGraphicsItem*) { return true; });
    }
    destroyLasso();
    removeAndFree(elements);
}

void IObjectEraseMode::activate()
{
    IMode::activate();
    if (m_view)
        m_view->setCursorFromFile(QStringLiteral(":/cursors/cursors/eraser.png"));
}

void IObjectEraseMode::deactivate()
{
    // A lasso under way would otherwise stay on the board and take effect on a release long
    // after; leaving the tool drops it without removing anything.
    if (m_pressing) {
        m_pressing = false;
        if (m_view)
            boardState()->setDrawing(false);
    }
    destroyLasso();
    IMode::deactivate();
}

bool IObjectEraseMode::isPressing() const
{
    return m_pressing;
}

QGraphicsPathItem* IObjectEraseMode::lassoItem() const
{
    return m_lassoItem;
}

QPointF IObjectEraseMode::scenePoint(const IDeviceEvent* event) const
{
    // QPointF::toPoint rounds to whole pixels, so 10.6 becomes 11 before mapping.
    return m_view->mapToScene(event->point().toPoint());
}

void IObjectEraseMode::createLasso()
{
    m_lassoPath = new QPainterPath;
    m_lassoItem = new QGraphicsPathItem(*m_lassoPath);
    // The view's scale, not its m11: the board turns by quarter turns, where m11 is 0 or negative.
    const double width = m_view ? lassoWidth / m_view->scaleFactor() : lassoWidth;
    // The width keeps the lasso 3.5 pixels wide on screen: at scale 2 the pen is 1.75 scene units
    // wide.
    m_lassoItem->setPen(QPen(QBrush(QColor(255, 0, 0, 255)), width, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    m_lassoItem->setBrush(Qt::NoBrush);
    m_lassoItem->hide();
    m_lassoItem->setZValue(lassoZ);
    // Without a slide the item stays outside any scene and m_lassoShown stays false, so
    // destroyLasso deletes it directly.
    if (ISlide* slide = currentSlide()) {
        slide->addItem(m_lassoItem);
        m_lassoScene = slide;
        m_lassoShown = true;
    }
}

void IObjectEraseMode::startLasso(const QPointF& point)
{
    m_lassoPath->moveTo(point);
    m_lassoPath->lineTo(point);
    m_lassoItem->setPath(*m_lassoPath);
}

void IObjectEraseMode::extendLasso(const QPointF& point)
{
    m_lassoPath->lineTo(point);
    m_lassoItem->setPath(*m_lassoPath);
}

void IObjectEraseMode::closeLasso(const QPointF& point)
{
    m_lassoPath->lineTo(point);
    // Closing joins the last point to the first, so the lasso encloses an area for the
    // intersection tests.
    m_lassoPath->closeSubpath();
}

void IObjectEraseMode::destroyLasso()
{
    // A scene deleted while it showed the lasso has deleted the lasso too.
    const bool diedWithScene = m_lassoShown && m_lassoScene.isNull();
    if (m_lassoItem && !diedWithScene) {
        m_lassoItem->hide();
        if (QGraphicsScene* scene = m_lassoItem->scene())
            scene->removeItem(m_lassoItem);
        delete m_lassoItem;
    }
    // State is reset on every path and the path is always freed, so the next press starts afresh.
    m_lassoItem = nullptr;
    m_lassoShown = false;
    m_lassoScene.clear();
    delete m_lassoPath;
    m_lassoPath = nullptr;
}

bool IObjectEraseMode::touches(QGraphicsItem* item, const QPainterPath& lasso)
{
    // A segment's shape is its bounding rectangle: one rectangle test against the lasso instead
    // of intersecting two paths, thousands of times over a board of long strokes.
    const QTransform toScene = item->sceneTransform();
    // The shortcut needs a transform of at most a translation, where moving the local rectangle by
    // dx, dy gives its scene rectangle: a segment rectangle (0, 0, 10, 4) under translation (100,
    // 50) is tested as (100, 50, 10, 4).
    if (toScene.type() <= QTransform::TxTranslate && dynamic_cast<IPolygonInkElement*>(item))
        return lasso.intersects(item->boundingRect().translated(toScene.dx(), toScene.dy()));
    // An ink stroke's segments are hidden from the scene's search: the stroke is tested through
    // them, each by its rectangle, as when the search found them.
    if (item->type() == IElement::InkItem) {
        const QRectF area = lasso.boundingRect();
        const QList<QGraphicsItem*> children = item->childItems();
        for (QGraphicsItem* child : children) {
            // The cheap check against the lasso's bounds comes before the exact one.
            if (child->type() == IElement::PolygonInkItem && child->sceneBoundingRect().intersects(area)
                && touches(child, lasso))
                return true;
        }
        return false;
    }
    // Other items, and segments that are rotated or scaled, map the lasso into item coordinates
    // and test it against their shape.
    return item->collidesWithPath(item->mapFromScene(lasso), Qt::IntersectsItemShape);
}

QList<IElement*> IObjectEraseMode::elementsToRemove(
    const QList<QGraphicsItem*>& items, const std::function<bool(QGraphicsItem*)>& hit) const
{
    QList<IElement*> elements;
    QSet<QGraphicsItem*> seen;
    for (QGraphicsItem* item : items) {
        QGraphicsItem* candidate = nullptr;
        // A board element stands for itself unless it has the ReservedItem12 type or the view
        // reserves it; a segment stands for its parent stroke.
        if (IBoard::isBoardElement(item) && item->type() != IElement::ReservedItem12) {
            if (!m_view->isReservedItem(item))
                candidate = item;
        } else if (item->type() == IElement::PolygonInkItem) {
            candidate = item->parentItem();
        }
        // A stroke found through one segment needs no test of its others.
        if (!candidate || seen.contains(candidate) || !hit(item))
            continue;
        // Only a hit marks the candidate as seen, so a stroke whose first segment misses can still
        // be taken through another segment.
        seen.insert(candidate);
        auto* element = dynamic_cast<IElement*>(candidate);
        // Locked elements are found but never erased.
        if (element && !element->isLocked())
            elements.append(element);
    }
    return elements;
}

void IObjectEraseMode::removeAndFree(const QList<IElement*>& elements)
{
    ISlide* slide = currentSlide();
    if (elements.isEmpty() || !slide)
        return;
    QSet<QGraphicsItem*> items;
    for (IElement* element : elements)
        items.insert(dynamic_cast<QGraphicsItem*>(element));

    // A frame must let go of what is about to be destroyed.
    IElementFrame* frame = m_view->elementFrame();
    // One held item is enough to hide and ungroup the whole frame.
    for (QGraphicsItem* held : frame->items()) {
        if (items.contains(held)) {
            frame->setFrameVisible(false);
            frame->setItemsGrouped(false);
            break;
        }
    }
    ISceneElementFrame* textFrame = slide->sceneElementFrame();
    if (textFrame && items.contains(textFrame->item())) {
        textFrame->setFrameVisible(false);
        textFrame->setItemsGrouped(false);
        textFrame->leaveTextEditor();
    }

    for (IElement* element : elements)
        slide->removeElement(element, false);
    // A child goes with its parent.
    QList<QGraphicsItem*> roots;
    for (QGraphicsItem* item : qAsConst(items)) {
        if (!hasAncestorIn(item, items))
            roots.append(item);
    }
    // Deleting a graphics item deletes its children, so deleting a descendant of another doomed
    // item as well would delete it twice.
    qDeleteAll(roots);
}
