/*
 * Turns device strokes into pencil elements. m_strokes holds one scene-point polygon per device
 * ID: a press opens it, moves append to it and feed the preview, and a release takes it, adds the
 * final point and builds a new element on the current slide. The mode owns the preview and deletes
 * it.
 */
#include "board/paths/IPencilPathMode.h"

#include "board/DrawingUtilities.h"
#include "board/IBoard.h"
#include "board/IBoardException.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/ISlide.h"
#include "board/ViewPointConversions.h"
#include "board/paths/IPathRenderWidget.h"
#include "board/paths/IPencilPathElement.h"

#include <QImage>
#include <QPixmap>

IPencilPathMode::IPencilPathMode(QGraphicsView* view)
    : IInkBaseMode(boardOf(view))
    , m_preview(new IPathRenderWidget(view, nullptr))
{
    // Hidden from the start, so the preview sits in no scene until a stroke begins.
    m_preview->setVisible(false);
}

IPencilPathMode::~IPencilPathMode()
{
    delete m_preview;
}

void IPencilPathMode::press(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    IMode::press(event);
    boardState()->setDrawing(true);
    const QPointF p = viewPointToScene(m_view, event->point());
    if (m_strokes.contains(event->deviceId()))
        return;
    m_strokes.insert(event->deviceId(), QPolygonF(QVector<QPointF> { p }));
    m_preview->setVisible(true);
    m_preview->begin(event);
}

void IPencilPathMode::move(IDeviceEvent* event)
{
    if (!event || !m_view || !m_strokes.contains(event->deviceId()))
        return;
    IMode::move(event);
    boardState()->setDrawing(true);
    m_strokes[event->deviceId()].append(viewPointToScene(m_view, event->point()));
    m_preview->lineTo(event);
}

void IPencilPathMode::release(IDeviceEvent* event)
{
    if (!event || !m_view || !m_strokes.contains(event->deviceId()))
        return;
    IMode::release(event);
    // Taken before anything can fail, so the device is never left drawing.
    QPolygonF stroke = m_strokes.take(event->deviceId());
    // A press and release with no moves leaves two points, which buildPath turns into a dot.
    stroke.append(viewPointToScene(m_view, event->point()));
    m_preview->end(event);
    // Hiding blanks the preview image but keeps its touched area for the next line.
    m_preview->setVisible(false);
    IPencilPathElement* element = createElement();
    element->setRegion(m_preview->dirtyRegion());
    element->buildPath(stroke);
}

void IPencilPathMode::activate()
{
    IInkBaseMode::activate();
    if (!m_view)
        return;
    const QImage picture(QStringLiteral(":/cursors/cursors/pencil_red.png"));
    const QImage tinted = recolorImage(picture, Qt::red, boardState()->inkColor(), 40);
    // The pointer acts at pixel (4,16) of the picture.
    const QCursor pencil(QPixmap::fromImage(tinted), 4, 16);
    setCursor(pencil);
    m_view->setViewCursor(pencil);
}

void IPencilPathMode::deactivate()
{
    IInkBaseMode::deactivate();
}

IPencilPathElement* IPencilPathMode::createElement()
{
    ISlide* slide = currentSlide();
    // Thrown after release has already taken the stroke, so the device is no longer drawing.
    if (!slide)
        throw IBoardException(QStringLiteral("no current slide"));
    const IBoardState* state = boardState();
    auto* element = new IPencilPathElement(nullptr);
    element->setVisible(true);
    element->setAlpha(state->inkOpacity());
    element->setColor(state->inkColor());
    // The thickness is truncated: 3.7 becomes 3.
    element->setWidth(static_cast<int>(state->inkThickness()));
    slide->addElement(element, false);
    return element;
}

IPathRenderWidget* IPencilPathMode::preview() const
{
    return m_preview;
}
