#pragma once

// Elements and a board with an installed element frame, for the frame's tests.

#include "BoardFixture.h"

#include "board/FrameInternalItemGroup.h"
#include "board/IAbstractGraphicsShapeElement.h"
#include "board/IElementFrame.h"

#include <QPainter>

// A rectangle element whose handle switches can be set.
class RectElement : public IAbstractGraphicsShapeElement
{
public:
    explicit RectElement(const QRectF& rect = QRectF(0, 0, 100, 50), int type = IElement::FigureItem)
        : m_rect(rect)
        , m_type(type)
    {
        setBrush(Qt::blue);
    }

    int type() const override { return m_type; }
    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(m_rect, brush());
    }
    IElement* clone() override { return new RectElement(m_rect, m_type); }

    bool isRotationHandleEnabled() override { return rotationOn; }
    bool isTopLeftHandleEnabled() override { return cornersOn; }
    bool isTopRightHandleEnabled() override { return cornersOn; }
    bool isBottomRightHandleEnabled() override { return cornersOn; }
    bool isBottomLeftHandleEnabled() override { return cornersOn; }
    bool isLeftHandleEnabled() override { return edgesOn; }
    bool isRightHandleEnabled() override { return edgesOn; }
    bool isTopHandleEnabled() override { return edgesOn; }
    bool isBottomHandleEnabled() override { return edgesOn; }

    bool rotationOn = true;
    bool cornersOn = true;
    bool edgesOn = false;

private:
    QRectF m_rect;
    int m_type;
};

// The scene's rectangle of an item, as the view shows it, in view coordinates.
inline QRectF shownRect(QGraphicsView* view, const QRectF& sceneRect)
{
    return view->viewportTransform().mapRect(sceneRect);
}

inline QRectF shownRect(QGraphicsView* view, QGraphicsItem* item)
{
    return shownRect(view, item->sceneBoundingRect());
}

// The framed rectangle the frame shows, in view coordinates.
inline QRectF framedRect(IElementFrame* frame)
{
    return QRectF(frame->position() + QPointF(frame->handleMargin(), frame->handleMargin()), frame->framedSize());
}

// Compares rectangles to within a pixel, as the frame places itself on whole pixels.
inline bool nearRect(const QRectF& a, const QRectF& b, qreal tolerance = 1.01)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
        && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// A board with the view turned and zoomed as asked and the element frame as the main window
// installs it (a frame of the given class).
template<typename Frame> struct FramedBoard : BoardFixture
{
    FramedBoard(int rotation = 0, double zoom = 1.0)
    {
        board->resetView();
        if (rotation)
            board->rotateBy(rotation);
        if (zoom != 1.0)
            board->zoomBy(zoom);
        frame = new Frame(board);
        frame->setFrameVisible(false);
        board->setElementFrame(frame);
    }

    RectElement* addRect(const QRectF& rect, const QPointF& pos = QPointF())
    {
        auto* element = new RectElement(rect);
        element->setPos(pos);
        slide->addElement(element, true);
        return element;
    }

    // A view point in the frame's widget coordinates.
    QPointF inFrame(const QPointF& viewPoint) const { return viewPoint - QPointF(frame->pos()); }

    Frame* frame = nullptr;
};
