#pragma once

#include <QGraphicsItem>

#include <memory>

class PaintRecording;

// Paints an element that a tool drags out in the element's stead, and asks the views to repaint
// only the pixels that each change of its drawing alters. The element would have them repaint
// all of its old and new bounds at every move: most of a large figure, and everything beneath.
// The element draws nothing itself meanwhile.
class FigurePreview : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 900 };

    // From now on paints `element`, which lies on a scene. Elements with child items, which the
    // view paints apart, keep painting themselves.
    static void show(QGraphicsItem* element);
    // Asks the views to repaint what changed in the element's drawing since the last call.
    static void refresh(const QGraphicsItem* element);
    // The element paints itself again: it is finished, leaves its scene or goes.
    static void forget(const QGraphicsItem* element);
    static FigurePreview* of(const QGraphicsItem* element);

    ~FigurePreview() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

private:
    explicit FigurePreview(QGraphicsItem* element);

    std::unique_ptr<PaintRecording> record() const;
    void repaintChange(const QRectF& elementBounds);

    QGraphicsItem* m_element;
    std::unique_ptr<PaintRecording> m_look;
    // Where the element's drawing lay when last recorded, in the scene.
    QRectF m_drawn;
    // Grows ahead of the element, so that most changes leave it as it is.
    QRectF m_bounds;
    bool m_refreshing;
};
