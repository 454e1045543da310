// A program that writes into the daily log and ends at once, as the application ("application"),
// as the recorder it starts ("recorder") or as a program that installs the handler itself
// ("handler"):
//   log_peer <role> <count> <text>   writes <text> <count> times
// A text with "%1" in it is written with the line's number there.
#include "app/LogMessageHandler.h"

#include <QCoreApplication>
#include <QDebug>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    if (arguments.at(1) == QLatin1String("recorder")) {
        if (!joinApplicationLog(QStringLiteral("DeskCapture")))
            return 3;
    } else if (arguments.at(1) == QLatin1String("handler")) {
        qInstallMessageHandler(logMessageHandler);
    } else {
        installLogMessageHandler();
    }
    const int count = arguments.at(2).toInt();
    const QString text = arguments.at(3);
    for (int i = 0; i < count; ++i)
        qDebug().noquote() << (text.contains(QLatin1String("%1")) ? text.arg(i) : text);
    return 0;
}
