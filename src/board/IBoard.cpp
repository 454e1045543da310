#include "board/IBoard.h"

#include <QGraphicsItem>
#include <QGuiApplication>
#include <QScreen>

IBoard::IBoard(int id, QWidget* parent)
    : QGraphicsView(parent)
    , m_backgroundItem(nullptr)
    , m_pictureMargin(0)
    , m_leftMargin(0)
    , m_rightMargin(0)
    , m_topMargin(0)
    , m_bottomMargin(0)
{
    Q_UNUSED(id);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

IBoard::~IBoard()
{
    // A scene deletes its own items; an item that never got one is still the board's.
    if (m_backgroundItem && !m_backgroundItem->scene())
        delete m_backgroundItem;
}

void IBoard::setCameraResolution(const QSizeF& size)
{
    m_cameraResolution = size;
}

QSizeF IBoard::cameraResolution() const
{
    return m_cameraResolution;
}

void IBoard::setMargins(int pictureMargin, int left, int right, int top, int bottom)
{
    m_pictureMargin = pictureMargin;
    m_leftMargin = left;
    m_rightMargin = right;
    m_topMargin = top;
    m_bottomMargin = bottom;
}

void IBoard::setBackgroundItem(QGraphicsItem* item)
{
    if (item == m_backgroundItem)
        return;
    if (m_backgroundItem) {
        if (QGraphicsScene* owner = m_backgroundItem->scene())
            owner->removeItem(m_backgroundItem);
        delete m_backgroundItem;
    }
    m_backgroundItem = item;
    if (item && scene())
        scene()->addItem(item);
}

QGraphicsItem* IBoard::backgroundItem() const
{
    return m_backgroundItem;
}

void IBoard::centerPicture()
{
    if (!m_backgroundItem)
        return;
    const QPoint middle = mapFromScene(m_backgroundItem->mapToScene(m_backgroundItem->boundingRect().center()));
    // The task bar covers part of the board unless the window is full screen.
    int taskBar = 0;
    const QWidget* window = parentWidget();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!(window && window->isFullScreen()) && screen)
        taskBar = screen->geometry().height() - screen->availableGeometry().height();
    const int x = middle.x() - (m_leftMargin - m_rightMargin) / 2;
    const int y = middle.y() + (taskBar - m_topMargin + m_bottomMargin) / 2;
    centerOn(mapToScene(QPoint(x, y)));
}
