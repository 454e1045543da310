#include "board/text/ITextMode.h"

ITextMode::ITextMode(QGraphicsView* view)
    : IMode(boardOf(view))
{
}
