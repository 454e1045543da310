/*
 * Finds the views of the item's scene and tells each that is a board to invalidate the given scene
 * area; other views are skipped.
 */
#include "board/AnnotationChange.h"

#include "board/IBoard.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

void announceAnnotationChange(const QGraphicsItem* item, const QRectF& sceneRect)
{
    const QGraphicsScene* shownIn = item->scene();
    if (!shownIn)
        return;
    const QList<QGraphicsView*> views = shownIn->views();
    for (QGraphicsView* view : views) {
        if (auto* board = qobject_cast<IBoard*>(view))
            board->invalidateAnnotations(sceneRect);
    }
}
