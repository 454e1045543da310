/*
 * Builds the main window with its services and republishes mouse input as signals. run goes
 * through startMainWindow and enters the event loop only when a camera was found and the start was
 * not abandoned. notify sees every event before delivery and emits one global-position signal for
 * each first-pass mouse press, release or move.
 */
#include "app/IApplication.h"

#include "app/FontSubstitutions.h"
#include "app/IConfigureService.h"
#include "app/UiScale.h"
#include "board/IBoardService.h"
#include "ui/MainFrame.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>

IApplication::IApplication(const QString& appId, int& argc, char** argv)
    : ISingleApplication(appId, argc, argv)
    , m_mainFrame(nullptr)
{
    registerFontSubstitutions();
}

int IApplication::run()
{
    startMainWindow();

    if (m_mainFrame->cameraFound() && !m_mainFrame->startAbandoned()) {
        const int result = exec();
        // The window can abandon its start while the loop runs; that exit also takes the
        // two-second wait below and returns 0.
        if (!m_mainFrame->startAbandoned())
            return result;
    }

    qDebug() << "not find device quit app.";
    QElapsedTimer waited;
    waited.start();
    // Keeps processing events for two seconds, each call blocking at most 100 ms, before returning
    // 0.
    while (waited.elapsed() < 2000)
        processEvents(QEventLoop::AllEvents, 100);
    return 0;
}

void IApplication::startMainWindow()
{
    if (m_mainFrame)
        return;
    const QRect screen = primaryScreen()->geometry();
    const UiScale scale = computeUiScale(screen.width(), screen.height());
    applyUiScale(scale);
    qDebug().noquote() << "auto adjsize: " << scale.x << scale.y << scale.uniform << screen.width() << screen.height();

    // The window must exist before the services are given the application: IConfigureService, an
    // IService, takes the main window and its board from it in setApplication.
    m_mainFrame = new MainFrame(this, nullptr);
    IBoardService::instance()->setApplication(this);
    IBoardService::instance()->init();
    IConfigureService::instance()->setApplication(this);
    m_mainFrame->initialize();
}

void IApplication::destroyMainWindow()
{
    delete m_mainFrame;
    m_mainFrame = nullptr;
}

bool IApplication::notify(QObject* receiver, QEvent* event)
{
    // Real input reaches its window first, which hands a copy on to the widget under the pointer
    // through here again: only that first pass is signalled. An event the program sends straight
    // to a widget has no window pass.
    const bool firstPass = (receiver && receiver->isWindowType()) || !event->spontaneous();
    // A later pass maps to None, so only the default branch runs; every event is still delivered
    // below.
    switch (firstPass ? event->type() : QEvent::None) {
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
    return m_mainFrame;
}

IMainWindow* IApplication::mainWindow()
{
    return mainFrame();
}
