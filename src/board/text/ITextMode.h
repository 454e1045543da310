#pragma once

#include "board/IMode.h"

#include <QCursor>

class QGraphicsView;

// Places a new text element at each click (tool number 2) and puts it into editing at once.
class ITextMode : public IMode
{
public:
    explicit ITextMode(QGraphicsView* view);

    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    void activate() override;
    // Finishes any edit in the current slide's frame and hides the frame.
    void deactivate() override;

    void setToolEnabled(bool enabled);
    bool isToolEnabled() const;

private:
    bool m_toolEnabled;
    bool m_pressed;
    QCursor m_savedCursor;
};
