#pragma once

#include <QGraphicsItem>
#include <QRectF>

// The item that holds the element frame's items while the frame moves, scales or turns them. An
// item put in or taken out keeps its place and look in the scene: whatever transform the group
// carried when the item leaves becomes part of the item's own transform. It draws nothing.
class FrameInternalItemGroup : public QGraphicsItem
{
public:
    explicit FrameInternalItemGroup(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    // Only board elements are taken; null, the group itself and other items are refused.
    void addToGroup(QGraphicsItem* item);
    // Hands the item to the group's parent item (the scene when none).
    void removeFromGroup(QGraphicsItem* item);

private:
    QRectF m_rect;
};

// Path elements keep their geometry in scene coordinates at position (0, 0) with no transform of
// their own: one that leaves a group has its placement folded into that geometry.
void settlePathElement(QGraphicsItem* item);
