/*
 * Maps fractional points to scene or global coordinates through Qt's integer mappings; (2.7, -1.6)
 * becomes (2, -1) when truncated and (3, -2) when rounded before mapping.
 */
#include "board/ViewPointConversions.h"

#include <QGraphicsView>

QPointF viewPointToScene(QGraphicsView* view, const QPointF& point)
{
    return view->mapToScene(QPoint(static_cast<int>(point.x()), static_cast<int>(point.y())));
}

QPointF viewPointToSceneRounded(QGraphicsView* view, const QPointF& point)
{
    return view->mapToScene(QPoint(qRound(point.x()), qRound(point.y())));
}

QPointF viewPointToGlobal(QWidget* widget, const QPointF& point)
{
    return QPointF(widget->mapToGlobal(QPoint(qRound(point.x()), qRound(point.y()))));
}
