#pragma once

#include "board/IMode.h"

#include <QRectF>

class IFigureElement;
class IRectFigureElement;
class ISlide;
class QGraphicsItem;
class QGraphicsView;

// Draws the figure elements by press, drag and release: the press puts a new figure on the
// slide unannounced, each move reshapes it to the pointer, the release normalises it and
// announces it, or frees it when it came to nothing.
class IFigureMode : public IMode
{
public:
    explicit IFigureMode(QGraphicsView* view);

    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    void activate() override;

    // Stores the figure type number; the regular polygons 19 to 22 also set the vertex count
    // to 3, 5, 6 and 8.
    void setFigureType(int type);
    int figureType() const;
    int vertexCount() const;
    IFigureElement* currentElement() const;

    // A new figure of the current type in the board's figure colours and thickness; null for a
    // type that names no figure. The caller owns it.
    IFigureElement* createElement();
    // Negative sides made positive, except a negative side beside a zero one.
    static QRectF normalizedRect(const QRectF& rect);
    // Mirrors across the vertical (axis 1) or horizontal axis; the scene bounding rectangle
    // keeps its top-left corner.
    static void mirrorItem(QGraphicsItem* item, int axis);
    // A figure dragged up or left takes the normalised rectangle, mirrored back on the axes
    // that were negative.
    static void normalizeAndMirror(IRectFigureElement* figure);

private:
    void beginFigure(IDeviceEvent* event);
    void resizeFigure(IDeviceEvent* event);
    void finishFigure(IDeviceEvent* event);
    QPointF scenePoint(IDeviceEvent* event) const;
    // False, and the element forgotten, when its slide no longer holds it.
    bool elementStillShown();

    IFigureElement* m_currentElement;
    ISlide* m_slide;
    bool m_pressed;
    bool m_moved;
    int m_figureType;
    int m_vertexCount;
};
