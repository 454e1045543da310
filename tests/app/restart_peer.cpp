// A program that ends the way the application does after a confirmed language change. It prints
// "primary <pid>" when it holds the single-instance guard, or "secondary" and exits 1 when
// another process does. Given "restart", it asks for a restart as soon as its event loop runs;
// without arguments (as the restart starts it) it runs until it is ended. Given "restart
// unstartable", it removes its own executable first, so that the restart fails.
#include "app/ISingleApplication.h"
#include "app/LogMessageHandler.h"
#include "app/RestartRequest.h"

#include <QFile>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    ISingleApplication app(QStringLiteral("LumidraRestartPeer"), argc, argv);
    QTextStream out(stdout);
    if (app.isRunning()) {
        out << "secondary" << Qt::endl;
        return 1;
    }
    out << "primary " << QCoreApplication::applicationPid() << Qt::endl;
    installLogMessageHandler();
    if (argc > 2 && QByteArray(argv[2]) == "unstartable")
        QFile::remove(QCoreApplication::applicationFilePath());
    if (argc > 1 && QByteArray(argv[1]) == "restart") {
        QTimer::singleShot(0, &app, [] {
            RestartRequest::request();
            QCoreApplication::quit();
        });
    }
    const int result = app.exec();
    if (RestartRequest::restartIfRequested(app))
        return 0;
    return result;
}
