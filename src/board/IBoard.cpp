#include "board/IBoard.h"

IBoard::IBoard(int id, QWidget* parent)
    : QGraphicsView(parent)
{
    Q_UNUSED(id);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void IBoard::setCameraResolution(const QSizeF& size)
{
    m_cameraResolution = size;
}

QSizeF IBoard::cameraResolution() const
{
    return m_cameraResolution;
}
