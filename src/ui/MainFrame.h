#pragma once

#include <QWidget>

class IApplication;
class IBoard;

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

protected:
    virtual void createBoard();
};
