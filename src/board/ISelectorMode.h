#pragma once

#include "board/IMode.h"

#include <QList>
#include <QPointF>

class IAbstractFrame;
class QGraphicsItem;
class QGraphicsView;

// Click selection of board elements through the two selection frames. A press on an element
// hands it to a frame, which takes the drag; the release shows that frame around it, selected.
// Texts go to the slide's text frame, everything else to the element frame; a press on an ink
// segment selects its whole stroke. A press on empty board hides both frames; with Ctrl held a
// press changes no selection. Leaving the tool hides both frames.
class ISelectorMode : public IMode
{
public:
    explicit ISelectorMode(QGraphicsView* view);

    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    QCursor cursor() override;
    void activate() override;
    void deactivate() override;

    // The stroke of an ink segment; any other item unchanged.
    static QGraphicsItem* inkOwnerOf(QGraphicsItem* item);
    // The element to move for an item: an enclosing group element, else the item itself.
    static QGraphicsItem* topLevelElementOf(QGraphicsItem* item);
    // A board element that the element frame takes (texts go to the text frame).
    bool isSelectableElement(QGraphicsItem* item) const;
    static bool isTextItem(const QGraphicsItem* item);

    QGraphicsItem* pressedItem() const;

private:
    // The event point as the element frame's widget measures it.
    QPointF framePoint(const IDeviceEvent* event) const;
    static Qt::KeyboardModifiers modifiersOf(const IDeviceEvent* event);
    void isSingleTextItem(const QList<QGraphicsItem*>& items);
    void pressOnFrameOrEmpty(const IDeviceEvent* event);
    void pressOnElement(const IDeviceEvent* event);

    QGraphicsItem* m_pressedItem;
    bool m_pressedOnElement;
    bool m_ctrlHeld;
    bool m_selectOnRelease;
    bool m_frameDragging;
    bool m_singleText;
};
