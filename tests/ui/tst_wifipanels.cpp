// The resolution pop-up of the running main window over the simulated wireless camera program,
// reached on 127.0.0.1 as the program reaches a real one. Run in a loopback-only namespace.
#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "camera/ICamera.h"
#include "camera/ICameraInfo.h"
#include "camera/IOpencvThread.h"
#include "camera/IV4l2Devices.h"
#include "panels/ICameraFrame.h"
#include "panels/IPixRateFrame.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "wifi/IWifiRtspThread.h"

#include <QHostAddress>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList texts(const QList<QRadioButton*>& buttons)
{
    QStringList list;
    for (const QRadioButton* button : buttons)
        list << button->text();
    return list;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class WifiPanelsTest : public QObject
{
    Q_OBJECT
public:
    WifiPanelsTest(IApplication& app, ICamera& facade, quint16 commandPort)
        : app(app)
        , facade(facade)
        , commandPort(commandPort)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void fixedSizesAreListed();
    void chosenSizeReachesTheCamera();
    void sizeSetByAnotherClientOnlyMovesTheCheck();
    void chooserSwitchesNothingButRefreshesThePanels();

private:
    IApplication& app;
    ICamera& facade;
    const quint16 commandPort;
    MainFrame* frame = nullptr;
    QSize lastFrameSize;
    int frames = 0;
};

void WifiPanelsTest::initTestCase()
{
    qRegisterMetaType<QImage>();
    connect(&facade, &ICamera::sgCameraFrame, this, [this](const QImage& image) {
        lastFrameSize = image.size();
        ++frames;
    });
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 30000);
    QVERIFY(wifiCameraMode);
    QTRY_VERIFY_WITH_TIMEOUT(!frame->pixRateFrame->resolutionButtons().isEmpty(), 30000);
}

