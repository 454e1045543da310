// The shipped program on the simulated wireless camera over a network that cuts the camera's
// replies and carries its photo slowly: all of it on 127.0.0.1, with settings in a folder of its
// own. A ctest entry of its own: its photo takes 15 s.
#include "ClockedWait.h"
#include "WirelessPhotoStep.h"
#include "WirelessSession.h"
#include "X11Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

class WirelessNetworkEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cutRepliesAndASlowPhotoAreReadWhole();
};

void WirelessNetworkEndToEndTest::cutRepliesAndASlowPhotoAreReadWhole()
{
    e2e::WirelessSession session;
    // A network that hands over every reply's first 5 bytes and the rest 20 ms later, and carries
    // a full-size picture (about 210 kB) at 14 kB a second: about 15 s, past the program's 10 s
    // wait for the camera's answer to begin. The camera holds brightness 46, saturation 48,
    // contrast 52, exposure 32 and focus 72.
    session.start({ QStringLiteral("--resolution"), QStringLiteral("9"), QStringLiteral("--quality"),
        QStringLiteral("2e30340000204800"), QStringLiteral("--split-replies"), QStringLiteral("5"),
        QStringLiteral("--photo-rate"), QStringLiteral("14000") });
    if (QTest::currentTestFailed())
        return;

    // Its settings are read right: its size, its defaults and the values it holds.
    WAIT_VERIFY(session.log().contains("start app sync resolution: QSize(2592, 1944)"), x11::waitMs);
    WAIT_VERIFY(session.log().contains(QStringLiteral("获取摄像头当前参数: ")), x11::waitMs);
    const QRegularExpression told(QStringLiteral("[0-9a-f]{4}0800002e30340000204800 46 48 52 32 72"));
    QVERIFY(session.log().contains(QRegularExpression(QStringLiteral("获取摄像头默认参数: ") + told.pattern())));
    QVERIFY(session.log().contains(QRegularExpression(QStringLiteral("获取摄像头当前参数: ") + told.pattern())));
    QVERIFY(!session.log().contains(QStringLiteral("invalid tcp packet")));
    QVERIFY(!session.log().contains(QStringLiteral("bind port error.")));

    // Space: one whole photo, though it takes past the wait; the user is told of no failure.
    QElapsedTimer clock;
    clock.start();
    wirelessphoto::spaceSavesTheCamerasOwnPhoto(session);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clock.elapsed() > 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(session.log().count(QStringLiteral("tcp socket take image request.")), 1);
    QCOMPARE(session.log().count(QStringLiteral("photo wait passed with its picture arriving")), 1);
    QVERIFY(!session.log().contains(QStringLiteral("photo missed: no picture")));
    QVERIFY(!session.log().contains(QStringLiteral("photo given up")));
    QCOMPARE(QDir(session.photoFolder()).entryList(QDir::Files).size(), 1);
}

QTEST_MAIN(WirelessNetworkEndToEndTest)
#include "tst_wirelessnetworkendtoend.moc"
