/*
 * Runs the figure tool. A press creates a figure of the chosen type, styles it from the board
 * state, puts it on the current slide marked as being drawn, and shows its preview. Each move
 * reshapes the figure from the press point to the pointer. The release hands the figure to the
 * annotation layer, turns negative extents positive by normalizing or mirroring, and removes the
 * figure if it is an empty line or was never moved. m_pressed keeps the press, move, release
 * order. m_currentElement and m_slide are dropped once the slide no longer holds the figure.
 */
#include "board/figures/IFigureMode.h"

#include "board/FigurePreview.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/ISlide.h"
#include "board/ViewPointConversions.h"
#include "board/figures/FigureCursors.h"
#include "board/figures/IBallFigureElement.h"
#include "board/figures/ICircleFigureElement.h"
#include "board/figures/IConeFigureElement.h"
#include "board/figures/ICubeFigureElement.h"
#include "board/figures/ICylinderFigureElement.h"
#include "board/figures/IDihedralFigureElement.h"
#include "board/figures/IEllipseFigureElement.h"
#include "board/figures/IHemisphereFigureElement.h"
#include "board/figures/IIsoscelesTriangleFigureElement.h"
#include "board/figures/ILineFigureElement.h"
#include "board/figures/IParallelQuadrilateralFigureElement.h"
#include "board/figures/IRectangleFigureElement.h"
#include "board/figures/IStarFigureElement.h"
#include "board/figures/ITriangularPyramidFigureElement.h"
#include "board/figures/IVerticsPolygonFigureElement.h"
#include "board/figures/IWaveLineFigureElement.h"

#include <cmath>

namespace {

// Relies on the enum numbering: the line kinds are 1 through 10, so Circle (13) and every later
// type fall outside.
bool isLineType(int type)
{
    return type >= IFigureElement::Line && type <= IFigureElement::StartDotLine;
}

bool isPolygonType(int type)
{
    // Triangle (19) through Octagon (22), the regular polygons whose corner count comes from
    // m_vertexCount.
    return type >= IFigureElement::Triangle && type <= IFigureElement::Octagon;
}

// Figures whose geometry follows the rectangle from the press point to the pointer.
bool isRectType(int type)
{
    // Ellipse is left out on purpose because its size follows the radii, and resizeFigure and
    // finishFigure handle it separately.
    switch (type) {
    case IFigureElement::Circle:
    case IFigureElement::Rectangle:
    case IFigureElement::Parallelogram:
    case IFigureElement::IsoscelesTriangle:
    case IFigureElement::Star:
    case IFigureElement::Cube:
    case IFigureElement::Cone:
    case IFigureElement::Cylinder:
    case IFigureElement::Dihedral:
    case IFigureElement::Hemisphere:
    case IFigureElement::TriangularPyramid:
    case IFigureElement::Ball:
        return true;
    default:
        return false;
    }
}

bool fuzzyEqual(double a, double b)
{
    // A relative comparison: the gap must be at most a trillionth of the smaller magnitude. If
    // either value is 0, only an exact match counts, so 0 and 1e-20 differ.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool fuzzyEqual(const QRectF& a, const QRectF& b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y()) && fuzzyEqual(a.width(), b.width())
        && fuzzyEqual(a.height(), b.height());
}

// The line figure's pen style and decorations by figure type.
void styleLine(ILineFigureElement* line, int type)
{
    // Each line kind gets either a pen style or end decorations. Plain Line and any other type
    // fall to solid.
    switch (type) {
    case IFigureElement::DashLine:
        line->setPenStyle(Qt::DashLine);
        break;
    case IFigureElement::DotLine:
        line->setPenStyle(Qt::DotLine);
        break;
    case IFigureElement::DashDotDotLine:
        line->setPenStyle(Qt::DashDotDotLine);
        break;
    case IFigureElement::EndArrowLine:
        line->setEndDecoration(ILineFigureElement::ArrowDecoration);
        break;
    case IFigureElement::EndDotLine:
        line->setEndDecoration(ILineFigureElement::DotDecoration);
        break;
    case IFigureElement::DoubleArrowLine:
        line->setStartDecoration(ILineFigureElement::ArrowDecoration);
        line->setEndDecoration(ILineFigureElement::ArrowDecoration);
        break;
    case IFigureElement::DoubleDotLine:
        line->setStartDecoration(ILineFigureElement::DotDecoration);
        line->setEndDecoration(ILineFigureElement::DotDecoration);
        break;
    case IFigureElement::StartArrowLine:
        line->setStartDecoration(ILineFigureElement::ArrowDecoration);
        break;
    case IFigureElement::StartDotLine:
        line->setStartDecoration(ILineFigureElement::DotDecoration);
        break;
    default:
        line->setPenStyle(Qt::SolidLine);
        break;
    }
}

} // namespace

