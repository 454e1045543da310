#include "board/widgets/PopupInSight.h"

#include <QtGlobal>

QPoint popupInSight(const QSize& size, const QPoint& below, int aboveEnd, const QRect& area)
{
    QPoint place = below;
    if (below.y() + size.height() - 1 > area.bottom())
        place.setY(aboveEnd - size.height());
    // Larger than the area, it keeps its left and top edges in sight.
    place.setX(qMax(area.left(), qMin(place.x(), area.right() + 1 - size.width())));
    place.setY(qMax(area.top(), qMin(place.y(), area.bottom() + 1 - size.height())));
    return place;
}
