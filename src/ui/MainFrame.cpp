#include "ui/MainFrame.h"

#include "app/IConfigureService.h"
#include "board/IBoard.h"

MainFrame::MainFrame(IApplication* app, QWidget* parent)
    : QWidget(parent)
    , board(nullptr)
    , app(app)
    , titleWidget(nullptr)
    , boardToolBar(nullptr)
    , cameraToolBar(nullptr)
    , settingFrame(nullptr)
{
    IConfigureService::instance()->load();
    createBoard();
}

void MainFrame::initialize()
{
}

void MainFrame::createBoard()
{
    board = new IBoard(0, this);
    board->setStyleSheet(QStringLiteral("background-color:rgb(105,105,105)"));
}
