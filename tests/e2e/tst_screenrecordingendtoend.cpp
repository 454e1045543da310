#include "ClockedWait.h"
#include "ScreenRecordingStep.h"
#include "ScreenSearch.h"
#include "WirelessSession.h"
#include "X11Tools.h"

#include <QtTest>

// The shipped program records the screen through its recorder program DeskCapture while it shows
// the simulated wireless camera, driven like a user under Xvfb with a private sound server.
class ScreenRecordingEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordHaltResumeAndStroke();
};

void ScreenRecordingEndToEndTest::recordHaltResumeAndStroke()
{
    e2e::WirelessSession session;
    // The main window appears maximised once the camera runs.
    session.start();
    if (QTest::currentTestFailed())
        return;

    // The live page in the middle of the board, the board tool bar beside it.
    const QRect middle(860, 440, 200, 200);
    QImage screen;
    const auto pageShown = [&]() {
        screen = e2e::grabScreen();
        return e2e::share(screen, middle, e2e::isPaper) > 0.4 && e2e::share(screen, middle, e2e::isInk) > 0.03;
    };
    WAIT_VERIFY(pageShown(), x11::waitMs);
    const QList<QPoint> tools = e2e::boardTools(screen);
    QVERIFY2(tools.size() >= 8, qPrintable(QString::number(tools.size())));

    screenrecording::recordWithHaltAndStroke(QDir(session.videoFolder()), tools.at(1));
    if (QTest::currentTestFailed())
        return;

    // The program closes cleanly through its title bar's close button, the right-most icon there.
    const QImage closing = e2e::grabScreen();
    e2e::keepShot(closing, QStringLiteral("recording-closing"));
    const QList<QPoint> titleIcons = e2e::iconCentres(closing, QRect(1700, 4, 220, 32), false);
    QVERIFY(!titleIcons.isEmpty());
    x11::click(titleIcons.first());
    QVERIFY(session.program().waitForFinished(2 * x11::waitMs));
    QCOMPARE(session.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.program().exitCode(), 0);
    session.stopCamera();

    // The recorder's lines are in the program's daily log, marked as its own. The program itself
    // captured nothing, so the recorder alone names a capture time.
    QFile log(session.data()
        + QStringLiteral("/lumidra/other/log_%1.txt").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains(QStringLiteral("Debug: File:() Line:(0) [DeskCapture] pause: ")), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("[DeskCapture] 采集用时：")), 1);
    QCOMPARE(text.count(QStringLiteral("采集用时：")), 1);
}

QTEST_MAIN(ScreenRecordingEndToEndTest)
#include "tst_screenrecordingendtoend.moc"
