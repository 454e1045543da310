/*
 * Each erase step sweeps a capsule from the last point to the current one and looks up the ink
 * elements on the current slide whose bounds meet it. Each segment of an unlocked, owned element
 * is either taken out whole, when it lies inside the capsule, or replaced by fragment polygons of
 * the part outside it. Segments taken out leave the scene but stay in m_removedSegments until
 * endErase tells the slide which elements changed and deletes them; fragments remain in their
 * owner. Press begins an erase, moves step it, and release or deactivate end it, while a circle
 * item shows the eraser.
 */
#include "board/IPointEraseMode.h"

#include "board/DrawingUtilities.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IInkElement.h"
#include "board/IPolygonInkElement.h"
#include "board/ISlide.h"

#include <QGraphicsEllipseItem>
#include <QPainterPath>

namespace {

// A high stacking value, so the circle is drawn over the slide's items.
constexpr double indicatorZ = 10001000;

// A segment to take out and the polygons left of it, in the segment's own coordinates; empty
// fragments means it was erased whole.
struct Cut
{
    IPolygonInkElement* segment;
    QList<QPolygonF> fragments;
};

} // namespace

IPointEraseMode::IPointEraseMode(QGraphicsView* view)
    : QObject(nullptr)
    , IMode(boardOf(view))
    , m_indicator(nullptr)
    , m_erasing(false)
{
}

IPointEraseMode::IPointEraseMode()
    : QObject(nullptr)
    , IMode(nullptr)
    , m_indicator(nullptr)
    , m_erasing(false)
{
}

IPointEraseMode::~IPointEraseMode()
{
    delete m_indicator;
    // Frees segments taken out during an erase that never reached endErase.
    qDeleteAll(m_removedSegments);
}

void IPointEraseMode::deactivate()
{
    // The release would reach the next tool: the circle would stay and the next erase would
    // start where this one stopped.
    if (m_erasing) {
        m_erasing = false;
        endErase();
        if (boardState())
            boardState()->setDrawing(false);
    }
    if (m_indicator)
        setIndicatorVisible(false);
    IMode::deactivate();
}

void IPointEraseMode::activate()
{
    IMode::activate();
    if (m_view)
        m_view->setCursorFromFile(QStringLiteral(":/cursors/cursors/eraser.png"));
}

void IPointEraseMode::press(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    // The circle is shown on every press, including another device's press during an erase.
    setIndicatorVisible(true);
    boardState()->setDrawing(true);
    // A second press while erasing does not restart the erase or move its last point.
    if (m_erasing)
        return;
    m_erasing = true;
    beginErase(scenePoint(event));
}

void IPointEraseMode::move(IDeviceEvent* event)
{
    if (!event || !m_view || !m_erasing)
        return;
    boardState()->setDrawing(true);
    eraseStep(scenePoint(event));
}

void IPointEraseMode::release(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    if (m_erasing) {
        m_erasing = false;
        endErase();
    }
    boardState()->setDrawing(false);
}

void IPointEraseMode::beginErase(const QPointF& scenePoint)
{
    // m_touchedElements is not cleared here; endErase clears it.
    m_addedFragments.clear();
    m_removedSegments.clear();
    m_lastPoint = scenePoint;
    const double width = eraserWidth();
    // The first cut is a zero-length capsule: a disc at the press point.
    eraseTo(scenePoint, width);
    updateIndicator(scenePoint, true, width);
}

void IPointEraseMode::eraseStep(const QPointF& scenePoint)
{
    const double width = eraserWidth();
    eraseTo(scenePoint, width);
    updateIndicator(scenePoint, false, width);
}

