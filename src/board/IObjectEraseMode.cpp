#include "board/IObjectEraseMode.h"

IObjectEraseMode::IObjectEraseMode(QGraphicsView* view)
    : IMode(boardOf(view))
{
}
