#include "FakeLink.h"
#include "LogCapture.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The quality values the camera holds now, unlike its defaults 32 32 32 00 00 1E 50 00.
const QByteArray currentQuality = hex("30342e0000204800");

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
    void controlsChosenUnboundGoOutOnceBound_data();
    void controlsChosenUnboundGoOutOnceBound();
    void choicesWaitForTheCurrentValues();
    void heldChoicesGoOnceWhenTheWaitMeetsTheCurrentValues();
    void heldChoicesDoNotWaitForeverForCurrentValues_data();
    void heldChoicesDoNotWaitForeverForCurrentValues();
    void currentValuesFillTheRecordSentWithEveryChange_data();
    void currentValuesFillTheRecordSentWithEveryChange();
    void lampCycle();
    void secondPhotoRefusedWhilePending();
    void noPictureBeforeFirstFrame();

private:
    // Connects through the fake link, binds the client id 12 34 and, when asked, has the camera
    // report 32 32 32 00 00 1E 50 00 as its default and its current quality values.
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
    if (withQuality) {
        thread->slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
        thread->slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
    }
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
    // Bound, but before the camera reported its values: a request would carry the contrast alone,
    // or on zeros. It waits, and the panels show it as chosen.
    bind(false);
    thread->setContrast(40);
    QVERIFY(thread->link->sentPackets().isEmpty());
    QCOMPARE(thread->contrast(), QVariant(40));

    // A new link is unbound until the camera names the client.
    thread->connectTcp();
    thread->link->sent.clear();
    thread->setBrightness(10);
    thread->setFocus(CAMERA_AUTOMATIC_VALUE);
    thread->setResolution(QSizeF(640, 480));
    QVERIFY(!thread->takePicture(IMAGE_EFFECT_COLOR));
    QVERIFY(thread->link->sentPackets().isEmpty());
    QCOMPARE(thread->brightness(), QVariant(10));
}

void WifiControlsTest::resolutionRequest()
{
    // The first size (the facade's, at opening) is kept even unbound, and is never sent: at
    // binding the camera's own size wins. Sizes chosen later while unbound are held until bound.
    thread->setResolution(QSizeF(1280, 720));
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(1280, 720));

    thread->connectTcp();
    thread->slTcpReceivePacket(hex("1234"));
    thread->slTcpReceivePacket(hex("1234060000011e1e0500400000"));
    thread->slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
    thread->slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
    thread->link->sent.clear();
    thread->setResolution(QSizeF(640, 480));
    QCOMPARE(thread->link->sentPackets(), QList<QByteArray> { hex("123405000bf0f40f011e1e02ffffffff") });
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(640, 480));
}

void WifiControlsTest::controlsChosenUnboundGoOutOnceBound_data()
{
    QTest::addColumn<QByteArray>("reportedIndex");
    QTest::addColumn<QList<QSize>>("shown");
    QTest::newRow("the camera takes the size") << hex("0a") << QList<QSize> { { 1920, 1080 }, { 3264, 2448 } };
    QTest::newRow("the camera keeps its size") << hex("08") << QList<QSize> { { 1920, 1080 } };
}