void WifiPanelsTest::fixedSizesAreListed()
{
    IPixRateFrame* panel = frame->pixRateFrame;
    QCOMPARE(texts(panel->resolutionButtons()),
        (QStringList { "320 x 240", "480 x 272", "640 x 480", "800 x 600", "1024 x 768", "1280 x 720", "1280 x 960",
            "1600 x 1200", "1920 x 1080", "2592 x 1944", "3264 x 2448" }));
    // The size the program asked for at start is checked, and the camera streams it.
    const QSize configured = IConfigureService::instance()->cameraResolution();
    QCOMPARE(panel->checkedIndex(), panel->resolutions().indexOf(QSizeF(configured)));
    QVERIFY(panel->checkedIndex() >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(lastFrameSize, configured, 30000);
}

void WifiPanelsTest::chosenSizeReachesTheCamera()
{
    IPixRateFrame* panel = frame->pixRateFrame;
    frame->slCameratoolbarClick(false, int(CameraToolBarButton::Resolution));
    QVERIFY(panel->isVisible());
    const int chosen = panel->resolutions().indexOf(QSizeF(800, 600));
    QVERIFY(chosen >= 0);

    QTest::mouseClick(panel->resolutionButtons().at(chosen), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(IConfigureService::instance()->cameraResolution(), QSize(800, 600));
    // The camera's stream follows its encoder: the frames show it took the size.
    QTRY_COMPARE_WITH_TIMEOUT(lastFrameSize, QSize(800, 600), 30000);
}

void WifiPanelsTest::sizeSetByAnotherClientOnlyMovesTheCheck()
{
    IPixRateFrame* panel = frame->pixRateFrame;
    QTRY_COMPARE_WITH_TIMEOUT(lastFrameSize, QSize(800, 600), 30000);
    // Open, so that a size applied as by a click would close it.
    frame->slCameratoolbarClick(false, int(CameraToolBarButton::Resolution));
    QVERIFY(panel->isVisible());

    // Another program binds and sets the camera to 1280 x 720 (encoder index 5).
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, commandPort);
    QVERIFY(other.waitForConnected(5000));
    other.write(hex("ffffffff"));
    QTRY_COMPARE(other.bytesAvailable(), qint64(2));
    const QByteArray otherId = other.readAll();
    other.write(otherId + hex("05000bf0f40f") + hex("011e1e05ffffffff"));

    QTRY_COMPARE_WITH_TIMEOUT(panel->checkedIndex(), panel->resolutions().indexOf(QSizeF(1280, 720)), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(lastFrameSize, QSize(1280, 720), 30000);
    // Only the mark moved: nothing was applied as by a click, which would have closed the pop-up.
    QVERIFY(panel->isVisible());
}

void WifiPanelsTest::chooserSwitchesNothingButRefreshesThePanels()
{
    // No USB camera was found: the main window's chooser lists none.
    QVERIFY(frame->cameraFrame->findChildren<QRadioButton*>().isEmpty());

    // A USB camera listed while the wireless one is in use.
    const QList<ICameraInfo> listed = cameraList;
    const auto restore = qScopeGuard([listed] { cameraList = listed; });
    ICameraInfo usb;
    usb.id = 4;
    usb.description = QStringLiteral("Desk camera");
    cameraList = { usb };
    ICameraFrame chooser(&app, frame);
    chooser.setCameraPanels(frame->focusFrame, frame->pixRateFrame, frame->parameterFrame);
    chooser.showFrame(true);
    QRadioButton* button = chooser.findChildren<QRadioButton*>().value(0);
    QVERIFY(button);

    IPixRateFrame* panel = frame->pixRateFrame;
    const QList<QRadioButton*> before = panel->resolutionButtons();
    const QStringList sizes = texts(before);
    const int checked = panel->checkedIndex();
    const int inUse = currentCamera.id;
    QTest::ignoreMessage(QtDebugMsg, "switch camera index:  4");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!chooser.isVisible());

    // No switch: the wireless camera stays in use and its stream goes on.
    QVERIFY(wifiCameraMode);
    QCOMPARE(currentCamera.id, inUse);
    const int seen = frames;
    QTRY_VERIFY_WITH_TIMEOUT(frames >= seen + 3, 30000);
    QCOMPARE(lastFrameSize, QSize(1280, 720));
    // The panels were refreshed all the same: the resolution buttons are built anew, the same
    // fixed sizes with the same one checked.
    QVERIFY(panel->resolutionButtons() != before);
    QCOMPARE(texts(panel->resolutionButtons()), sizes);
    QCOMPARE(panel->checkedIndex(), checked);
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_wifipanels"), argc, argv);

        // The simulated camera program picks its ports and names them.
        QProcess camera;
        camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        camera.start(QStringLiteral(WIFI_CAMERA_PROGRAM),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rtsp-port"), QStringLiteral("0"),
                QStringLiteral("--resolution"), QStringLiteral("2") });
        if (!camera.waitForStarted(30000)) {
            qCritical("the simulated camera did not start");
            return 1;
        }
        QString output;
        QRegularExpressionMatch ports;
        const QRegularExpression named(
            QStringLiteral("listening on 127.0.0.1:(\\d+)\\nrtsp on 127.0.0.1:(\\d+)(/\\S+)\\n"));
        while (!(ports = named.match(output)).hasMatch()) {
            if (!camera.waitForReadyRead(30000)) {
                qCritical("the simulated camera named no ports");
                return 1;
            }
            output += QString::fromLatin1(camera.readAllStandardOutput());
        }
        {
            QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("wifi/host"), QStringLiteral("127.0.0.1"));
            settings.setValue(QStringLiteral("wifi/port"), ports.captured(1).toInt());
            settings.setValue(QStringLiteral("wifi/rtspurl"),
                QStringLiteral("rtsp://qzfwu:qzfwu@127.0.0.1:%1%2").arg(ports.captured(2), ports.captured(3)));
        }

        // No USB camera in this machine's (empty) device list: the program falls back to the
        // wireless one.
        QTemporaryDir sysfs;
        ICamera facade(
            sysfs.path(), IV4l2Devices::system(), [] { return new IOpencvThread; }, [] { return new IWifiRtspThread; });
        ICamera::setInstance(&facade);

        WifiPanelsTest test(app, facade, quint16(ports.captured(1).toUInt()));
        result = QTest::qExec(&test, argc, argv);

        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
        camera.kill();
        camera.waitForFinished(5000);
    }
    return result;
}

#include "tst_wifipanels.moc"
