#include "board/paths/ITextPathMode.h"

ITextPathMode::ITextPathMode(QGraphicsView* view)
    : IMode(boardOf(view))
{
}

void ITextPathMode::finishInput()
{
    // The editor is made by the tool's first release; before that there is nothing to commit.
}
