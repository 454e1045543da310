// The program as users start it, over a simulated camera: the same application object, main
// window and shutdown as lumidra. Once the main window is up it prints
// "shown <window id> <x> <y>", the last two being the global centre of the title bar's close
// button.
#include "FakeCameraFacade.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/LogMessageHandler.h"
#include "ui/IMainTitleWidget.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"

#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

// The title bar's Close button.
constexpr int closeButtonId = 5;

void reportWhenShown(IApplication& app, QTimer& poll)
{
    MainFrame* frame = app.mainFrame();
    // Maximised and laid out at its new size, so that the button is where it will be clicked.
    if (!frame || !frame->isVisible() || !(frame->windowState() & Qt::WindowMaximized)
        || frame->geometry() != frame->screen()->availableGeometry())
        return;
    const auto buttons = frame->titleWidget->findChildren<IIToolButton*>();
    for (IIToolButton* button : buttons) {
        if (button->buttonId().toInt() != closeButtonId)
            continue;
        const QPoint centre = button->mapToGlobal(button->rect().center());
        std::printf("shown %llu %d %d\n", static_cast<unsigned long long>(frame->winId()), centre.x(), centre.y());
        std::fflush(stdout);
        poll.stop();
    }
}

} // namespace

int main(int argc, char** argv)
{
    IApplication app(QStringLiteral("mainwindow_peer"), argc, argv);
    if (app.isRunning())
        return 1;
    qInstallMessageHandler(logMessageHandler);

    FakeCamera camera;
    camera.deliverFrames(-1);
    FakeCameraFacade facade(camera);
    ICamera::setInstance(&facade);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&app, &poll] { reportWhenShown(app, poll); });
    poll.start(50);

    const int result = app.run();
    app.destroyMainWindow();
    IInstanceTeardown::releaseAll();
    facade.close();
    ICamera::setInstance(nullptr);
    return result;
}
