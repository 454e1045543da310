#pragma once

#include <QWidget>

class IApplication;
class IBoard;
class IBoardToolBar;
class ICameraToolBar;
class IMainTitleWidget;
class ISettingFrame;

// The program's one top-level window.
class MainFrame : public QWidget
{
    Q_OBJECT
public:
    MainFrame(IApplication* app, QWidget* parent);

    virtual void initialize();

    // Public: the services take it as their board.
    IBoard* board;
    IApplication* app;
    // Public: the title bar, the board service and the pop-up panels reach these.
    IMainTitleWidget* titleWidget;
    IBoardToolBar* boardToolBar;
    ICameraToolBar* cameraToolBar;
    ISettingFrame* settingFrame;

protected:
    virtual void createBoard();
};
