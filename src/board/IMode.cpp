/*
 * Tracks which device ids are down and turns accepted press, move and release events into the
 * signals of the tool's signal carrier. Each signal gets an IDeviceArgs record built on the stack
 * for that emission only. deactivate forgets every pressed device, so a move or release from a
 * press begun before it is ignored afterwards.
 */
#include "board/IMode.h"

#include "board/IBoard.h"
#include "board/IDeviceArgs.h"
#include "board/IDeviceEvent.h"
#include "board/IModeEventHandle.h"

#include <QFile>
#include <QPixmap>

IMode::IMode(IBoard* view)
    : IModeBase(view)
{
}

IBoard* IMode::boardOf(QGraphicsView* view)
{
    return qobject_cast<IBoard*>(view);
}

void IMode::press(IDeviceEvent* event)
{
    if (!event || m_activeDevices.contains(event->deviceId()))
        return;
    // The id is registered before the signal, so a receiver that asks isDeviceActive already sees
    // the device as down.
    m_activeDevices.append(event->deviceId());
    if (m_eventHandle) {
        IDeviceArgs args(this, event);
        Q_EMIT m_eventHandle->devicePress(&args);
    }
}

void IMode::move(IDeviceEvent* event)
{
    if (!event || !m_activeDevices.contains(event->deviceId()) || !m_eventHandle)
        return;
    IDeviceArgs args(this, event);
    Q_EMIT m_eventHandle->deviceMove(&args);
}

void IMode::release(IDeviceEvent* event)
{
    if (!event || !m_activeDevices.contains(event->deviceId()))
        return;
    m_activeDevices.removeAll(event->deviceId());
    if (m_eventHandle) {
        IDeviceArgs args(this, event);
        Q_EMIT m_eventHandle->deviceRelease(&args);
    }
}

void IMode::setCursor(const QCursor& cursor)
{
    m_cursor = cursor;
}

void IMode::setCursorImage(const QString& path, int width, int height)
{
    if (!QFile::exists(path)) {
        m_cursor = QCursor(Qt::ArrowCursor);
        return;
    }
    const QPixmap pixmap = QPixmap(path).scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A hot spot of -1, -1 puts it at the centre of the scaled picture.
    m_cursor = QCursor(pixmap, -1, -1);
}

void IMode::activate()
{
}

void IMode::deactivate()
{
    m_activeDevices.clear();
}

bool IMode::isDeviceActive(int id) const
{
    return m_activeDevices.contains(id);
}
