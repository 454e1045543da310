/*
 * Computes the live picture's area and the margins around it from the available screen size and
 * the UI scale.
 */
#include "ui/BoardAreaGeometry.h"

QSizeF boardAreaSize(-1, -1);

BoardAreaGeometry boardAreaGeometry(const QSize& available, double s)
{
    BoardAreaGeometry geometry;
    // Picture list 200 wide, board toolbar 60 wide, title bar 40 high, camera toolbar 100 high.
    geometry.boardArea = QSizeF(static_cast<int>(available.width() - 200 * s - 60 * s),
        static_cast<int>(available.height() - 40 * s - 100 * s));
    geometry.pictureSize = QSize(
        static_cast<int>(geometry.boardArea.width() - 20 * s), static_cast<int>(geometry.boardArea.height() - 20 * s));
    geometry.pictureMargin = static_cast<int>(10 * s);
    geometry.leftMargin = static_cast<int>(200 * s);
    geometry.rightMargin = static_cast<int>(60 * s);
    geometry.topMargin = static_cast<int>(40 * s);
    geometry.bottomMargin = static_cast<int>(100 * s);
    return geometry;
}
