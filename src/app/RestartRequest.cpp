#include "app/RestartRequest.h"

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
    qWarning().noquote() << "restart failed: could not start" << program;
    return false;
}
