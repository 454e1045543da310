#pragma once

// Drives the ink tools on a fixture board. No tool number selects them: the switch is given the
// tool and re-activates it with a number that has no tool of its own.

#include "BoardFixture.h"

#include "board/IDeviceEvent.h"
#include "board/IInkElement.h"
#include "board/IModeManager.h"
#include "board/IPolygonInkElement.h"

#include <QMouseEvent>

namespace ink {

constexpr int mouseDevice = 175;
// A tool number with no tool: the switch deactivates and activates the current tool.
constexpr int toolless = 6;

inline void useTool(BoardFixture& f, IModeBase* tool)
{
    IModeManager* manager = f.board->modeManager();
    manager->setMode(tool);
    manager->setModeType(toolless);
}

// A mouse gesture through the scene points on the board: press, moves, release.
inline void drag(BoardFixture& f, const QList<QPointF>& points)
{
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(points.first()));
    for (int i = 1; i < points.size(); ++i)
        f.mouse(QEvent::MouseMove, f.viewPointOf(points.at(i)), Qt::NoButton);
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(points.last()), Qt::LeftButton, Qt::NoButton);
}

inline IDeviceEvent deviceEvent(BoardFixture& f, const QPointF& scenePoint, QEvent::Type type, int device)
{
    const QPoint view = f.viewPointOf(scenePoint);
    const QMouseEvent mouse(type, QPointF(view), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return IDeviceEvent(QPointF(view), &mouse, device);
}

inline QList<IInkElement*> inkElements(ISlide* slide)
{
    QList<IInkElement*> found;
    for (IElement* element : slide->elements()) {
        if (auto* ink = dynamic_cast<IInkElement*>(element))
            found << ink;
    }
    return found;
}

inline QList<IPolygonInkElement*> segmentsOf(const IInkElement* element)
{
    QList<IPolygonInkElement*> segments;
    for (QGraphicsItem* child : element->childItems()) {
        if (child->type() == IElement::PolygonInkItem)
            segments << static_cast<IPolygonInkElement*>(child);
    }
    return segments;
}

// Segments lying in the scene outside any ink element.
inline int looseSegments(ISlide* slide)
{
    int loose = 0;
    for (QGraphicsItem* item : slide->items()) {
        if (item->type() == IElement::PolygonInkItem && !item->parentItem())
            ++loose;
    }
    return loose;
}

} // namespace ink
