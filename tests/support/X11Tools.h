#pragma once

#include <QDeadlineTimer>
#include <QDebug>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

// Command-line tools of the X server, for tests that drive real windows under Xvfb.
namespace x11 {

// How long a test waits for the window manager, an X tool or a program it started: they run in
// processes of their own, which a loaded machine may hold back for seconds.
constexpr int waitMs = 30000;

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

// The windows an xdotool search finds now. xdotool gives up on its whole search, with an X error
// and no windows, when any window on the screen vanishes while it looks (a passing message box
// will do): that is no answer, least of all "none", so the search is made again.
inline QStringList findWindows(const QStringList& criteria)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), QStringList { QStringLiteral("search") } + criteria);
        const bool finished = process.waitForFinished(int(qMax<qint64>(1000, deadline.remainingTime())));
        const QByteArray error = process.readAllStandardError();
        if (finished && !error.contains("X Error")) {
            return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        if (deadline.hasExpired()) {
            qWarning() << "xdotool search" << criteria << "found no answer:" << error;
            return {};
        }
    }
}

// The windows the search finds, once it finds any; empty after `timeoutMs`.
inline QStringList waitForWindows(const QStringList& criteria, int timeoutMs = waitMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QStringList windows = findWindows(criteria);
    while (windows.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(100);
        windows = findWindows(criteria);
    }
    return windows;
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

// Whether the window manager has taken the window in: it gives every window it manages its frame
// extents, zero for a frameless one. Until then the window's place and state are not final.
inline bool managed(const QString& windowId)
{
    return tool(
        QStringLiteral("xprop"), { QStringLiteral("-id"), windowId, QStringLiteral("_NET_FRAME_EXTENTS") }, 10000, true)
        .contains(QLatin1Char('='));
}

// A left click at `point` on the screen, once the pointer is there.
inline void click(const QPoint& point)
{
    // A synchronous move onto the place the pointer already has never returns.
    const QString at = tool(QStringLiteral("xdotool"), { QStringLiteral("getmouselocation") });
    const QRegularExpression location(QStringLiteral("x:(-?\\d+) y:(-?\\d+)"));
    const QRegularExpressionMatch match = location.match(at);
    if (match.hasMatch() && match.captured(1).toInt() == point.x() && match.captured(2).toInt() == point.y()) {
        tool(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("1") });
        return;
    }
    tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()), QString::number(point.y()),
            QStringLiteral("click"), QStringLiteral("1") });
}

// A left-button drag with the real pointer: a press at `from`, moves in `steps` paced steps to `to`
// and a release there.
inline void drag(const QPoint& from, const QPoint& to, int steps = 8)
{
    QStringList arguments { QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
        QStringLiteral("mousedown"), QStringLiteral("1") };
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(p.x()) << QString::number(p.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup") << QStringLiteral("1");
    tool(QStringLiteral("xdotool"), arguments);
}

} // namespace x11
