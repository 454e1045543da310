#pragma once

#include <QSize>
#include <QSizeF>

// The size of the board area on screen, set once by the main window's initialisation; (-1, -1)
// before that.
extern QSizeF boardAreaSize;

// Where the live picture goes: the screen's available area less the picture list, the board
// toolbar, the title bar and the camera toolbar, all in scaled whole pixels.
class BoardAreaGeometry
{
public:
    QSizeF boardArea;
    // The camera picture item's target size: the board area less the picture margin each way.
    QSize pictureSize;
    int pictureMargin = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
};

// `available` is the default screen's size without the task bar; `s` the UI scale.
BoardAreaGeometry boardAreaGeometry(const QSize& available, double s);
