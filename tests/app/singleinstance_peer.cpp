// A process that takes part in the single-instance guard: it prints "primary" and then every
// message it receives, or "secondary" and the result of sending its message, then exits 1.
#include "app/ISingleApplication.h"

#include <QTextStream>

int main(int argc, char** argv)
{
    ISingleApplication app(QStringLiteral("LumidraPeer"), argc, argv);
    QTextStream out(stdout);
    if (app.isRunning()) {
        const QString message = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("raise_window_noop");
        out << "secondary " << (app.sendMessage(message, 5000) ? "delivered" : "failed") << Qt::endl;
        return 1;
    }
    QObject::connect(&app, &ISingleApplication::messageReceived,
        [&out](const QString& message) { out << "message " << message << Qt::endl; });
    out << "primary" << Qt::endl;
    return app.exec();
}
