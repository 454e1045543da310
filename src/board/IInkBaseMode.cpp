#include "board/IInkBaseMode.h"

#include "board/IBoardException.h"

IInkBaseMode::IInkBaseMode(IBoard* view)
    : IMode(view)
{
}

void IInkBaseMode::activate()
{
}

void IInkBaseMode::deactivate()
{
    m_cursor = QCursor(Qt::ArrowCursor);
    IMode::deactivate();
}

QPointF IInkBaseMode::pointAt(const QVector<QPointF>& points, int index)
{
    if (index < 1 || index >= points.size())
        throw IBoardException(QStringLiteral("point index out of range"));
    return points.at(index);
}