void IPointEraseMode::eraseTo(const QPointF& scenePoint, double width)
{
    const QLineF track(m_lastPoint, scenePoint);
    // The last point moves on before the slide check, so the next step starts here even when there
    // is no slide.
    m_lastPoint = scenePoint;
    ISlide* slide = currentSlide();
    if (!slide)
        return;
    // Example: a 20-pixel eraser at a view scale of 2 gives a capsule 10 scene units wide.
    const QPolygonF capsule = capsulePolygon(track, width / viewScale());
    QPainterPath eraser;
    eraser.addPolygon(capsule);
    eraser.closeSubpath();

    QList<Cut> cuts;
    const QRectF area = capsule.boundingRect();
    const QList<QGraphicsItem*> found
        = slide->items(area, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform());
    // The segments are gathered before any cut because cutting changes the elements' child lists.
    QList<IPolygonInkElement*> swept;
    for (QGraphicsItem* item : found) {
        if (item->type() != IElement::InkItem)
            continue;
        // The scene's search passes over the hidden segments: they are found through their element.
        const QList<QGraphicsItem*> children = item->childItems();
        // Children are taken last first.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if ((*it)->type() != IElement::PolygonInkItem || !(*it)->sceneBoundingRect().intersects(area))
                continue;
            if (auto* segment = dynamic_cast<IPolygonInkElement*>(*it))
                swept.append(segment);
        }
    }
    for (IPolygonInkElement* segment : qAsConst(swept)) {
        // Segments that belong to no stroke and locked ink are left alone.
        if (!segment->owner() || segment->owner()->isLocked())
            continue;
        const QTransform toScene = segment->sceneTransform();
        QPainterPath shape;
        // The polygon is mapped into scene coordinates so it can be compared with the eraser.
        shape.addPolygon(toScene.map(segment->polygon()));
        shape.closeSubpath();
        if (eraser.contains(shape)) {
            cuts.append(Cut { segment, {} });
        } else if (eraser.intersects(shape)) {
            // The remainder is simplified to merge overlapping subpaths and then mapped back
            // through the inverse scene transform.
            cuts.append(Cut { segment, shape.subtracted(eraser).simplified().toFillPolygons(toScene.inverted()) });
        }
    }

    for (const Cut& cut : qAsConst(cuts)) {
        IPolygonInkElement* segment = cut.segment;
        IInkElement* owner = segment->owner();
        for (const QPolygonF& piece : cut.fragments) {
            auto* fragment = new IPolygonInkElement(piece, segment->parentItem());
            // This also gives the fragment its own new proxy and the segment's transform.
            segment->copyItemParameters(fragment);
            // The piece is in the segment's own coordinates, which include its position.
            fragment->setPos(segment->pos());
            fragment->setZValue(segment->zValue());
            fragment->setOwner(owner);
            if (owner) {
                owner->addToGroup(fragment);
                owner->appendErasedFragment(fragment);
                touch(owner);
            }
            m_addedFragments.insert(fragment);
        }
        // The segment is deleted only in endErase, after the slide has been told.
        m_removedSegments.insert(segment);
        QTransform placed;
        bool keepPlace = false;
        if (owner) {
            // A fragment cut again is no fragment of the element any more.
            owner->forgetSegment(segment);
            // When the element has a parent, the segment's scene transform is saved before it
            // leaves the group and set again once it is out of the scene.
            if (owner->parentItem()) {
                placed = segment->sceneTransform();
                keepPlace = true;
            }
            owner->removeFromGroup(segment);
            touch(owner);
        }
        if (QGraphicsScene* shownIn = segment->scene())
            shownIn->removeItem(segment);
        if (keepPlace)
            segment->setTransform(placed);
    }
}

void IPointEraseMode::endErase()
{
    ISlide* slide = currentSlide();
    // The slide hears only when something was cut, an element was touched and a slide exists.
    if ((!m_removedSegments.isEmpty() || !m_addedFragments.isEmpty()) && !m_touchedElements.isEmpty() && slide)
        slide->notifyElementsErasered(m_touchedElements);
    // Nothing else holds the segments taken out.
    for (IPolygonInkElement* segment : qAsConst(m_removedSegments)) {
        // The owner was already told to forget the segment, so the link is cleared and the
        // destructor does not tell it again.
        segment->setOwner(nullptr);
        delete segment;
    }
    m_removedSegments.clear();
    m_addedFragments.clear();
    m_touchedElements.clear();
    if (slide)
        setIndicatorVisible(false);
}

void IPointEraseMode::setIndicatorVisible(bool visible)
{
    if (visible) {
        if (!m_indicator) {
            // The circle starts hidden with an empty rectangle until updateIndicator sizes it, and
            // it joins a slide only if one is current.
            m_indicator = new QGraphicsEllipseItem(QRectF());
            m_indicator->setVisible(false);
            m_indicator->setZValue(indicatorZ);
            if (ISlide* slide = currentSlide())
                slide->addItem(m_indicator);
        }
        m_indicator->setVisible(true);
        return;
    }
    if (!m_indicator)
        return;
    m_indicator->setVisible(false);
    if (QGraphicsScene* shownIn = m_indicator->scene())
        shownIn->removeItem(m_indicator);
    // It is destroyed on every hide, so the next press makes a new one on whatever slide is
    // current then.
    delete m_indicator;
    m_indicator = nullptr;
}

void IPointEraseMode::updateIndicator(const QPointF& scenePoint, bool show, double eraserWidth)
{
    if (!m_indicator)
        return;
    // The width is cut to whole pixels before scaling: 15.7 at a scale of 2 gives a circle 7.5
    // scene units across, centred on the point.
    const double d = static_cast<int>(eraserWidth) / viewScale();
    m_indicator->setRect(scenePoint.x() - d / 2, scenePoint.y() - d / 2, d, d);
    if (show)
        m_indicator->setVisible(true);
}

bool IPointEraseMode::isErasing() const
{
    return m_erasing;
}

QGraphicsEllipseItem* IPointEraseMode::indicator() const
{
    return m_indicator;
}

QPointF IPointEraseMode::scenePoint(const IDeviceEvent* event) const
{
    // The point is rounded to a whole view pixel before mapping.
    return m_view->mapToScene(event->point().toPoint());
}

double IPointEraseMode::eraserWidth()
{
    const IBoardState* state = boardState();
    return state ? state->pointEraserSize().width() : 0;
}

double IPointEraseMode::viewScale() const
{
    // Not m11: that is 0 or negative when the board is turned.
    return m_view ? m_view->scaleFactor() : 1.0;
}

void IPointEraseMode::touch(IElement* element)
{
    // Each element is listed once, in the order it was first touched.
    if (!m_touchedElements.contains(element))
        m_touchedElements.append(element);
}
