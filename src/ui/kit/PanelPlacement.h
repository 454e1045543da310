#pragma once

#include <QPoint>
#include <QSize>

class IApplication;
class QWidget;

// Where a pop-up of `size` goes for a camera toolbar button whose global top-left corner is
// `button`: centred 42·s right of the button's left edge, its bottom edge `gap`·s above it.
QPoint cameraBarPanelPos(const QPoint& button, const QSize& size, double s, int gap = 10);

// Where a pop-up of `size` goes for a board toolbar button whose global top-left corner is
// `button`: its right edge 10·s left of the button, centred 25·s below the button's top.
QPoint boardBarPanelPos(const QPoint& button, const QSize& size, double s);

// Move `panel` next to a button of the main window's camera or board toolbar; a panel whose
// application has no main window or toolbars yet stays where it is.
void placeAtCameraToolBarButton(QWidget* panel, IApplication* app, int id, int gap = 10);
void placeAtBoardToolBarButton(QWidget* panel, IApplication* app, int id);

// Centres `dialog` on the application's main window (on its parent when there is none).
void centreOnMainFrame(QWidget* dialog, IApplication* app);
