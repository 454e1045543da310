#include "board/paths/ISelectorPathMode.h"

ISelectorPathMode::ISelectorPathMode(QGraphicsView* view)
    : IMode(boardOf(view))
{
}
