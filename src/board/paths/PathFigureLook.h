#pragma once

#include <QRectF>
#include <QRegion>

class IPathElement;

// The pen and brush of a closed path figure: a round-jointed outline in the element's colour
// (its own alpha kept) and a fill of the fill colour at the element's alpha. Set on the element
// and, when given, on the painter.
void applyOutlineAndFill(IPathElement* element, class QPainter* painter = nullptr);
// No pen and a solid brush of the colour at the element's alpha: a filled outline.
void applySolidFill(IPathElement* element, class QPainter* painter = nullptr);
// The visible region of a shape: the rectangle between two corners, whichever way it was
// dragged, grown by `grow` on every side and rounded to whole pixels.
QRegion shapeRegion(const QRectF& signedRect, double grow, QRegion::RegionType type);