// The mode starts at NoFigure, so createElement makes nothing until setFigureType picks a type.
IFigureMode::IFigureMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_currentElement(nullptr)
    , m_slide(nullptr)
    , m_pressed(false)
    , m_moved(false)
    , m_figureType(IFigureElement::NoFigure)
    , m_vertexCount(3)
{
}

void IFigureMode::press(IDeviceEvent* event)
{
    if (!event || !m_view)
        return;
    beginFigure(event);
}

void IFigureMode::move(IDeviceEvent* event)
{
    // Moves and releases are ignored unless a press began a sequence.
    if (!event || !m_view || !m_pressed)
        return;
    resizeFigure(event);
}

void IFigureMode::release(IDeviceEvent* event)
{
    if (!event || !m_view || !m_pressed)
        return;
    finishFigure(event);
}

void IFigureMode::activate()
{
    IMode::activate();
    // The cursor changes only when the type has a cursor file.
    const QString cursorFile = figureCursorFile(m_figureType);
    if (m_view && !cursorFile.isEmpty())
        m_view->setCursorFromFile(cursorFile);
}

void IFigureMode::setFigureType(int type)
{
    // Only the polygon types change the corner count; other types keep the last one. resizeFigure
    // and finishFigure read this value too, so changing it during a drag affects the figure
    // already being drawn.
    m_figureType = type;
    switch (type) {
    case IFigureElement::Triangle:
        m_vertexCount = 3;
        break;
    case IFigureElement::Pentagon:
        m_vertexCount = 5;
        break;
    case IFigureElement::Hexagon:
        m_vertexCount = 6;
        break;
    case IFigureElement::Octagon:
        m_vertexCount = 8;
        break;
    default:
        break;
    }
}

int IFigureMode::figureType() const
{
    return m_figureType;
}

int IFigureMode::vertexCount() const
{
    return m_vertexCount;
}

IFigureElement* IFigureMode::currentElement() const
{
    return m_currentElement;
}

// The caller owns the new figure; beginFigure hands it to the slide. NoFigure or an unknown type
// returns null without allocating anything.
IFigureElement* IFigureMode::createElement()
{
    IBoardState* state = boardState();
    IFigureElement* figure = nullptr;
    const int type = m_figureType;
    if (isLineType(type)) {
        figure = new ILineFigureElement();
    } else if (isPolygonType(type)) {
        figure = new IVerticsPolygonFigureElement(m_vertexCount);
    } else {
        switch (type) {
        case IFigureElement::Circle:
            figure = new ICircleFigureElement();
            break;
        case IFigureElement::Ellipse:
            figure = new IEllipseFigureElement();
            break;
        case IFigureElement::Rectangle:
            figure = new IRectangleFigureElement();
            break;
        case IFigureElement::Parallelogram:
            figure = new IParallelQuadrilateralFigureElement();
            break;
        case IFigureElement::IsoscelesTriangle:
            figure = new IIsoscelesTriangleFigureElement();
            break;
        case IFigureElement::Star:
            figure = new IStarFigureElement();
            break;
        case IFigureElement::Cube:
            figure = new ICubeFigureElement();
            break;
        case IFigureElement::Cone:
            figure = new IConeFigureElement();
            break;
        case IFigureElement::Cylinder:
            figure = new ICylinderFigureElement();
            break;
        case IFigureElement::Dihedral:
            figure = new IDihedralFigureElement();
            break;
        case IFigureElement::Hemisphere:
            figure = new IHemisphereFigureElement();
            break;
        case IFigureElement::TriangularPyramid:
            figure = new ITriangularPyramidFigureElement();
            break;
        case IFigureElement::Ball:
            figure = new IBallFigureElement();
            break;
        case IFigureElement::WaveLine:
            figure = new IWaveLineFigureElement();
            // The wave width follows the thickness before anything else.
            figure->setPenWidth(state ? state->figureThickness() : 2);
            break;
        default:
            return nullptr;
        }
    }
    // The board state's colours and width are applied to every kind. setFillColor turns the fill
    // transparent for the solid kinds.
    if (state) {
        figure->setPenColor(state->figureForeground());
        figure->setPenWidth(state->figureThickness());
        figure->setFillColor(state->figureBackground());
    }
    // The line styling comes last, so a line kind's own pen style replaces any default.
    if (auto* line = dynamic_cast<ILineFigureElement*>(figure))
        styleLine(line, type);
    return figure;
}

