#include "app/IApplication.h"

#include "app/FontSubstitutions.h"
#include "app/IConfigureService.h"
#include "app/UiScale.h"
#include "board/IBoardService.h"
#include "camera/ICameraInfo.h"
#include "ui/MainFrame.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>

IApplication::IApplication(const QString& appId, int& argc, char** argv)
    : ISingleApplication(appId, argc, argv)
    , mainWindow(nullptr)
{
    registerFontSubstitutions();
}

int IApplication::run()
{
    startMainWindow();

    if (currentCamera.id != -1 && !mainWindow->startAbandoned()) {
        const int result = exec();
        if (!mainWindow->startAbandoned())
            return result;
    }

    qDebug() << "not find device quit app.";
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000)
        processEvents(QEventLoop::AllEvents, 100);
    return 0;
}

void IApplication::startMainWindow()
{
    if (mainWindow)
        return;
    const QRect screen = primaryScreen()->geometry();
    const UiScale scale = computeUiScale(screen.width(), screen.height());
    applyUiScale(scale);
    qDebug().noquote() << "auto adjsize: " << scale.x << scale.y << scale.uniform << screen.width() << screen.height();

    mainWindow = new MainFrame(this, nullptr);
    IBoardService::instance()->setApplication(this);
    IBoardService::instance()->init();
    IConfigureService::instance()->setApplication(this);
    mainWindow->initialize();
}

void IApplication::destroyMainWindow()
{
    delete mainWindow;
    mainWindow = nullptr;
}

bool IApplication::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Q_EMIT sgGMousePressEvent(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    case QEvent::MouseButtonRelease:
        Q_EMIT sgGMouseReleaseEvent(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    case QEvent::MouseMove:
        Q_EMIT sgGMouseMoveEvent(static_cast<QMouseEvent*>(event)->globalPos());
        break;
    default:
        break;
    }
    return ISingleApplication::notify(receiver, event);
}

MainFrame* IApplication::mainFrame()
{
    return mainWindow;
}
