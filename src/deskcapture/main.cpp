#include "DeskCaptureSession.h"
#include "app/IInstanceTeardown.h"
#include "app/LogMessageHandler.h"
#include "app/ProcessExit.h"
#include "capture/ITcpServer.h"

#include <QApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = { -1, -1 };

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool readNumber(const QString& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

int record(int argc, char** argv)
{
    // Started by the application, the recorder writes into its daily log, also what goes wrong
    // while the application object is built; run by hand, to standard error.
    joinApplicationLog(QStringLiteral("DeskCapture"));
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    int x = 0, y = 0, width = 0, height = 0, port = 0;
    const QByteArray token = qgetenv(ITcpServer::tokenVariable);
    if (arguments.size() != 6 || arguments.at(0).isEmpty() || !readNumber(arguments.at(1), &x)
        || !readNumber(arguments.at(2), &y) || !readNumber(arguments.at(3), &width)
        || !readNumber(arguments.at(4), &height) || width <= 0 || height <= 0
        || !readNumber(qEnvironmentVariable(ITcpServer::portVariable), &port) || port <= 0 || port > 65535
        || token.isEmpty()) {
        qCritical("usage: DeskCapture <file> <x> <y> <width> <height> <first start>, with %s and %s set",
            ITcpServer::portVariable, ITcpServer::tokenVariable);
        return 2;
    }

    // A terminated recorder still finishes its file.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier terminateNotifier(signalPipe[0], QSocketNotifier::Read);
    std::signal(SIGTERM, onTerminate);
    std::signal(SIGINT, onTerminate);

    DeskCaptureSession session(arguments.at(0), QRect(x, y, width, height), quint16(port), token);
    QObject::connect(&terminateNotifier, &QSocketNotifier::activated, &session, [&] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        qDebug() << "DeskCapture: asked to terminate";
        session.finish();
    });
    QObject::connect(&session, &DeskCaptureSession::sgDone, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    session.start();
    const int result = app.exec();
    IInstanceTeardown::releaseAll();
    return result;
}

} // namespace

// The screen recorder: DeskCapture <file> <x> <y> <width> <height> <first start>, with the link's
// port and token in the environment.
int main(int argc, char** argv)
{
    // The microphone is chosen through Qt's sound, whose connection to the sound server must not
    // be closed by its static destructor (app/ProcessExit.h).
    ProcessExit::withoutStaticDestructors(record(argc, argv));
}
