#pragma once

#include <QPointF>
#include <QVector>

// The outline of the document found in a camera frame: the rectangle's corners in frame pixels
// and the angle, in degrees, by which the photo is turned upright. `corners` holds a walk
// c0, c1, c2, c3 around the rectangle as c0, c1, c3, c2, so it is a polygon in the order 0, 1,
// 3, 2. No corners means no outline.
class DocumentOutline
{
public:
    double angle = 0.0;
    QVector<QPointF> corners;
};
