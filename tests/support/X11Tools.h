#pragma once

#include <QDebug>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

// Command-line tools of the X server, for tests that drive real windows under Xvfb.
namespace x11 {

// Runs `program` and returns what it printed; a tool that hangs is killed. `mayFail` for a
// search that may find nothing yet.
inline QString tool(const QString& program, const QStringList& arguments, int timeoutMs = 10000, bool mayFail = false)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished || (process.exitCode() != 0 && !mayFail))
        qWarning() << program << arguments << process.readAllStandardError();
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The window's outer geometry on the screen, as xwininfo reports it.
inline QRect windowGeometry(const QString& windowId)
{
    const QString info = tool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), windowId });
    const auto number = [&info](const QString& label) {
        const QRegularExpression pattern(label + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return QRect(number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
        number(QStringLiteral("Width")), number(QStringLiteral("Height")));
}

} // namespace x11
