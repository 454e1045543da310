#pragma once

#include "board/IModeBase.h"

#include <QList>

class QGraphicsView;

// The tool base that keeps which devices are down: a press of a device already down and a move
// or release of a device that is not down are ignored.
class IMode : public IModeBase
{
public:
    explicit IMode(IBoard* view);
    // The board behind a view; null when the view is no board.
    static IBoard* boardOf(QGraphicsView* view);

    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    // Stored only; the tool shows it with IBoard::setViewCursor.
    void setCursor(const QCursor& cursor) override;
    // The picture scaled to width x height, or the arrow when the file does not exist.
    void setCursorImage(const QString& path, int width, int height) override;
    void activate() override;
    void deactivate() override;

    bool isDeviceActive(int id) const;

protected:
    QList<int> m_activeDevices;
};
