#pragma once

#include <QObject>

class IApplication;
class IBoard;
class MainFrame;

// Base of the service singletons: back-pointers to the application, its main window and board.
class IService : public QObject
{
    Q_OBJECT
public:
    IService();

public Q_SLOTS:
    virtual bool setApplication(IApplication* app);
    virtual IApplication* application();
    virtual MainFrame* mainFrame();
    virtual IBoard* board();

private:
    IBoard* m_board;
    MainFrame* m_mainFrame;
    IApplication* m_application;
};
