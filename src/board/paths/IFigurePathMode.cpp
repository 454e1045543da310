/*
 * Turns a press, its moves and its release into one figure element on the current slide. The press
 * creates the element for the figure type, places it on the slide marked as being drawn and shows
 * its preview. Each move sets its end point. The release clears the mode's state, drops a
 * zero-length line and finishes shapes before marking the element drawn. Between calls the element
 * is reached only through currentElement, which forgets it once its slide no longer contains it.
 */
#include "board/paths/IFigurePathMode.h"

#include "board/FigurePreview.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/ISlide.h"
#include "board/ViewPointConversions.h"
#include "board/figures/FigureCursors.h"
#include "board/figures/IFigureMode.h"
#include "board/paths/ICirclePathElement.h"
#include "board/paths/IEllipsePathElement.h"
#include "board/paths/IIsoscelesTrianglePathElement.h"
#include "board/paths/ILinePathElement.h"
#include "board/paths/IRectanglePathElement.h"
#include "board/paths/IShapePathElement.h"
#include "board/paths/PathFigureLook.h"

#include <cmath>

namespace {

// Figure type numbers matched against m_figureType; presses for any other number draw nothing.
enum FigureType : int {
    Line = 1,
    Circle = 13,
    Ellipse = 14,
    Rectangle = 15,
    IsoscelesTriangle = 18,
};

} // namespace

IFigurePathMode::IFigurePathMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_pressed(false)
    , m_currentElement(nullptr)
    , m_slide(nullptr)
    , m_figureType(0)
{
}

void IFigurePathMode::press(IDeviceEvent* event)
{
    if (!event || !m_view || m_pressed)
        return;
    IMode::press(event);
    // Set before the type and slide checks, so a press that draws nothing still pairs with its
    // release and blocks further presses until then.
    m_pressed = true;
    if (!isDrawnType(m_figureType))
        return;
    ISlide* slide = currentSlide();
    if (!slide)
        return;
    boardState()->setDrawing(true);
    const QPointF p = scenePoint(event);
    IPathElement* element = createElement();
    if (auto* line = dynamic_cast<ILinePathElement*>(element))
        line->setPoints(p, p);
    else
        static_cast<IShapePathElement*>(element)->buildPath(p, p);
    // Marked as being drawn before it joins the slide, so the changes reported while it is added
    // go to the preview rather than to the layers.
    element->setBeingDrawn(true);
    m_currentElement = element;
    m_slide = slide;
    slide->addElement(element, true);
    element->setVisible(true);
    // Shown only after addElement, because IPathElement::itemChange forgets the preview whenever
    // the element's scene changes.
    FigurePreview::show(element);
}

void IFigurePathMode::move(IDeviceEvent* event)
{
    if (!event || !m_pressed)
        return;
    IMode::move(event);
    // Null when the slide has dropped the element since the press, or when the press created none.
    IPathElement* element = currentElement();
    if (!element)
        return;
    const QPointF p = scenePoint(event);
    if (auto* line = dynamic_cast<ILinePathElement*>(element))
        line->setEndPoint(p);
    else
        static_cast<IShapePathElement*>(element)->setEndPoint(p);
}