void WifiControlsTest::controlsChosenUnboundGoOutOnceBound()
{
    QFETCH(QByteArray, reportedIndex);
    QFETCH(QList<QSize>, shown);

    qRegisterMetaType<QSize>();
    QSignalSpy reported(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    // The facade's size at opening is the camera's until it reports its own.
    thread->setResolution(QSizeF(1920, 1080));
    thread->connectTcp();

    // Chosen while the camera is not there: the facade keeps the size in the settings at once.
    thread->setContrast(10);
    thread->setResolution(QSizeF(3264, 2448));
    cameraResolution = QSize(3264, 2448);
    thread->setBrightness(60);
    thread->setContrast(40);
    thread->setFocus(CAMERA_AUTOMATIC_VALUE);
    thread->setExposure(CAMERA_AUTOMATIC_VALUE);
    QVERIFY(!thread->takePicture(IMAGE_EFFECT_COLOR));
    QVERIFY(!thread->isPhotoPending());
    QVERIFY(thread->link->sentPackets().isEmpty());

    // The camera names the client and reports its size, defaults and current values; then the
    // choices go out, the last of each in the order they were last made, and the size is asked
    // for again.
    thread->slTcpReceivePacket(hex("1234"));
    thread->slTcpReceivePacket(hex("1234060000011e1e0800400000"));
    const QByteArray quality = hex("12340800003232320000") + hex("1e5000");
    thread->slTcpReceivePacket(quality);
    QCOMPARE(thread->link->sentPackets().size(), 3);
    thread->slTcpReceivePacket(quality);
    QCOMPARE(thread->link->sentPackets(),
        QList<QByteArray>({ hex("123406000bf1f40e"), hex("123408000bf4f40b"), hex("123408000bf3f40c"),
            hex("123405000bf0f40f011e1e0affffffff"), hex("123407000bf2f40d3c323200001e5000"),
            hex("123407000bf2f40d3c322800001e5000"), hex("1234010002f3fd0c"), hex("123406000bf1f40e") }));
    QCOMPARE(thread->brightness(), QVariant(60));
    QCOMPARE(thread->contrast(), QVariant(40));

    // What the camera then reports is what the resolution panel shows.
    thread->slTcpReceivePacket(hex("1234060000011e1e") + reportedIndex + hex("00400000"));
    QTRY_COMPARE(reported.count(), shown.size());
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(reported.at(i).at(0).toSize(), shown.at(i));
    QCOMPARE(cameraResolution, shown.last());

    // A link made anew learns the camera's values as the first did: a choice made meanwhile goes
    // out on what the camera holds then.
    thread->connectTcp();
    thread->setExposure(20);
    thread->slTcpReceivePacket(hex("5678"));
    thread->slTcpReceivePacket(hex("5678080000") + hex("32323200001e5000"));
    QCOMPARE(thread->link->sentPackets().size(), 3);
    thread->slTcpReceivePacket(hex("5678080000") + hex("3c322800001e5000"));
    QCOMPARE(thread->link->sentPackets(),
        QList<QByteArray>({ hex("567806000bf1f40e"), hex("567808000bf4f40b"), hex("567808000bf3f40c"),
            hex("567807000bf2f40d3c322800001450"
                "00") }));
}

void WifiControlsTest::choicesWaitForTheCurrentValues()
{
    thread->setResolution(QSizeF(1920, 1080));
    thread->connectTcp();
    thread->setContrast(10);
    thread->setBrightness(20);

    // Bound, with the defaults in: a choice made now waits as well, and replaces the older one.
    thread->slTcpReceivePacket(hex("1234"));
    thread->slTcpReceivePacket(hex("1234060000011e1e0800400000"));
    thread->slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
    QCOMPARE(thread->brightness(), QVariant(20));
    QCOMPARE(thread->saturation(), QVariant(0x32));
    thread->link->sent.clear();
    thread->setBrightness(60);
    QVERIFY(thread->link->sentPackets().isEmpty());

    // The camera's current values differ from its defaults: the choices go on top of them, once
    // each, in the order last chosen.
    thread->slTcpReceivePacket(hex("1234080000") + currentQuality);
    QCOMPARE(thread->link->sentPackets(),
        QList<QByteArray>({ hex("123407000bf2f40d30340a0000204800"), hex("123407000bf2f40d3c340a0000204800") }));
    QCOMPARE(thread->brightness(), QVariant(60));
    QCOMPARE(thread->contrast(), QVariant(10));
    QCOMPARE(thread->saturation(), QVariant(0x34));
}

void WifiControlsTest::heldChoicesGoOnceWhenTheWaitMeetsTheCurrentValues()
{
    // The choices on the defaults (the wait ended first), then once more on the current values,
    // or on the current values alone.
    const QByteArray quality = hex("123407000bf2f40d");
    const QList<QByteArray> queries { hex("123406000bf1f40e"), hex("123408000bf4f40b"), hex("123408000bf3f40c") };
    const QList<QByteArray> onDefaults = queries
        + QList<QByteArray> { quality + hex("32320a00001e5000"), quality + hex("14320a00001e5000"),
              hex("1234010002f3fd0c"), quality + hex("14340a0000204800") };
    const QList<QByteArray> onCurrentValues = queries
        + QList<QByteArray> { quality + hex("30340a0000204800"), quality + hex("14340a0000204800"),
              hex("1234010002f3fd0c") };
    const int waitMs = 20;
    int byWait = 0;
    int byValues = 0;
    for (int round = 0; round < 200; ++round) {
        log->clear();
        LinkedThread camera;
        camera.setCurrentValuesWait(waitMs);
        camera.connectTcp();
        camera.setContrast(10);
        camera.setBrightness(20);
        camera.setFocus(CAMERA_AUTOMATIC_VALUE);
        camera.slTcpReceivePacket(hex("1234"));
        camera.slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
        // The link thread reports the current values about when the wait ends, before or after.
        std::thread link([&camera, round]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(round % (2 * waitMs)));
            camera.slTcpReceivePacket(hex("1234080000") + currentQuality);
        });
        // Both have happened once the current values are taken and the choices are out.
        QTRY_VERIFY_WITH_TIMEOUT(log->contains(QStringLiteral("获取摄像头当前参数"))
                && camera.link->sentPackets().size() >= onCurrentValues.size(),
            10000);
        link.join();
        const QList<QByteArray> sent = camera.link->sentPackets();
        QVERIFY2(sent == onDefaults || sent == onCurrentValues, qPrintable(QString::number(round)));
        ++(sent == onDefaults ? byWait : byValues);
    }
    qInfo("held choices sent when the wait ended: %d rounds, when the current values came: %d", byWait, byValues);
}

