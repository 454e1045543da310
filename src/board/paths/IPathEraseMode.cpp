/*
 * Drives the eraser from device events. A press starts a stroke, each move extends it and a
 * release ends it and destroys the eraser circle. Each step sweeps a round-ended band from the
 * previous point to the new one and adds it to the erased region of every unlocked path element
 * whose bounding rectangle it meets; an element left wholly erased is removed and deleted.
 * m_stroking and m_lastPoint carry the stroke across calls, so only one stroke runs at a time.
 */
#include "board/paths/IPathEraseMode.h"

#include "board/DrawingUtilities.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IElement.h"
#include "board/ISlide.h"
#include "board/paths/IPathElement.h"

#include <QDebug>
#include <QGraphicsEllipseItem>
#include <QPolygon>
#include <QRegion>

IPathEraseMode::IPathEraseMode(QGraphicsView* view)
    : QObject(nullptr)
    , IMode(boardOf(view))
    , m_eraserCircle(nullptr)
    , m_stroking(false)
{
}

IPathEraseMode::IPathEraseMode()
    : QObject(nullptr)
    , IMode(nullptr)
    , m_eraserCircle(nullptr)
    , m_stroking(false)
{
}

void IPathEraseMode::deactivate()
{
    IMode::deactivate();
}

void IPathEraseMode::activate()
{
    IMode::activate();
    if (m_view)
        m_view->setCursorFromFile(QStringLiteral(":/cursors/cursors/eraser.png"));
}

void IPathEraseMode::press(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    IMode::press(event);
    showEraserCircle(true);
    boardState()->setDrawing(true);
    const QPointF p = scenePoint(event);
    // The circle is shown and drawing flagged on every press, but a press during a running stroke
    // does not restart it, so m_lastPoint keeps that stroke's position.
    if (m_stroking)
        return;
    m_stroking = true;
    beginErase(p);
}

void IPathEraseMode::move(IDeviceEvent* event)
{
    // A move with no running stroke is dropped, so no band is ever swept from a stale last point.
    if (!event || !m_view || !m_stroking)
        return;
    IMode::move(event);
    boardState()->setDrawing(true);
    eraseTo(scenePoint(event));
}

void IPathEraseMode::release(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    IMode::release(event);
    if (m_stroking) {
        m_stroking = false;
        endErase();
    }
    boardState()->setDrawing(false);
}

void IPathEraseMode::showEraser()
{
    showEraserCircle(true);
}

void IPathEraseMode::showEraserCircle(bool show)
{
    // The circle is made lazily; with no current slide it exists but belongs to no scene.
    if (!m_eraserCircle) {
        m_eraserCircle = new QGraphicsEllipseItem(QRectF());
        m_eraserCircle->setVisible(false);
        m_eraserCircle->setZValue(10001000);
        if (ISlide* slide = currentSlide())
            slide->addItem(m_eraserCircle);
    }
    if (show) {
        m_eraserCircle->setVisible(true);
        return;
    }
    m_eraserCircle->setVisible(false);
    // Hiding destroys the circle, so the next show makes a fresh one on whichever slide is then
    // current.
    if (QGraphicsScene* shownIn = m_eraserCircle->scene())
        shownIn->removeItem(m_eraserCircle);
    delete m_eraserCircle;
    m_eraserCircle = nullptr;
}

void IPathEraseMode::placeEraserCircle(QPointF centre, bool show, int width)
{
    // View pixels become scene units: width 40 at scale 2 gives a 20-unit circle.
    const double d = m_view ? width / viewScale() : width;
    if (!m_eraserCircle)
        return;
    // Centre (100,100) with d 20 gives the rectangle (90,90,20,20).
    m_eraserCircle->setRect(centre.x() - d / 2, centre.y() - d / 2, d, d);
    if (show)
        m_eraserCircle->setVisible(true);
}

void IPathEraseMode::beginErase(QPointF point)
{
    m_lastPoint = point;
    const double w = eraserWidth();
    // m_lastPoint was just set to the point, so this first step sweeps a zero-length band, a round
    // dot of the eraser width.
    eraseStep(point, w);
    placeEraserCircle(point, true, static_cast<int>(w));
}

void IPathEraseMode::eraseTo(QPointF point)
{
    const double w = eraserWidth();
    eraseStep(point, w);
    placeEraserCircle(point, false, static_cast<int>(w));
}

void IPathEraseMode::eraseStep(QPointF point, double width)
{
    const QLineF segment(m_lastPoint, point);
    // Updated before the slide check, so a step with no slide still moves the band's start.
    m_lastPoint = point;
    ISlide* slide = currentSlide();
    if (!slide)
        return;
    const QPolygonF track = capsulePolygon(segment, m_view ? width / viewScale() : width);
    // Candidates come from bounding rectangles only, top-most first; the erased region then
    // decides what vanishes.
    const QList<QGraphicsItem*> touched
        = slide->items(track.boundingRect(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform());
    QRegion swept;
    for (QGraphicsItem* item : touched) {
        if (item->type() == IElement::TextItem) {
            qDebug() << "erase ZW_RichText...";
            continue;
        }
        if (item->type() != IElement::PathItem)
            continue;
        auto* element = dynamic_cast<IPathElement*>(item);
        // A locked element stays as it is: rubbing it out would leave an invisible element on
        // the slide, announced as removed on every later touch.
        if (!element || element->isLocked())
            continue;
        // Built once per step and only when some path element is touched; the polygon is rounded
        // to integer points.
        if (swept.isEmpty())
            swept = QRegion(track.toPolygon(), Qt::OddEvenFill);
        element->appendPoint(point);
        // The element leaves the slide before it is deleted.
        if (element->addErasedRegion(swept)) {
            slide->removeElement(element, false);
            delete element;
        }
    }
}

void IPathEraseMode::endErase()
{
    // The circle is destroyed only while a slide is current.
    if (currentSlide())
        showEraserCircle(false);
}

void IPathEraseMode::setLastPoint(QPointF point)
{
    m_lastPoint = point;
}

QPointF IPathEraseMode::scenePoint(const IDeviceEvent* event) const
{
    // The device point is rounded to whole view pixels before mapping.
    return m_view->mapToScene(event->point().toPoint());
}

double IPathEraseMode::eraserWidth()
{
    const IBoardState* state = boardState();
    // Without a board state the width is 0.
    return state ? state->pointEraserSize().width() : 0;
}

double IPathEraseMode::viewScale() const
{
    return m_view ? m_view->scaleFactor() : 1.0;
}
