#pragma once

#include "board/IMode.h"

class QGraphicsView;

// Draws the plane and solid figure elements by press, drag and release.
class IFigureMode : public IMode
{
public:
    explicit IFigureMode(QGraphicsView* view);

    // Stores the figure type number; the regular polygons 19 to 22 also set the vertex count
    // to 3, 5, 6 and 8.
    void setFigureType(int type);
    int figureType() const;
    int vertexCount() const;

private:
    int m_figureType;
    int m_vertexCount;
};
