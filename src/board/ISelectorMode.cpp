#include "board/ISelectorMode.h"

ISelectorMode::ISelectorMode(QGraphicsView* view)
    : IMode(boardOf(view))
{
}
