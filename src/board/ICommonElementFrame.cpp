/*
 * Loads the frame's handle icons from resources at construction, reserves room around the frame
 * from their sizes, and paints them per handle. While the selection is locked, only the lock badge
 * is drawn. Otherwise the rotate handle and each of the four corners gets its icon when its switch
 * is on and its icon has loaded. Locking or unlocking with notify set also emits
 * sgItemPropertyChanged for each framed item. A request to hide is passed to the base class and
 * followed by a repaint; a request to show is ignored.
 */
#include "board/ICommonElementFrame.h"

#include "board/IElement.h"

#include <QPainter>

namespace {

QRect roundedRect(const QRectF& rect)
{
    // Each field is rounded on its own: x 0.5 and width 10.4 give x 1 and width 10.
    return QRect(qRound(rect.x()), qRound(rect.y()), qRound(rect.width()), qRound(rect.height()));
}

} // namespace

ICommonElementFrame::ICommonElementFrame(QWidget* parent)
    : IElementFrame(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    const QString lock = QStringLiteral(":/itemframe/lock.svg");
    const QString resize = QStringLiteral(":/itemframe/resize.svg");
    m_spareLockIcon = loadIcon(lock);
    m_lockIcon = loadIcon(lock);
    m_rotateIcon = loadIcon(QStringLiteral(":/itemframe/rotate.svg"));
    m_topLeftIcon = loadIcon(resize);
    m_topIcon = loadIcon(resize);
    m_topRightIcon = loadIcon(resize);
    // copy() gives the side icons their own pixel data, taken from the top icon rather than loaded
    // from the file again.
    m_rightIcon = m_topIcon.copy();
    m_bottomRightIcon = loadIcon(resize);
    m_bottomIcon = m_topIcon.copy();
    m_bottomLeftIcon = loadIcon(resize);
    m_leftIcon = m_topIcon.copy();
    // The extents are computed from the icon sizes, so they must be applied after every icon has
    // been loaded.
    applyIconExtents();
    setHandleSize(QSize(12, 12));
}

QPixmap ICommonElementFrame::loadIcon(const QString& path)
{
    QPixmap icon;
    if (!icon.load(path))
        return QPixmap();
    return icon;
}

void ICommonElementFrame::applyIconExtents()
{
    // The top room is twice the resize icon's height: a 16-pixel icon reserves 32.
    setTopExtent(0, 2 * m_topIcon.height(), true);
    setRightExtent(m_lockIcon.width(), 4, true);
    setLeftExtent(0, 0, true);
    setBottomExtent(m_lockIcon.height(), 0, true);
}

void ICommonElementFrame::setSize(qreal width, qreal height)
{
    IElementFrame::setSize(width, height);
}

int ICommonElementFrame::hitTest(const QPoint& point)
{
    return IElementFrame::hitTest(point);
}

void ICommonElementFrame::drawHandles(QPainter* painter)
{
    if (isLocked()) {
        painter->drawPixmap(roundedRect(lockBadgeRect()), m_lockIcon);
        return;
    }
    // handleSwitches needs at least eight entries, because index 7 is read.
    const QVector<bool> switches = handleSwitches();
    // Only rotation and the corners carry icons: indexes 0, 1, 3, 5 and 7 of the switches.
    const struct
    {
        bool on;
        QRectF rect;
        const QPixmap* icon;
    } icons[] = {
        { switches.at(0), rotateHandleRect(), &m_rotateIcon },
        { switches.at(1), topLeftHandleRect(), &m_topLeftIcon },
        { switches.at(3), topRightHandleRect(), &m_topRightIcon },
        { switches.at(5), bottomRightHandleRect(), &m_bottomRightIcon },
        { switches.at(7), bottomLeftHandleRect(), &m_bottomLeftIcon },
    };
    for (const auto& icon : icons) {
        // A null icon, one whose file failed to load, is skipped and nothing is drawn for that
        // handle.
        if (icon.on && !icon.icon->isNull())
            painter->drawPixmap(roundedRect(icon.rect), *icon.icon);
    }
}

void ICommonElementFrame::setFrameVisible(bool visible)
{
    if (visible)
        return;
    IElementFrame::setFrameVisible(false);
    update();
}

void ICommonElementFrame::lockSelection(bool notify)
{
    IElementFrame::lockSelection(notify);
    // The notice comes after the base call, so listeners read the new lock state.
    if (notify)
        notifyItems();
}

void ICommonElementFrame::unlockSelection(bool notify)
{
    IElementFrame::unlockSelection(notify);
    if (notify)
        notifyItems();
}

void ICommonElementFrame::notifyItems()
{
    // Nothing is emitted while the frame has no parent.
    if (!parent())
        return;
    const QList<QGraphicsItem*> framed = items();
    // An item that is not an IElement casts to null, and the signal is then emitted with null.
    for (QGraphicsItem* item : framed)
        Q_EMIT sgItemPropertyChanged(dynamic_cast<IElement*>(item));
}
