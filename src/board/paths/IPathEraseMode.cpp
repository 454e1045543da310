#include "board/paths/IPathEraseMode.h"

IPathEraseMode::IPathEraseMode(QGraphicsView* view)
    : QObject(nullptr)
    , IMode(boardOf(view))
{
}

IPathEraseMode::IPathEraseMode()
    : QObject(nullptr)
    , IMode(nullptr)
{
}
