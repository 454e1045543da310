#pragma once

#include "board/IMode.h"

class QGraphicsView;

// Drags out line, circle, ellipse, rectangle and isosceles-triangle path elements (tool numbers
// 9, 19, 20, 21 and 24).
class IFigurePathMode : public IMode
{
public:
    explicit IFigurePathMode(QGraphicsView* view);

    // The figure to draw next, a figure type number; not checked.
    void setFigureType(int type);
    int figureType() const;

private:
    int m_figureType;
};
