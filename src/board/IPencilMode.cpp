#include "board/IPencilMode.h"

IPencilMode::IPencilMode(QGraphicsView* view)
    : IInkBaseMode(boardOf(view))
{
}
