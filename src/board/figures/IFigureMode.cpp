#include "board/figures/IFigureMode.h"

namespace {

// Figure type 16 is the "no figure" number.
constexpr int noFigure = 16;

} // namespace

IFigureMode::IFigureMode(QGraphicsView* view)
    : IMode(boardOf(view))
    , m_figureType(noFigure)
    , m_vertexCount(3)
{
}

void IFigureMode::setFigureType(int type)
{
    m_figureType = type;
    switch (type) {
    case 19:
        m_vertexCount = 3;
        break;
    case 20:
        m_vertexCount = 5;
        break;
    case 21:
        m_vertexCount = 6;
        break;
    case 22:
        m_vertexCount = 8;
        break;
    default:
        break;
    }
}

int IFigureMode::figureType() const
{
    return m_figureType;
}

int IFigureMode::vertexCount() const
{
    return m_vertexCount;
}
