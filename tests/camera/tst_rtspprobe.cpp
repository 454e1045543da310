#include "ClosedPort.h"
#include "LogCapture.h"
#include "RecordedV4l2Devices.h"
#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "camera/IOpencvThread.h"
#include "wifi/IWifiRtspThread.h"
#include "wifi/RtspProbe.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

} // namespace

class RtspProbeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void credentialsLeftOut_data();
    void credentialsLeftOut();
    void failedProbe_data();
    void failedProbe();

private:
    std::unique_ptr<LogCapture> log;
};

void RtspProbeTest::init()
{
    log = std::make_unique<LogCapture>();
    rtspUrl.clear();
}

void RtspProbeTest::cleanup()
{
    log.reset();
    rtspUrl.clear();
}

void RtspProbeTest::credentialsLeftOut_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");

    QTest::newRow("user and password") << "rtsp://qzfwu:qzfwu@127.0.0.1/stream/main"
                                       << "rtsp://127.0.0.1/stream/main";
    QTest::newRow("user only") << "rtsp://viewer@127.0.0.1:8554/stream/main"
                               << "rtsp://127.0.0.1:8554/stream/main";
    QTest::newRow("at-sign in password") << "rtsp://user:p@ss@127.0.0.1/s"
                                         << "rtsp://127.0.0.1/s";
    QTest::newRow("slash in password") << "rtsp://user:pa/ss@127.0.0.1/s"
                                       << "rtsp://127.0.0.1/s";
    QTest::newRow("no credentials") << "rtsp://127.0.0.1:8554/stream/main"
                                    << "rtsp://127.0.0.1:8554/stream/main";
    QTest::newRow("no scheme") << "user:secret@127.0.0.1/s"
                               << "127.0.0.1/s";
}

void RtspProbeTest::credentialsLeftOut()
{
    QFETCH(QString, url);
    QFETCH(QString, logged);
    QCOMPARE(urlWithoutCredentials(url), logged);
}

void RtspProbeTest::failedProbe_data()
{
    QTest::addColumn<QString>("scheme");
    // A server that accepts connections and never answers.
    QTest::addColumn<bool>("listening");

    QTest::newRow("nothing listens") << "rtsp" << false;
    QTest::newRow("peer never answers") << "rtsp" << true;
    // Only the protocols RTSP needs may be used: no connection is made.
    QTest::newRow("http refused") << "http" << true;
}

void RtspProbeTest::failedProbe()
{
    QFETCH(QString, scheme);
    QFETCH(bool, listening);

    QTcpServer server;
    quint16 port = 0;
    if (listening) {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
    } else {
        port = closedPort();
        QVERIFY(port != 0);
    }
    rtspUrl = QStringLiteral("%1://admin:secret@127.0.0.1:%2/stream/main").arg(scheme).arg(port);
    QTemporaryDir sysfs;
    RecordedV4l2Devices devices;
    ICamera camera(
        sysfs.path(), devices, [] { return new IOpencvThread; }, [] { return new IWifiRtspThread; });
    log->clear();

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!camera.probeRtsp());
    // The socket time-out ends a silent peer well before the deadline of the whole attempt.
    QVERIFY2(clock.elapsed() < ICamera::probeDeadlineMs, qPrintable(QString::number(clock.elapsed())));

    const QStringList lines = log->linesStartingWith(QStringLiteral("can't open the rtsp url."));
    QCOMPARE(lines,
        QStringList { QStringLiteral("can't open the rtsp url. %1://127.0.0.1:%2/stream/main").arg(scheme).arg(port) });
    const QString everything = log->lines().join('\n');
    QVERIFY(!everything.contains(QStringLiteral("secret")) && !everything.contains(QStringLiteral("admin")));
    if (listening) {
        // The silent peer was reached; the refused protocol never connected.
        QCOMPARE(server.hasPendingConnections() || server.waitForNewConnection(100), scheme == QLatin1String("rtsp"));
    }
}

QTEST_GUILESS_MAIN(RtspProbeTest)
#include "tst_rtspprobe.moc"
