#pragma once

#include "board/IMode.h"

#include <QRectF>

class IPathElement;
class ISlide;
class QGraphicsView;

// Drags out line, circle, ellipse, rectangle and isosceles-triangle path elements (tool numbers
// 9, 19, 20, 21 and 24) in the ink colour, opacity and thickness: the press puts the figure on
// the current slide, each move rebuilds it to the pointer, the release tidies it up. While it is
// dragged the view draws the figure itself, so the strokes beneath are not redrawn.
class IFigurePathMode : public IMode
{
public:
    explicit IFigurePathMode(QGraphicsView* view);

    // One figure at a time: a press while one is dragged is ignored.
    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    // Normalises the circle, ellipse and rectangle, cuts the circle to the picture, and frees a
    // line that never left its start point.
    void release(IDeviceEvent* event) override;
    // Shows the cursor of the figure type.
    void activate() override;
    // A drag in progress is left as it is.
    void deactivate() override;

    // The figure to draw next, a figure type number; not checked.
    void setFigureType(int type);
    int figureType() const;
    // The figure of the last press while its slide still holds it; otherwise null.
    IPathElement* currentElement();

    // A new figure of the current type in the ink (a line for any type not drawn here), not on
    // any slide; the caller owns it.
    virtual IPathElement* createElement();
    // Negative sides made positive, except a negative side beside a zero one.
    virtual QRectF normalizedRect(const QRectF& rect);

private:
    QPointF scenePoint(IDeviceEvent* event) const;
    static bool isDrawnType(int type);
    // Removes from the circle whatever lies outside the picture.
    void clipToPicture(IPathElement* circle);

    bool m_pressed;
    IPathElement* m_currentElement;
    ISlide* m_slide;
    int m_figureType;
};