void IFigurePathMode::release(IDeviceEvent* event)
{
    if (!event || !m_pressed)
        return;
    IMode::release(event);
    m_pressed = false;
    IPathElement* element = currentElement();
    ISlide* slide = m_slide;
    // Cleared before any early return, so the next press starts fresh whatever happens below.
    m_currentElement = nullptr;
    m_slide = nullptr;
    if (IBoardState* state = boardState())
        state->setDrawing(false);
    if (!element)
        return;

    // slide is set here: currentElement returns an element only while m_slide holds it.
    if (auto* line = dynamic_cast<ILinePathElement*>(element)) {
        const QPointF start = line->startPoint();
        const QPointF end = line->endPoint();
        if (std::abs(start.x() - end.x()) <= 1e-12 && std::abs(start.y() - end.y()) <= 1e-12) {
            slide->removeElement(line, false);
            // Nothing else holds a line the release took off its slide.
            if (!slide->containsElement(line))
                delete line;
            return;
        }
    } else if (auto* shape = dynamic_cast<IShapePathElement*>(element)) {
        // The triangle keeps its rect as dragged; only these three types are normalised.
        const int type = shape->pathType();
        if (type == IPathElement::CirclePath || type == IPathElement::EllipsePath
            || type == IPathElement::RectanglePath)
            shape->setRect(normalizedRect(shape->rect()));
        shape->finishRegion();
        if (type == IPathElement::CirclePath)
            clipToPicture(shape);
    }
    // Done last, so the clipping still reports through the preview and the layers take the element
    // only once it is complete.
    element->setBeingDrawn(false);
}

void IFigurePathMode::activate()
{
    IMode::activate();
    const QString cursor = figureCursorFile(m_figureType);
    if (m_view && !cursor.isEmpty())
        m_view->setCursorFromFile(cursor);
}

void IFigurePathMode::deactivate()
{
    IMode::deactivate();
}

void IFigurePathMode::setFigureType(int type)
{
    m_figureType = type;
}

int IFigurePathMode::figureType() const
{
    return m_figureType;
}

IPathElement* IFigurePathMode::currentElement()
{
    if (m_currentElement && (!m_slide || !m_slide->containsElement(m_currentElement))) {
        m_currentElement = nullptr;
        m_slide = nullptr;
    }
    return m_currentElement;
}

IPathElement* IFigurePathMode::createElement()
{
    IPathElement* element = nullptr;
    switch (m_figureType) {
    case Circle:
        element = new ICirclePathElement(nullptr);
        break;
    case Ellipse:
        element = new IEllipsePathElement(nullptr);
        break;
    case Rectangle:
        element = new IRectanglePathElement(nullptr);
        break;
    case IsoscelesTriangle:
        element = new IIsoscelesTrianglePathElement(nullptr);
        break;
    default:
        element = new ILinePathElement(nullptr);
        break;
    }
    if (const IBoardState* state = boardState()) {
        element->setColor(state->inkColor());
        element->setAlpha(state->inkOpacity());
        // The ink thickness is truncated to whole pixels.
        element->setWidth(static_cast<int>(state->inkThickness()));
        element->setFillColor(state->inkColor());
    }
    // A photo paints with the stored pen and brush, also of a figure never shown.
    if (dynamic_cast<ILinePathElement*>(element))
        applySolidFill(element);
    else
        applyOutlineAndFill(element);
    return element;
}

QRectF IFigurePathMode::normalizedRect(const QRectF& rect)
{
    return IFigureMode::normalizedRect(rect);
}

QPointF IFigurePathMode::scenePoint(IDeviceEvent* event) const
{
    return viewPointToSceneRounded(m_view, event->point());
}

bool IFigurePathMode::isDrawnType(int type)
{
    return type == Line || type == Circle || type == Ellipse || type == Rectangle || type == IsoscelesTriangle;
}

void IFigurePathMode::clipToPicture(IPathElement* circle)
{
    auto* shape = static_cast<IShapePathElement*>(circle);
    const double w = circle->width();
    // The circle's rect, grown by its width on every side and cut to the picture. Rect (90, 90,
    // 20, 20) with width 4 and picture (0, 0, 100, 100) gives (86, 86, 14, 14); with no overlap it
    // is empty and the whole region is erased.
    const QRectF grown = shape->rect().normalized().adjusted(-w, -w, w, w) & m_view->backgroundRect();
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    const QRegion inside(round(grown.x()), round(grown.y()), round(grown.width()), round(grown.height()));
    const QRegion outside = circle->region().subtracted(inside);
    if (outside.isEmpty())
        return;
    circle->addErasedRegion(outside);
    circle->update();
}
