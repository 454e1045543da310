#include "app/IService.h"

#include "app/IApplication.h"
#include "ui/MainFrame.h"

IService::IService()
    : QObject(nullptr)
    , m_board(nullptr)
    , m_mainFrame(nullptr)
    , m_application(nullptr)
{
}

bool IService::setApplication(IApplication* app)
{
    m_application = app;
    if (app)
        m_mainFrame = app->mainFrame();
    // A null application keeps an earlier main window, and the board is taken from it again.
    if (m_mainFrame)
        m_board = m_mainFrame->board;
    return true;
}

IApplication* IService::application()
{
    return m_application;
}

MainFrame* IService::mainFrame()
{
    return m_mainFrame;
}

IBoard* IService::board()
{
    return m_board;
}