void WifiControlsTest::heldChoicesDoNotWaitForeverForCurrentValues_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<QStringList>("logged");

    const QList<QByteArray> queries { hex("123406000bf1f40e"), hex("123408000bf4f40b") };
    QTest::newRow("settings and defaults reported, current values never")
        << QList<QByteArray> { hex("1234060000011e1e0800400000"), hex("12340800003232320000") + hex("1e5000") }
        << queries
            + QList<QByteArray> { hex("123408000bf3f40c"), hex("123405000bf0f40f011e1e0affffffff"),
                  hex("123407000bf2f40d32320a00001e5000"), hex("123406000bf1f40e") }
        << QStringList { "no current values from the camera within 3000 ms, controls go on its defaults",
               "controls chosen while unbound sent: 2" };
    // Requests of records never filled would carry the chosen byte alone: the choices wait for them.
    QTest::newRow("nothing reported")
        << QList<QByteArray>() << queries
        << QStringList { "no settings from the camera within 3000 ms, controls held until it reports them: 2" };
}

void WifiControlsTest::heldChoicesDoNotWaitForeverForCurrentValues()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(QStringList, logged);

    thread->setResolution(QSizeF(1920, 1080));
    thread->connectTcp();
    thread->setResolution(QSizeF(3264, 2448));
    thread->setContrast(10);
    thread->slTcpReceivePacket(hex("1234"));
    for (const QByteArray& reply : replies)
        thread->slTcpReceivePacket(reply);

    // A few seconds after binding they go, or are told held.
    QTRY_VERIFY_WITH_TIMEOUT(log->contains(logged.last()), 10000);
    for (const QString& line : logged)
        QVERIFY2(log->contains(line), qPrintable(line));
    QCOMPARE(thread->link->sentPackets(), sent);
    QCOMPARE(thread->contrast(), QVariant(10));
}

void WifiControlsTest::currentValuesFillTheRecordSentWithEveryChange_data()
{
    QTest::addColumn<bool>("contrastChosenFirst");
    QTest::addColumn<QVariantList>("current");
    QTest::addColumn<QByteArray>("sent");
    // Brightness, saturation, contrast, exposure, focus.
    QTest::newRow("nothing chosen") << false << QVariantList { 20, 70, 80, 40, 100 }
                                    << hex("123407000bf2f40d144650000a286400");
    QTest::newRow("contrast chosen before the current values came")
        << true << QVariantList { 20, 70, 40, 40, 100 } << hex("123407000bf2f40d144628000a286400");
}

void WifiControlsTest::currentValuesFillTheRecordSentWithEveryChange()
{
    QFETCH(bool, contrastChosenFirst);
    QFETCH(QVariantList, current);
    QFETCH(QByteArray, sent);

    QSignalSpy reported(thread.get(), &IWifiRtspThread::sgParametersReported);
    thread->connectTcp();
    thread->slTcpReceivePacket(hex("1234"));
    thread->slTcpReceivePacket(hex("12340800003232320000") + hex("1e5000"));
    if (contrastChosenFirst)
        thread->setContrast(40);
    // The camera's current values differ from its defaults in every byte but one.
    thread->slTcpReceivePacket(hex("12340800003c4650000a286400"));
    // The defaults, then the current values.
    QCOMPARE(reported.count(), 2);
    thread->link->sent.clear();

    // Another control changed: the others go as the camera has them, or as chosen.
    thread->setBrightness(20);
    QCOMPARE(thread->link->sentPackets(), QList<QByteArray> { sent });
    const CameraParameterSet values = thread->parameters();
    QCOMPARE((QVariantList { values.brightness.currentValue, values.saturation.currentValue,
                 values.contrast.currentValue, values.exposure.currentValue, values.focus.currentValue }),
        current);

    // Only once.
    thread->slTcpReceivePacket(hex("1234080000090909000a090900"));
    QCOMPARE(reported.count(), 2);
}

void WifiControlsTest::lampCycle()
{
    QCOMPARE(thread->switchLamp(), -1);

    // A link whose camera has not named the client writes nothing but its opening: the camera
    // ignores requests without an id, and the lamps would be counted in a state they are not in.
    thread->connectTcp();
    QCOMPARE(thread->switchLamp(), -1);
    thread->slTcpReceivePacket(hex("123456"));
    QCOMPARE(thread->switchLamp(), -1);
    QVERIFY(thread->link->sentPackets().isEmpty());

    bind(false);
    QList<int> states;
    for (int i = 0; i < 6; ++i)
        states << thread->switchLamp();
    QCOMPARE(states, QList<int>({ 1, 2, 3, 4, 0, 1 }));
    QCOMPARE(thread->link->sentPackets(),
        QList<QByteArray>({ hex("1234020002f9fd0601"), hex("1234030002fafd0501"), hex("1234030002fafd0502"),
            hex("1234030002fafd0503"), hex("1234020002f9fd0600"), hex("1234030002fafd0500"),
            hex("1234020002f9fd0601") }));

    // The last step never left before its link ended: the next binding sends the lamps' state.
    thread->link->writtenCount = 6;
    thread->connectTcp();
    QVERIFY(thread->link->sentPackets().isEmpty());
    thread->slTcpReceivePacket(hex("5678"));
    QCOMPARE(thread->link->sentPackets().mid(0, 1), QList<QByteArray>({ hex("5678020002f9fd0601") }));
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
