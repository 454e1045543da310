/*
 * Starts the real program with no camera and checks that its only visible window, the no-device
 * box, is kept above other windows. A second start must exit at once with code 1 while the first
 * keeps running. A click on the box's close control must end the program with code 0. Finally the
 * test reads that day's log under XDG_DATA_HOME for the expected lines and checks that the photo
 * folder exists.
 */
#include "ClockedWait.h"
#include "X11Tools.h"
#include "ui/kit/PopupGeometry.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using x11::tool;
using x11::windowGeometry;

namespace {

const QString programPath = QStringLiteral(LUMIDRA_BINARY_DIR "/lumidra");

} // namespace

class NoCameraTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boxOnTopThenTheProgramEndsWithZero();
};

void NoCameraTest::boxOnTopThenTheProgramEndsWithZero()
{
    QProcess program;
    program.start(programPath, QStringList());
    QVERIFY(program.waitForStarted(x11::waitMs));

    // The no-device box is the program's one visible window.
    const QStringList windows
        = x11::waitForWindows({ "--onlyvisible", "--pid", QString::number(program.processId()) }, 2 * x11::waitMs);
    // More than one visible window for the process fails here.
    QCOMPARE(windows.size(), 1);
    const QString box = windows.first();
    // Placed and kept on top once the window manager has taken it in.
    WAIT_VERIFY(x11::managed(box), x11::waitMs);
    QString state;
    // The lambda stores the last xprop output in state so the failure message can show it.
    const auto onTop = [&] {
        state = tool("xprop", { "-id", box, "_NET_WM_STATE" });
        return state.contains("_NET_WM_STATE_ABOVE");
    };
    // Retries until the window manager reports _NET_WM_STATE_ABOVE or the wait runs out.
    WAIT_VERIFY2(onTop(), qPrintable(state), x11::waitMs);

    // While it waits for the user, a second start leaves at once.
    QProcess second;
    second.start(programPath, QStringList());
    QVERIFY(second.waitForFinished(x11::waitMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // Exit code 1 means the second start found the first still running and left.
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(program.state(), QProcess::Running);

    const QRect geometry = windowGeometry(box);
    // closeBoxRect takes the window width and scale factors of 1.0; its centre, offset by the
    // window's top-left, is the screen point clicked.
    const QPoint closeBox = geometry.topLeft() + closeBoxRect(geometry.width(), 1.0, 1.0, 1.0).center().toPoint();
    x11::click(closeBox);

    QVERIFY(program.waitForFinished(x11::waitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QString logFolder = qEnvironmentVariable("XDG_DATA_HOME") + "/lumidra/other/";
    // The log file name carries today's date as yyyyMMdd.
    QFile log(logFolder + "/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("Debug: File:() Line:(0) not find device quit app. ("));
    QVERIFY(text.contains("current software version: V1.0.20623_2020.10.27"));
    QVERIFY(text.contains("load OCR engine library"));
    QVERIFY(QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/lumidra/photo").exists());
}

QTEST_GUILESS_MAIN(NoCameraTest)
#include "tst_nocamera.moc"
