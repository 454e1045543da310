#include "FakeLink.h"
#include "LogCapture.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

class LinkedThread : public IWifiRtspThread
{
public:
    FakeLink* link = nullptr;

protected:
    ITcpSocket* createLink() override
    {
        link = new FakeLink;
        return link;
    }
};

using ThreadAction = std::function<void(IWifiRtspThread&)>;

} // namespace

Q_DECLARE_METATYPE(ThreadAction)

class WifiControlsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void qualityControls_data();
    void qualityControls();
    void earlyAndUnboundControls();
    void resolutionRequest();
    void lampCycle();
    void secondPhotoRefusedWhilePending();
    void noPictureBeforeFirstFrame();

private:
    // Connects through the fake link, binds the client id 12 34 and, when asked, fills the quality
    // record with 32 32 32 00 00 1E 50 00.
    void bind(bool withQuality);

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<LinkedThread> thread;
};

void WifiControlsTest::init()
{
    log = std::make_unique<LogCapture>();
    thread = std::make_unique<LinkedThread>();
    cameraResolution = QSize(1920, 1080);
}

void WifiControlsTest::cleanup()
{
    thread.reset();
    log.reset();
}

void WifiControlsTest::bind(bool withQuality)
{
    thread->connectTcp();
    thread->slTcpReceivePacket(hex("1234"));
    if (withQuality)
        thread->slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
    thread->link->sent.clear();
    log->clear();
}

void WifiControlsTest::qualityControls_data()
{
    QTest::addColumn<ThreadAction>("action");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("logged");

    const QByteArray quality = hex("123407000bf2f40d");
    QTest::newRow("contrast") << ThreadAction([](IWifiRtspThread& t) { t.setContrast(40); })
                              << quality + hex("32322800001e5000") << "";
    QTest::newRow("saturation") << ThreadAction([](IWifiRtspThread& t) { t.setSaturation(16); })
                                << quality + hex("32103200001e5000") << "";
    QTest::newRow("brightness") << ThreadAction([](IWifiRtspThread& t) { t.setBrightness(100); })
                                << quality + hex("64323200001e5000") << "";
    QTest::newRow("focus") << ThreadAction([](IWifiRtspThread& t) { t.setFocus(5); })
                           << quality + hex("32323200001e0500") << "focus--> 5";
    QTest::newRow("automatic focus") << ThreadAction([](IWifiRtspThread& t) { t.setFocus(CAMERA_AUTOMATIC_VALUE); })
                                     << hex("1234010002f3fd0c") << "";
    QTest::newRow("exposure") << ThreadAction([](IWifiRtspThread& t) { t.setExposure(20); })
                              << quality + hex("3232320000145000") << "exposure--> 20";
    QTest::newRow("automatic exposure") << ThreadAction([](IWifiRtspThread& t) {
        t.setExposure(CAMERA_AUTOMATIC_VALUE);
    }) << QByteArray() << "";
}

void WifiControlsTest::qualityControls()
{
    QFETCH(ThreadAction, action);
    QFETCH(QByteArray, sent);
    QFETCH(QString, logged);

    bind(true);
    const CameraParameterSet before = thread->parameters();
    action(*thread);
    QCOMPARE(thread->link->sentPackets(), sent.isEmpty() ? QList<QByteArray>() : QList<QByteArray> { sent });
    QCOMPARE(log->linesStartingWith(QStringLiteral("focus-->")) + log->linesStartingWith(QStringLiteral("exposure-->")),
        logged.isEmpty() ? QStringList() : QStringList { logged });

    // The value sent is the control's current value; automatic requests store nothing.
    const CameraParameterSet after = thread->parameters();
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == QLatin1String("contrast"))
        QCOMPARE(thread->contrast(), QVariant(40));
    if (tag.startsWith(QLatin1String("automatic"))) {
        QCOMPARE(after.focus.currentValue, before.focus.currentValue);
        QCOMPARE(after.exposure.currentValue, before.exposure.currentValue);
    }
}

void WifiControlsTest::earlyAndUnboundControls()
{
    // Before the first quality reply, the record holds only what was set.
    bind(false);
    thread->setContrast(40);
    QCOMPARE(thread->link->sentPackets(), QList<QByteArray> { hex("123407000bf2f40d28") });

    // A new link is unbound until the camera names the client.
    thread->connectTcp();
    thread->link->sent.clear();
    thread->setBrightness(10);
    thread->setFocus(CAMERA_AUTOMATIC_VALUE);
    thread->setResolution(QSizeF(640, 480));
    QVERIFY(!thread->takePicture(IMAGE_EFFECT_COLOR));
    QVERIFY(thread->link->sentPackets().isEmpty());
    QCOMPARE(thread->brightness(), QVariant(0.0));
}

void WifiControlsTest::resolutionRequest()
{
    // The first size is kept even unbound; later unbound sizes are not.
    thread->setResolution(QSizeF(1280, 720));
    thread->setResolution(QSizeF(320, 240));
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(1280, 720));

    bind(false);
    thread->slTcpReceivePacket(hex("1234060000011e1e0500400000"));
    thread->link->sent.clear();
    thread->setResolution(QSizeF(640, 480));
    QCOMPARE(thread->link->sentPackets(), QList<QByteArray> { hex("123405000bf0f40f011e1e02ffffffff") });
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(640, 480));
}

void WifiControlsTest::lampCycle()
{
    QCOMPARE(thread->switchLamp(), -1);

    // Lamps need a link, not a binding.
    thread->connectTcp();
    QList<int> states;
    for (int i = 0; i < 6; ++i)
        states << thread->switchLamp();
    QCOMPARE(states, QList<int>({ 1, 2, 3, 4, 0, 1 }));
    QCOMPARE(thread->link->sentPackets(),
        QList<QByteArray>({ hex("020002f9fd0601"), hex("030002fafd0501"), hex("030002fafd0502"), hex("030002fafd0503"),
            hex("020002f9fd0600"), hex("030002fafd0500"), hex("020002f9fd0601") }));
}

void WifiControlsTest::secondPhotoRefusedWhilePending()
{
    bind(true);
    QVERIFY(thread->takePicture(IMAGE_EFFECT_GRAY));
    QVERIFY(log->contains(QStringLiteral("tcp socket take image request.")));
    QCOMPARE(thread->link->sentPackets(), QList<QByteArray> { hex("123409000bf5f40a") });

    QVERIFY(!thread->takePicture(IMAGE_EFFECT_GRAY));
    QVERIFY(log->contains(QStringLiteral("上次拍照还未结束，不处理。。。")));
    QCOMPARE(thread->link->sentPackets().size(), 1);
}

void WifiControlsTest::noPictureBeforeFirstFrame()
{
    QVERIFY(thread->image(IMAGE_EFFECT_COLOR).isNull());
    QVERIFY(thread->image(IMAGE_EFFECT_GRAY).isNull());
}

QTEST_GUILESS_MAIN(WifiControlsTest)
#include "tst_wificontrols.moc"
