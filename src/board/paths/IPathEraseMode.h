#pragma once

#include "board/IMode.h"

#include <QObject>
#include <QPointF>

class QGraphicsEllipseItem;
class QGraphicsView;

// The eraser of the board toolbar (tool number 3). It rubs out path elements along the track
// of a round eraser of the drawing state's eraser width, measured in view pixels, by adding the
// swept area to their erased regions; an element whose visible region is wholly erased leaves
// the slide and is destroyed. Text elements and locked elements are left as they are. One
// stroke runs at a time, whichever device started it; a circle shows the eraser meanwhile.
class IPathEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    explicit IPathEraseMode(QGraphicsView* view);
    // An eraser without a board.
    IPathEraseMode();

    void deactivate() override;
    void activate() override;
    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;

    void showEraser();
    // Makes the circle on the current slide when there is none; hiding destroys it.
    void showEraserCircle(bool show);
    // Centres the circle of the width (in view pixels) on the scene point.
    void placeEraserCircle(QPointF centre, bool show, int width);
    void beginErase(QPointF point);
    void eraseTo(QPointF point);
    // Erases the track from the last point to the point, width in view pixels.
    void eraseStep(QPointF point, double width);
    void endErase();
    void setLastPoint(QPointF point);

private:
    QPointF scenePoint(const IDeviceEvent* event) const;
    double eraserWidth();
    double viewScale() const;

    QGraphicsEllipseItem* m_eraserCircle;
    QPointF m_lastPoint;
    bool m_stroking;
};
