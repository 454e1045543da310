#pragma once

#include "board/IMode.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>

class IElement;
class IPolygonInkElement;
class QGraphicsEllipseItem;
class QGraphicsView;

// Erases ink along the pointer's path: the capsule swept by a round eraser of the drawing
// state's point eraser width (in view pixels) is cut out of the segments of unlocked ink
// elements, leaving fragments of what remains. One erase runs at a time, whichever device
// started it; a circle shows the eraser meanwhile, and the slide hears of the changed elements
// when the erase ends.
class IPointEraseMode : public QObject, public IMode
{
    Q_OBJECT
public:
    explicit IPointEraseMode(QGraphicsView* view);
    IPointEraseMode();
    ~IPointEraseMode() override;

    // Ends an erase in progress, as a release would.
    void deactivate() override;
    void activate() override;
    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;

    void beginErase(const QPointF& scenePoint);
    void eraseStep(const QPointF& scenePoint);
    // Cuts the capsule from the last point to the point, width in view pixels.
    void eraseTo(const QPointF& scenePoint, double width);
    // Tells the slide, frees the segments taken out and removes the circle.
    void endErase();
    // Shown: the circle exists on the current slide. Hidden: it is destroyed.
    void setIndicatorVisible(bool visible);
    void updateIndicator(const QPointF& scenePoint, bool show, double eraserWidth);
    bool isErasing() const;
    QGraphicsEllipseItem* indicator() const;

private:
    QPointF scenePoint(const IDeviceEvent* event) const;
    double eraserWidth();
    double viewScale() const;
    void touch(IElement* element);

    QList<IElement*> m_touchedElements;
    QSet<IPolygonInkElement*> m_addedFragments;
    QSet<IPolygonInkElement*> m_removedSegments;
    QGraphicsEllipseItem* m_indicator;
    QPointF m_lastPoint;
    bool m_erasing;
};
