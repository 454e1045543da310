#pragma once

#include "board/IMode.h"

#include <QPointer>

class QGraphicsItem;
class QGraphicsView;

// The select tool of the board toolbar (tool number 1, the start tool). A press on a text element
// frames it in the slide's text frame and drags it; a press on the text frame drags the frame; a
// press on one of the frame's buttons is left to the button; any other press hides both frames.
// Path elements are not selected.
class ISelectorPathMode : public IMode
{
public:
    explicit ISelectorPathMode(QGraphicsView* view);
    ~ISelectorPathMode() override;

    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    QCursor cursor() override;
    void activate() override;
    void deactivate() override;
    virtual bool isSelectionTool() const;

private:
    // The pressed item when it is a text element still alive; null otherwise.
    QGraphicsItem* pressedText() const;
    void forgetPress();

    // The topmost item under the last press.
    QGraphicsItem* pressedItem;
    // Set when pressedItem is a text element: its end frees pressedItem.
    QPointer<QObject> pressedTextObject;
    bool pressedOnItem;
    bool framePressed;
};
