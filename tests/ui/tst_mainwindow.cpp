/*
 * Starts the mainwindow_peer program as a separate process and reads its "shown <window id> <x>
 * <y>" line. It then checks the window through X11 tools for full-screen geometry, both maximised
 * state flags, zero frame extents and a close button in the top-right corner. It clicks that
 * button and expects a normal exit with code 0, a settings file with exactly the listed keys, and
 * no log line of the no-device quit.
 */
#include "ClockedWait.h"
#include "X11Tools.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>

using x11::tool;
using x11::windowGeometry;

namespace {

const QString peerPath = QStringLiteral(LUMIDRA_BINARY_DIR "/tests/ui/mainwindow_peer");

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensMaximisedAndClosesThroughItsCloseButton();
};

void MainWindowTest::opensMaximisedAndClosesThroughItsCloseButton()
{
    QProcess peer;
    peer.start(peerPath, QStringList());
    QVERIFY(peer.waitForStarted(x11::waitMs));

    QByteArray line;
    QDeadlineTimer deadline(60000);
    // Waits for data only when no full line is buffered; on timeout the loop ends and the
    // field-count check fails, showing whatever line was last read.
    while (!line.startsWith("shown ") && !deadline.hasExpired()) {
        if (!peer.canReadLine() && !peer.waitForReadyRead(int(deadline.remainingTime())))
            break;
        if (peer.canReadLine())
            line = peer.readLine().trimmed();
    }
    const QList<QByteArray> fields = line.split(' ');
    QVERIFY2(fields.size() == 4, line.constData());
    const QString windowId = QString::fromLatin1(fields.at(1));
    const QPoint closeButton(fields.at(2).toInt(), fields.at(3).toInt());

    // Maximised on the whole 1920x1080 screen (the window manager shows no panel), frameless. The
    // window manager sets its own properties after Qt has seen the new size.
    WAIT_COMPARE(windowGeometry(windowId), QRect(0, 0, 1920, 1080), x11::waitMs);
    QString state;
    const auto maximised = [&] {
        state = tool("xprop", { "-id", windowId, "_NET_WM_STATE" });
        return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    WAIT_VERIFY2(maximised(), qPrintable(state), x11::waitMs);
    QString frame;
    const auto frameless = [&] {
        frame = tool("xprop", { "-id", windowId, "_NET_FRAME_EXTENTS" });
        return frame.contains("= 0, 0, 0, 0");
    };
    WAIT_VERIFY2(frameless(), qPrintable(frame), x11::waitMs);
    // The close button must lie in the top-right corner of the 1920-wide screen.
    QVERIFY2(closeButton.x() > 1840 && closeButton.y() < 40, line.constData());

    x11::click(closeButton);
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(peer.exitCode(), 0);

    // The peer's settings file, read from where it keeps its data under XDG_DATA_HOME.
    QSettings settings(
        qEnvironmentVariable("XDG_DATA_HOME") + "/mainwindow_peer/ini/application.ini", QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    const QStringList expected { "cameraresolution/height", "cameraresolution/width", "erase/size", "format/photo",
        "format/video", "lang/langid", "other/exposure", "other/filedialog", "other/focus", "other/freecapture_h",
        "other/freecapture_w", "other/freecapture_x", "other/freecapture_y", "path/photo", "path/video", "pencil/color",
        "pencil/thickness", "pencil/transparent" };
    QCOMPARE(keys, expected);

    // It ended through its window, not as a program without a camera does.
    QDir logs(qEnvironmentVariable("XDG_DATA_HOME") + "/mainwindow_peer/other");
    const QStringList logFiles = logs.entryList({ "log_*.txt" }, QDir::Files);
    QVERIFY(!logFiles.isEmpty());
    for (const QString& name : logFiles) {
        QFile log(logs.filePath(name));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains("not find device quit app."));
    }
}

QTEST_GUILESS_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