// Turns negative sides positive. For example, (100,100,-60,-40) becomes (40,60,60,40). A rectangle
// with one zero side and one negative side is returned unchanged.
QRectF IFigureMode::normalizedRect(const QRectF& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    if (w < 0 && h < 0)
        return QRectF(x + w, y + h, -w, -h);
    if (w > 0 && h < 0)
        return QRectF(x, y + h, w, -h);
    if (h > 0 && w < 0)
        return QRectF(x + w, y, -w, h);
    return rect;
}

void IFigureMode::mirrorItem(QGraphicsItem* item, int axis)
{
    if (!item)
        return;
    // Axis 1 flips horizontally; any other value flips vertically.
    const double sx = axis == 1 ? -1 : 1;
    const double sy = axis == 1 ? 1 : -1;
    const QPointF sceneTopLeft = item->sceneBoundingRect().topLeft();
    const QPointF localTopLeft = item->boundingRect().topLeft();
    const QTransform scene = item->sceneTransform();
    // The rotation in the item's scene transform. The flip is wrapped between rotating back by it
    // and rotating forward again, so a rotated figure is mirrored along its own axes.
    const double angle = std::atan2(-scene.m21(), scene.m11());
    item->setTransformOriginPoint(item->sceneBoundingRect().center());
    QTransform mirrored = item->transform();
    mirrored.translate(localTopLeft.x(), localTopLeft.y());
    mirrored.rotateRadians(-angle);
    mirrored.scale(sx, sy);
    mirrored.rotateRadians(angle);
    mirrored.translate(-localTopLeft.x(), -localTopLeft.y());
    item->setTransform(mirrored, false);
    // Moves the item so its scene bounding box keeps the top-left corner it had before the flip.
    const QPointF moved = item->sceneBoundingRect().topLeft();
    item->moveBy(sceneTopLeft.x() - moved.x(), sceneTopLeft.y() - moved.y());
}

void IFigureMode::normalizeAndMirror(IRectFigureElement* figure)
{
    if (!figure)
        return;
    // If the rectangle is already positive, it is reapplied as it is. Otherwise the positive
    // rectangle is set and the item is mirrored across each axis whose side was negative. This
    // differs from finishFigure's plain normalizing for the other rectangle figures.
    const QRectF r = figure->geometry();
    const QRectF n = r.normalized();
    if (fuzzyEqual(n, r)) {
        figure->setGeometry(r);
        return;
    }
    figure->setGeometry(n);
    if (r.width() < 0)
        mirrorItem(figure, 1);
    if (r.height() < 0)
        mirrorItem(figure, 2);
}

QPointF IFigureMode::scenePoint(IDeviceEvent* event) const
{
    // Callers have already checked that the view and the event are not null.
    return viewPointToSceneRounded(m_view, event->point());
}

bool IFigureMode::elementStillShown()
{
    // The figure is not deleted here; only the mode's pointers are dropped, so later moves and the
    // release leave it alone.
    if (m_currentElement && (!m_slide || !m_slide->containsElement(m_currentElement))) {
        m_currentElement = nullptr;
        m_slide = nullptr;
    }
    return m_currentElement != nullptr;
}

void IFigureMode::beginFigure(IDeviceEvent* event)
{
    // One figure at a time: a second device pressing while one draws is not a new figure.
    if (m_pressed)
        return;
    IMode::press(event);
    if (IBoardState* state = boardState())
        state->setDrawing(true);
    // The flags are set before the slide check, so a press with no slide or no figure still pairs
    // with its release, which clears m_pressed.
    m_moved = false;
    m_pressed = true;

    const QPointF p = scenePoint(event);
    ISlide* slide = currentSlide();
    if (!slide)
        return;
    IFigureElement* figure = createElement();
    if (!figure)
        return;
    const int type = m_figureType;
    if (auto* line = dynamic_cast<ILineFigureElement*>(figure)) {
        line->setLine(p, p);
    } else if (type == IFigureElement::Circle || type == IFigureElement::Ellipse) {
        figure->setPos(p);
    } else if (type == IFigureElement::Rectangle) {
        // Only the rectangle starts at a point cut to whole numbers; the other rectangle figures
        // start at the exact point.
        static_cast<IRectFigureElement*>(figure)->setGeometry(QRectF(int(p.x()), int(p.y()), 0, 0));
    } else if (auto* rectFigure = dynamic_cast<IRectFigureElement*>(figure)) {
        rectFigure->setGeometry(QRectF(p.x(), p.y(), 0, 0));
    } else if (auto* polygon = dynamic_cast<IVerticsPolygonFigureElement*>(figure)) {
        polygon->setStartPoint(p);
    } else if (auto* wave = dynamic_cast<IWaveLineFigureElement*>(figure)) {
        wave->setStartPoint(p);
    }
    // Marked as being drawn before it joins the slide, so the scene-change announcements from
    // adding it go to its preview and not to the annotation layer.
    figure->setBeingDrawn(true);
    m_currentElement = figure;
    m_slide = slide;
    slide->addElement(figure, true);
    figure->setVisible(true);
    FigurePreview::show(figure);
}

