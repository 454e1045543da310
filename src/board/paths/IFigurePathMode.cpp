#include "board/paths/IFigurePathMode.h"

IFigurePathMode::IFigurePathMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_figureType(0)
{
}

void IFigurePathMode::setFigureType(int type)
{
    m_figureType = type;
}

int IFigurePathMode::figureType() const
{
    return m_figureType;
}
