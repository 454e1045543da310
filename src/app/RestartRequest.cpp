#include "app/RestartRequest.h"

#include "app/ISingleApplication.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

namespace {

bool requested = false;

} // namespace

void RestartRequest::request()
{
    requested = true;
}

bool RestartRequest::isRequested()
{
    return requested;
}

bool RestartRequest::startNewProcess()
{
    const QString program = QCoreApplication::applicationFilePath();
    if (QProcess::startDetached(program, QStringList()))
        return true;
    // Critical, not a warning: the log keeps no warnings, and the program ends without its successor.
    qCritical().noquote() << "restart failed: could not start" << program;
    return false;
}

bool RestartRequest::restartIfRequested(ISingleApplication& app)
{
    if (!requested)
        return false;
    // The successor would otherwise find this process still running and hand over to it.
    app.releaseGuard();
    startNewProcess();
    return true;
}
