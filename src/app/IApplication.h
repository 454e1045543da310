#pragma once

#include "app/ISingleApplication.h"

#include <QPoint>

class IMainWindow;
class MainFrame;

// The application object: builds the main window and re-emits every mouse press, release and
// move of the program as a global signal.
class IApplication : public ISingleApplication
{
    Q_OBJECT
public:
    IApplication(const QString& appId, int& argc, char** argv);

    // Builds and starts the main window, then runs the event loop; without a camera, or when the
    // main window gave its start up, it returns 0 after two seconds of event processing instead.
    int run();
    // The start of run without the loop: UI scale, main window, services, camera start. Once.
    void startMainWindow();
    // Deletes the main window; main calls it after run, while the application object exists.
    void destroyMainWindow();

    bool notify(QObject* receiver, QEvent* event) override;

    virtual MainFrame* mainFrame();
    // The same window as seen from the libraries below the main window's.
    IMainWindow* mainWindow();

Q_SIGNALS:
    void sgGMouseMoveEvent(QPoint globalPos);
    void sgGMousePressEvent(QPoint globalPos);
    void sgGMouseReleaseEvent(QPoint globalPos);

private:
    MainFrame* m_mainFrame;
};
