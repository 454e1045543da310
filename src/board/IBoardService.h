#pragma once

#include "app/IService.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

// The board service: the one way the main window, the settings service and the panels switch
// board tools and drawing settings. Every operation does nothing while there is no board.
class IBoardService : public IService
{
    Q_OBJECT
public:
    static IBoardService* instance();

    // The area in which presses leave text editing and the selection alone: the available
    // screen size less the margins of the picture list, title bar, board toolbar and camera
    // toolbar (200, 40, 60 and 100 times the UI scale), placed at the main window's origin.
    static QRect boardArea(const QSize& available, double scale, const QPoint& origin);

public Q_SLOTS:
    // Starts watching every mouse press of the application.
    virtual void init();
    virtual void clearAll();
    virtual void clearInk();
    virtual void clearPathAndText();
    virtual void setInkColor(const QColor& color);
    virtual void setInkThickness(const int& thickness);
    virtual void setInkOpacity(const int& opacity);
    virtual void setInk(const QColor& color, const int& thickness, const int& opacity);
    virtual void setEraserSize(const int& size);
    // The trailing int of the mode operations is not used.
    virtual void selectMode(int unused);
    virtual void textMode(int unused);
    virtual void eraseMode(int size, int unused);
    virtual void pencilMode(const QColor& color, double thickness, double opacity, int unused);
    virtual void lineMode(int unused);
    virtual void circleMode(int unused);
    virtual void ellipseMode(int unused);
    virtual void isoscelesTriangleMode(int unused);
    virtual void triangleMode(int unused);
    virtual void rectangleMode(int unused);

    // A press outside the board area ends text editing (back to select mode) or, in select
    // mode, hides the selection frames.
    void onGlobalMousePress(QPoint globalPos);

private:
    IBoardService();
    // Hides both frames, then removes what the slide's bulk removal takes and frees it; an item a
    // frame still holds is left alive.
    void clearWith(int removal);
    void handleGlobalMousePress(const QPoint& globalPos);
};
