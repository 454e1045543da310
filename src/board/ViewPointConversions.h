#pragma once

#include <QPointF>

class QGraphicsView;
class QWidget;

// The scene point under a viewport point whose coordinates are first truncated toward zero.
QPointF viewPointToScene(QGraphicsView* view, const QPointF& point);
// The same with each coordinate rounded.
QPointF viewPointToSceneRounded(QGraphicsView* view, const QPointF& point);
// The global position of a widget point, rounded to whole pixels first.
QPointF viewPointToGlobal(QWidget* widget, const QPointF& point);
