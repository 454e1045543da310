#pragma once

#include "app/ISingleApplication.h"

#include <QPoint>

class MainFrame;

// The application object: builds the main window and re-emits every mouse press, release and
// move of the program as a global signal.
class IApplication : public ISingleApplication
{
    Q_OBJECT
public:
    IApplication(const QString& appId, int& argc, char** argv);

    // Builds and starts the main window, then runs the event loop; without a camera it returns
    // 0 after two seconds of event processing instead.
    int run();

    bool notify(QObject* receiver, QEvent* event) override;

    virtual MainFrame* mainFrame();

Q_SIGNALS:
    void sgGMouseMoveEvent(QPoint globalPos);
    void sgGMousePressEvent(QPoint globalPos);
    void sgGMouseReleaseEvent(QPoint globalPos);

private:
    MainFrame* mainWindow;
};
