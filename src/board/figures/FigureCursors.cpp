/*
 * Maps a figure type number to a cursor image path in the Qt resource system; several types share
 * one picture, and any number without a case, such as 11, 12, 16, 19, 27 or anything above 32,
 * gets an empty string.
 */
#include "board/figures/FigureCursors.h"

QString figureCursorFile(int figureType)
{
    // Each group of case labels falls through to one return, so every type in a group gets the
    // same file.
    switch (figureType) {
    case 1:
    case 6:
    case 8:
    case 10:
    case 32:
        return QStringLiteral(":/cursors/cursors/fe_line_line.png");
    case 2:
    case 3:
    case 4:
        return QStringLiteral(":/cursors/cursors/fe_line_dashline.png");
    case 5:
    case 9:
        return QStringLiteral(":/cursors/cursors/fe_line_startarrowline.png");
    case 7:
        return QStringLiteral(":/cursors/cursors/fe_line_doublearrowline.png");
    case 13:
    case 14:
        return QStringLiteral(":/cursors/cursors/fe_2d_circl.png");
    case 15:
        return QStringLiteral(":/cursors/cursors/fe_2d_rectangle.png");
    case 17:
        return QStringLiteral(":/cursors/cursors/fe_2d_parallelquadrilateral.png");
    case 18:
        return QStringLiteral(":/cursors/cursors/fe_2d_tri.png");
    case 20:
        return QStringLiteral(":/cursors/cursors/fe_2d_pentagon.png");
    case 21:
        return QStringLiteral(":/cursors/cursors/fe_2d_hexagon.png");
    case 22:
        return QStringLiteral(":/cursors/cursors/fe_2d_octagon.png");
    case 23:
        return QStringLiteral(":/cursors/cursors/fe_2d_star.png");
    case 24:
        return QStringLiteral(":/cursors/cursors/fe_3d_cube.png");
    case 25:
        return QStringLiteral(":/cursors/cursors/fe_3d_cone.png");
    case 26:
        return QStringLiteral(":/cursors/cursors/fe_3d_cylinder.png");
    case 28:
        return QStringLiteral(":/cursors/cursors/fe_3d_dihedral.png");
    case 29:
        return QStringLiteral(":/cursors/cursors/fe_3d_hemispheres.png");
    case 30:
        return QStringLiteral(":/cursors/cursors/fe_3d_triangularpyramid.png");
    case 31:
        return QStringLiteral(":/cursors/cursors/fe_3d_ball.png");
    // The empty QString is what the header describes as keeping the current cursor, so callers
    // must test for it before loading a picture.
    default:
        return QString();
    }
}
