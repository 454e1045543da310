#include "LogCapture.h"
#include "ThreadSignals.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <signal.h>

// The simulated camera as a program of its own, so that stopping it stalls only the camera.
class WifiStreamOutageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stalledCameraIsReopenedThenGivenUp();
    void closingWithStalledCameraIsPrompt_data();
    void closingWithStalledCameraIsPrompt();

private:
    void startStream();
    void stallCamera();

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<QProcess> camera;
    std::unique_ptr<IWifiRtspThread> thread;
    std::unique_ptr<ThreadSignals> relay;
    bool stalled = false;
};

void WifiStreamOutageTest::init()
{
    log = std::make_unique<LogCapture>();
    camera = std::make_unique<QProcess>();
    camera->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    camera->start(QStringLiteral(WIFI_CAMERA_PROGRAM),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rtsp-port"), QStringLiteral("0"),
            QStringLiteral("--resolution"), QStringLiteral("2") });
    QVERIFY(camera->waitForStarted(30000));

    QString output;
    const QRegularExpression ports(QStringLiteral("listening on 127.0.0.1:(\\d+)\\n"
                                                  "rtsp on 127.0.0.1:(\\d+)(/\\S+)\\n"));
    QRegularExpressionMatch match;
    const auto portsNamed = [&]() {
        output += QString::fromLatin1(camera->readAllStandardOutput());
        match = ports.match(output);
        return match.hasMatch();
    };
    QTRY_VERIFY_WITH_TIMEOUT(portsNamed(), 30000);
    wifiHost = QStringLiteral("127.0.0.1");
    wifiPort = match.captured(1).toInt();
    rtspUrl = QStringLiteral("rtsp://qzfwu:qzfwu@127.0.0.1:%1%2").arg(match.captured(2), match.captured(3));
    cameraResolution = QSize(640, 480);
    thread = std::make_unique<IWifiRtspThread>();
    relay = std::make_unique<ThreadSignals>(thread.get());
}

void WifiStreamOutageTest::cleanup()
{
    if (stalled)
        ::kill(pid_t(camera->processId()), SIGCONT);
    stalled = false;
    thread.reset();
    relay.reset();
    camera->kill();
    camera->waitForFinished(5000);
    camera.reset();
    log.reset();
    rtspUrl.clear();
}

void WifiStreamOutageTest::startStream()
{
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(log->contains(QStringLiteral("获取摄像头当前参数: ")), 15000);
}

void WifiStreamOutageTest::stallCamera()
{
    QCOMPARE(::kill(pid_t(camera->processId()), SIGSTOP), 0);
    stalled = true;
}

void WifiStreamOutageTest::stalledCameraIsReopenedThenGivenUp()
{
    QSignalSpy errors(relay.get(), &ThreadSignals::sgError);
    startStream();
    QTRY_COMPARE(errors.count(), 1);
    QSignalSpy frames(relay.get(), &ThreadSignals::sgCameraFrame);
    stallCamera();

    // Failed reads for more than five seconds, a re-open that the silent camera refuses, then
    // the report that the camera is gone.
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, 45000);
    QCOMPARE(errors.at(1).at(0).toInt(), int(CAMERA_ERROR_NO_DEVICE));
    QVERIFY(thread->wait(5000));
    QVERIFY(log->contains(QStringLiteral("reopen rtsp error,exit application")));
    QVERIFY(log->contains(QStringLiteral("exit rtsp stream")));
    const QStringList failedReads = log->linesStartingWith(QStringLiteral("av_read_frame: "));
    QVERIFY(!failedReads.isEmpty());
    QVERIFY2(failedReads.last().section(QLatin1Char(' '), 2).toInt() > 5000, qPrintable(failedReads.last()));
    // The frames already on their way may still come; none after the outage was declared (a
    // fixed wait for what must not come).
    QCoreApplication::processEvents();
    const int seen = frames.count();
    QVERIFY(!frames.wait(500));
    QCOMPARE(frames.count(), seen);
}

void WifiStreamOutageTest::closingWithStalledCameraIsPrompt_data()
{
    QTest::addColumn<bool>("streaming");
    QTest::newRow("while reading") << true;
    QTest::newRow("while opening") << false;
}

void WifiStreamOutageTest::closingWithStalledCameraIsPrompt()
{
    QFETCH(bool, streaming);

    QSignalSpy errors(relay.get(), &ThreadSignals::sgError);
    if (streaming) {
        startStream();
        stallCamera();
        // The next read waits on the silent camera.
        QTRY_VERIFY_WITH_TIMEOUT(log->contains(QStringLiteral("av_read_frame: ")), 15000);
    } else {
        stallCamera();
        thread->start();
        QTRY_VERIFY(thread->isRunning());
    }

    QElapsedTimer clock;
    clock.start();
    thread.reset();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Closing is not a lost camera.
    QCoreApplication::processEvents();
    for (const QList<QVariant>& error : qAsConst(errors))
        QCOMPARE(error.at(0).toInt(), int(CAMERA_ERROR_RUNNING));
}

QTEST_GUILESS_MAIN(WifiStreamOutageTest)
#include "tst_wifistreamoutage.moc"
