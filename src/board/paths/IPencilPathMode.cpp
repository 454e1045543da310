#include "board/paths/IPencilPathMode.h"

IPencilPathMode::IPencilPathMode(QGraphicsView* view)
    : IInkBaseMode(boardOf(view))
{
}
