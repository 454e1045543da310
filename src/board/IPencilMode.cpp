/*
 * Draws ink separately for each device. A press opens a PencilStroke keyed by the device id. Each
 * move adds a capsule segment from the stroke's last point to the new point; the segment appears
 * at once in the current slide and is tied to the stroke's shared proxy. A release, or deactivate,
 * gathers the segments into a new IInkElement added to the slide. m_activeTouchIds decides which
 * moves count, while m_strokes holds the strokes still open; both use the device id as key.
 * Translucent segments are trimmed against the earlier overlapping pieces of their own stroke.
 */
#include "board/IPencilMode.h"

#include "board/DrawingUtilities.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IInkElement.h"
#include "board/IInkProxy.h"
#include "board/IPolygonInkElement.h"
#include "board/ISlide.h"
#include "board/PencilStroke.h"
#include "board/ViewPointConversions.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>

IPencilMode::IPencilMode(QGraphicsView* view)
    : IInkBaseMode(boardOf(view))
{
}

IPencilMode::~IPencilMode()
{
    // The loose segments belong to their scene.
    qDeleteAll(m_strokes);
}

void IPencilMode::press(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    IMode::press(event);
    const int id = event->deviceId();
    // Each id is listed at most once, and release removes every entry for it.
    if (!m_activeTouchIds.contains(id))
        m_activeTouchIds.append(id);
    boardState()->setDrawing(true);
    // Loose segments of an earlier stroke would be left as no element at all.
    if (m_strokes.contains(id))
        finishStroke(id);
    // m_strokes owns the stroke until finishStroke takes it out and deletes it, or the destructor
    // frees it.
    m_strokes.insert(id, new PencilStroke);
    const QPointF p = scenePoint(event);
    // beginStroke sets the last point to the press point, so the first segment is a zero-length
    // line: a round dot of the stroke width.
    beginStroke(p, id);
    addSegment(p, strokeWidth(), boardState()->inkColor(), id);
}

void IPencilMode::move(IDeviceEvent* event)
{
    // Moves from a device whose press this mode did not see, or that was cleared by deactivate,
    // are ignored.
    if (!event || !m_view || !m_activeTouchIds.contains(event->deviceId()))
        return;
    IMode::move(event);
    boardState()->setDrawing(true);
    if (m_strokes.contains(event->deviceId()))
        addSegment(scenePoint(event), strokeWidth(), boardState()->inkColor(), event->deviceId());
}

void IPencilMode::release(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    IMode::release(event);
    m_activeTouchIds.removeAll(event->deviceId());
    boardState()->setDrawing(false);
    if (m_strokes.contains(event->deviceId()))
        finishStroke(event->deviceId());
}

void IPencilMode::activate()
{
    IInkBaseMode::activate();
    if (!m_view)
        return;
    showTintedCursor(boardState()->inkColor(), true);
}

void IPencilMode::deactivate()
{
    // The release would reach the next tool, leaving the loose segments to nobody.
    const QList<int> drawing = m_strokes.keys();
    for (int id : drawing)
        finishStroke(id);
    // Drawing is cleared only when some stroke was actually ended.
    if (!drawing.isEmpty() && m_view)
        boardState()->setDrawing(false);
    m_activeTouchIds.clear();
    IInkBaseMode::deactivate();
}

void IPencilMode::beginStroke(const QPointF& scenePoint, int deviceId)
{
    // value() returns null for an id with no open stroke, so the call then does nothing.
    PencilStroke* stroke = m_strokes.value(deviceId);
    if (!stroke)
        return;
    stroke->lastPoint = scenePoint;
    stroke->segments.clear();
    stroke->bounds.clear();
}

