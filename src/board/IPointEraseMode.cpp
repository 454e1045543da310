#include "board/IPointEraseMode.h"

IPointEraseMode::IPointEraseMode(QGraphicsView* view)
    : QObject(nullptr)
    , IMode(boardOf(view))
{
}