void IFigureMode::resizeFigure(IDeviceEvent* event)
{
    IMode::move(event);
    if (IBoardState* state = boardState())
        state->setDrawing(true);
    // Set on every move, even if the pointer comes back to the press point.
    m_moved = true;
    if (!elementStillShown())
        return;

    const QPointF p = scenePoint(event);
    const QPointF o = m_currentElement->pos();
    const int type = m_figureType;
    if (isLineType(type)) {
        if (auto* line = dynamic_cast<ILineFigureElement*>(m_currentElement))
            line->setEndPoint(p);
    } else if (type == IFigureElement::Ellipse) {
        if (auto* ellipse = dynamic_cast<IEllipseFigureElement*>(m_currentElement)) {
            // The radii are half the drag, so the ellipse fills the press-to-pointer box. Pressing
            // at (100,100) and moving to (160,140) gives radii 30 and 20.
            ellipse->setRadiusX((p.x() - o.x()) * 0.5);
            ellipse->setRadiusY((p.y() - o.y()) * 0.5);
        }
    } else if (isRectType(type)) {
        auto* figure = dynamic_cast<IRectFigureElement*>(m_currentElement);
        // The figure's own type must match, so a type changed during the drag does not reshape a
        // figure of another kind.
        if (figure && figure->figureType() == type)
            figure->setGeometry(QRectF(o.x(), o.y(), p.x() - o.x(), p.y() - o.y()));
    } else if (isPolygonType(type)) {
        if (auto* polygon = dynamic_cast<IVerticsPolygonFigureElement*>(m_currentElement))
            polygon->setEndPoint(p);
    } else if (type == IFigureElement::WaveLine) {
        if (auto* wave = dynamic_cast<IWaveLineFigureElement*>(m_currentElement))
            wave->setLine(wave->startPoint(), p);
    }
}

void IFigureMode::finishFigure(IDeviceEvent* event)
{
    IMode::release(event);
    if (IBoardState* state = boardState())
        state->setDrawing(false);
    m_pressed = false;
    if (!elementStillShown())
        return;

    IFigureElement* figure = m_currentElement;
    ISlide* slide = m_slide;
    m_currentElement = nullptr;
    m_slide = nullptr;
    // Drawing ends before the tidying below, so those geometry changes are announced to the
    // annotation layer.
    figure->setBeingDrawn(false);

    const int type = m_figureType;
    bool removed = false;
    bool add = true;
    if (auto* line = dynamic_cast<ILineFigureElement*>(figure)) {
        const QPointF start = line->startPoint();
        const QPointF end = line->endPoint();
        // A line whose ends meet is taken off the slide and never announced as added.
        if (std::abs(end.x() - start.x()) <= 1e-12 && std::abs(end.y() - start.y()) <= 1e-12) {
            slide->removeElement(figure, false);
            removed = true;
            add = false;
        }
    } else if (type == IFigureElement::Parallelogram || type == IFigureElement::IsoscelesTriangle) {
        normalizeAndMirror(dynamic_cast<IRectFigureElement*>(figure));
    } else if (isRectType(type) || type == IFigureElement::Ellipse) {
        // This covers the ellipse as well: radii (-30,-20) at (100,100) become radii (30,20) at
        // (40,60).
        if (auto* rectFigure = dynamic_cast<IRectFigureElement*>(figure))
            rectFigure->setGeometry(normalizedRect(rectFigure->geometry()));
    } else if (isPolygonType(type)) {
        if (auto* polygon = dynamic_cast<IVerticsPolygonFigureElement*>(figure)) {
            const QPointF s = polygon->startPoint();
            const QPointF e = polygon->endPoint();
            const QRectF r(s.x(), s.y(), e.x() - s.x(), e.y() - s.y());
            // Only a leftward drag is mirrored, and only horizontally. An upward drag keeps its
            // shape as drawn.
            if (!fuzzyEqual(r, r.normalized()) && r.width() < 0)
                mirrorItem(polygon, 1);
        }
    } else if (type != IFigureElement::WaveLine) {
        add = false;
    }
    // Already on the slide since the press: this only announces it.
    if (add)
        slide->addElement(figure, false);
    // A press and release with no move leaves no figure.
    if (!m_moved && !removed) {
        slide->removeElement(figure, false);
        removed = true;
    }
    // Nothing else holds a figure the release took off its slide.
    if (removed && !slide->containsElement(figure))
        delete static_cast<QGraphicsItem*>(figure);
}