void IPencilMode::addSegment(const QPointF& scenePoint, double width, const QColor& color, int deviceId)
{
    PencilStroke* stroke = m_strokes.value(deviceId);
    if (!stroke)
        return;
    // The cast relies on createSegment producing a polygon ink segment.
    auto* segment
        = static_cast<IPolygonInkElement*>(createSegment(QLineF(stroke->lastPoint, scenePoint), width, color));
    if (!segment->brush().isOpaque()) {
        // Translucent joints would be painted twice and show darker. Cutting the union of the
        // earlier pieces it overlaps at once takes one clipping instead of one per piece.
        const QRectF bounds = segment->boundingRect();
        QPainterPath earlier;
        earlier.setFillRule(Qt::WindingFill);
        // stroke->bounds runs parallel to stroke->segments, index for index, so the overlap test
        // uses cached rectangles.
        for (int i = 0; i < stroke->bounds.size(); ++i) {
            if (stroke->bounds.at(i).intersects(bounds))
                earlier.addPolygon(stroke->segments.at(i)->polygon());
        }
        if (!earlier.isEmpty()) {
            QPainterPath own;
            own.addPolygon(segment->polygon());
            // toFillPolygon merges what is left into one polygon; the segment changes only if the
            // cut actually removed something.
            const QPolygonF rest = own.subtracted(earlier).toFillPolygon();
            if (rest != segment->polygon())
                segment->setPolygon(rest);
        }
    }
    // Without a slide the segment is tracked but shown nowhere; finishStroke then deletes it.
    if (ISlide* slide = currentSlide())
        slide->addItem(segment);
    // The proxy is made on the first segment, and every later segment of the stroke joins the same
    // one.
    if (!stroke->proxy)
        stroke->proxy = new IInkProxy;
    segment->attachToProxy(stroke->proxy);
    stroke->segments.append(segment);
    stroke->bounds.append(segment->boundingRect());
    stroke->lastPoint = scenePoint;
    // A colour change during a stroke retints only the view's cursor; store is false, so the
    // mode's recorded cursor stays.
    if (color != m_cursorColor && m_view)
        showTintedCursor(color, false);
}

double IPencilMode::strokeWidth()
{
    // Example: a thickness of 6 at a view scale of 2 gives 3 scene units, which shows as 6 pixels.
    // Without a board state the width is 0.
    const double thickness = boardState() ? boardState()->inkThickness() : 0;
    // The view's scale, not its m11: m11 is 0 or negative on a quarter or half turn.
    return m_view ? thickness / m_view->scaleFactor() : thickness;
}

QColor IPencilMode::cursorColor() const
{
    return m_cursorColor;
}

QPointF IPencilMode::scenePoint(const IDeviceEvent* event) const
{
    return viewPointToScene(m_view, event->point());
}

void IPencilMode::showTintedCursor(const QColor& color, bool store)
{
    m_cursorColor = color;
    const QImage picture(QStringLiteral(":/cursors/cursors/pencil_red.png"));
    const QCursor pencil(QPixmap::fromImage(recolorImage(picture, Qt::red, color, 40)), 4, 16);
    // Only activate passes store as true, recording the tinted cursor as the mode's own; the
    // view's cursor is set either way.
    if (store)
        setCursor(pencil);
    m_view->setViewCursor(pencil);
}

void IPencilMode::finishStroke(int deviceId)
{
    // take() removes the stroke before any work, so a second call for the same id finds nothing.
    PencilStroke* stroke = m_strokes.take(deviceId);
    if (!stroke)
        return;
    // addSegment creates the proxy before it adds any segment, so a stroke without a proxy has no
    // segments.
    const QList<IPolygonInkElement*> segments = stroke->proxy ? stroke->proxy->segments() : stroke->segments;
    ISlide* slide = currentSlide();
    // Without a slide the segments are freed and no element is made.
    if (!slide) {
        qDeleteAll(segments);
        delete stroke;
        return;
    }
    auto* element = new IInkElement(nullptr);
    element->setThickness(strokeWidth());
    for (IPolygonInkElement* segment : segments) {
        if (QGraphicsScene* shownIn = segment->scene())
            shownIn->removeItem(segment);
        // The owner link lets a segment that is destroyed later tell the element to forget it.
        segment->setOwner(element);
        element->addToGroup(segment);
    }
    element->setKind(0);
    slide->addElement(element, false);
    delete stroke;
}
