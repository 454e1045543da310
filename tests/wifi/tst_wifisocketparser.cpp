#include "FakeLink.h"
#include "LogCapture.h"
#include "camera/base/CameraCodes.h"
#include "camera/base/ImageConversion.h"
#include "wifi/IWifiSocketThread.h"

#include <QtTest>

#include <memory>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The socket-only camera thread over a fake link; the test decides when the binding answer comes.
class LinkedSocketThread : public IWifiSocketThread
{
public:
    explicit LinkedSocketThread(FakeLink** link)
        : IWifiSocketThread(nullptr, [link]() { return *link = new FakeLink; })
        , link(link)
    {
    }

    FakeLink* fake() const { return *link; }

    // The sizes the encoder record was given an index for.
    QList<QVariant> indexedSizes;

    QByteArray sizeToResolutionIndex(const QVariant& size) override
    {
        indexedSizes << size;
        return IWifiSocketThread::sizeToResolutionIndex(size);
    }

private:
    FakeLink** link;
};

// A picture whose left half is red and right half blue, so effects and mirror images show.
QImage twoColourPicture()
{
    QImage picture(32, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    return picture;
}

} // namespace

class WifiSocketParserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void nothingBeforeBinding();
    void resolutionsBeforeBinding();
    void qualityRepliesGiveDefaultsThenCurrentValues();
    void badBindingRejectsLaterReplies();
    void resolutionIndexTable_data();
    void resolutionIndexTable();
    void rejectedReplies_data();
    void rejectedReplies();
    void coalescedReplies_data();
    void coalescedReplies();
    void pictureReply_data();
    void pictureReply();

private:
    void bind();
    FakeLink* link() const { return thread->fake(); }

    FakeLink* made = nullptr;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<LinkedSocketThread> thread;
};

void WifiSocketParserTest::init()
{
    log = std::make_unique<LogCapture>();
    thread = std::make_unique<LinkedSocketThread>(&made);
}

void WifiSocketParserTest::cleanup()
{
    thread.reset();
    log.reset();
}

void WifiSocketParserTest::bind()
{
    thread->slTcpReceivePacket(hex("1234"));
    link()->sent.clear();
    log->clear();
}

void WifiSocketParserTest::nothingBeforeBinding()
{
    // The constructor made the link.
    QVERIFY(made);
    thread->setContrast(40);
    thread->setSaturation(30);
    thread->setBrightness(20);
    thread->setFocus(CAMERA_AUTOMATIC_VALUE);
    QCOMPARE(thread->contrast(), QVariant(0.0));
    QCOMPARE(thread->saturation(), QVariant(0.0));
    QCOMPARE(thread->brightness(), QVariant(0.0));
    QVERIFY(link()->sentPackets().isEmpty());

    // A photo does not wait for the binding: it goes out without a client id.
    thread->takePicture(IMAGE_EFFECT_GRAY);
    QCOMPARE(link()->sentPackets(), QList<QByteArray>({ hex("09000bf5f40a") }));

    // Nothing live in this thread.
    QVERIFY(thread->image(IMAGE_EFFECT_COLOR).isNull());
    QVERIFY(thread->documentOutline().corners.isEmpty());
}

void WifiSocketParserTest::resolutionsBeforeBinding()
{
    thread->setResolution(QSizeF(1280, 720));
    thread->setResolution(QSizeF(1920, 1080));
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(1280, 720));
    QVERIFY(link()->sentPackets().isEmpty());

    thread->slTcpReceivePacket(hex("1234"));
    QCOMPARE(link()->sentPackets(), QList<QByteArray>({ hex("123406000bf1f40e"), hex("123408000bf4f40b") }));
    QVERIFY(log->contains("bind port success: 1234"));
    link()->sent.clear();

    // The first encoder reply fills the record with the first size and this camera's bit rate,
    // whatever the camera reported; later ones change nothing.
    thread->slTcpReceivePacket(hex("12340600000214100800400000"));
    QCOMPARE(thread->indexedSizes, QList<QVariant>({ QVariant(QSizeF(1280, 720)) }));
    QVERIFY(log->contains("RateCtrl: 02 IDR: 14 FrameRate: 10 ResIndex: 08 BitRate: 00400000"));
    thread->slTcpReceivePacket(hex("1234060000091111090000ffff"));
    QVERIFY(link()->sentPackets().isEmpty());

    thread->setResolution(QSizeF(3264, 2440));
    QCOMPARE(thread->resolution().toSizeF(), QSizeF(3264, 2440));
    QCOMPARE(link()->sentPackets(), QList<QByteArray>({ hex("123405000bf0f40f") + hex("02141e0a3d060000") }));
}

void WifiSocketParserTest::qualityRepliesGiveDefaultsThenCurrentValues()
{
    bind();
    thread->slTcpReceivePacket(hex("1234080000050607000a1e6400"));
    QCOMPARE(log->linesStartingWith("获取摄像头默认参数: "),
        QStringList("获取摄像头默认参数: 1234080000050607000a1e6400 5 6 7"));
    QVERIFY(log->contains("brightness: 05 saturation: 06 contrast: 07 definition: 00 antiflash: 0a reserve1: 1e "
                          "reserve2: 64 reserve3: 00"));
    QCOMPARE(link()->sentPackets(), QList<QByteArray>({ hex("123408000bf3f40c") }));
    CameraParameterSet parameters = thread->parameters();
    QCOMPARE(parameters.brightness.defaultValue, QVariant(5));
    QCOMPARE(parameters.saturation.defaultValue, QVariant(6));
    QCOMPARE(parameters.contrast.defaultValue, QVariant(7));
    QCOMPARE(parameters.contrast.maximum, QVariant(100));
    for (const CameraParameter& control : { parameters.exposure, parameters.focus }) {
        for (const QVariant& value : { control.minimum, control.maximum, control.defaultValue, control.currentValue })
            QCOMPARE(value, QVariant(0.0));
    }

    // Only the command code is read: 08 7F is a quality reply.
    thread->slTcpReceivePacket(hex("1234087f00c8090a000a010200"));
    QCOMPARE(log->linesStartingWith("获取摄像头当前参数: "),
        QStringList("获取摄像头当前参数: 1234087f00c8090a000a010200 200 9 10"));
    QCOMPARE(thread->brightness(), QVariant(200));
    QCOMPARE(thread->contrast(), QVariant(10));

    // Once current values are known, further replies change nothing and ask for nothing.
    thread->slTcpReceivePacket(hex("12340800003030300000000000"));
    QCOMPARE(thread->saturation(), QVariant(9));
    QCOMPARE(link()->sentPackets().size(), 1);

    // The controls send the whole quality record with their byte in it.
    link()->sent.clear();
    thread->setContrast(40);
    thread->setFocus(55);
    QCOMPARE(link()->sentPackets(),
        QList<QByteArray>({ hex("123407000bf2f40d") + hex("050628000a1e6400"), hex("1234010002f3fd0c") }));
    QCOMPARE(thread->contrast(), QVariant(40));
}

void WifiSocketParserTest::badBindingRejectsLaterReplies()
{
    thread->slTcpReceivePacket(QByteArray("bind port error."));
    QVERIFY(log->contains("bind port error."));
    thread->slTcpReceivePacket(hex("1234080000050607000a1e6400"));
    QVERIFY(log->contains("invalid tcp packet. clientid: 1234 1234080000050607000a1e6400"));
    QCOMPARE(thread->parameters().brightness.defaultValue, QVariant(0.0));
    // Counted as bound with no id: requests begin with their header.
    thread->setBrightness(16);
    QCOMPARE(link()->sentPackets(), QList<QByteArray>({ hex("07000bf2f40d") + hex("10") }));

    // A new connection binds afresh.
    thread->connectTcp();
    thread->slTcpReceivePacket(hex("5678"));
    QCOMPARE(link()->sentPackets(), QList<QByteArray>({ hex("567806000bf1f40e"), hex("567808000bf4f40b") }));
}

void WifiSocketParserTest::resolutionIndexTable_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("toIndex");
    QTest::addColumn<bool>("toSize");

    QTest::newRow("00 320 x 240") << hex("00") << QSizeF(320, 240) << true << true;
    QTest::newRow("05 1280 x 720") << hex("05") << QSizeF(1280, 720) << true << true;
    QTest::newRow("09 2592 x 1944") << hex("09") << QSizeF(2592, 1944) << true << true;
    QTest::newRow("0a 3264 x 2440") << hex("0a") << QSizeF(3264, 2440) << true << true;
    // The RTSP camera's largest size is none of this camera's.
    QTest::newRow("3264 x 2448 is 00") << hex("00") << QSizeF(3264, 2448) << true << false;
    QTest::newRow("index 0b is 320 x 240") << hex("0b") << QSizeF(320, 240) << false << true;
}

void WifiSocketParserTest::resolutionIndexTable()
{
    QFETCH(QByteArray, index);
    QFETCH(QSizeF, size);
    QFETCH(bool, toIndex);
    QFETCH(bool, toSize);

    if (toIndex)
        QCOMPARE(thread->sizeToResolutionIndex(size).toHex(), index.toHex());
    if (toSize)
        QCOMPARE(thread->resolutionIndexToSize(index).toSizeF(), size);
    QCOMPARE(thread->supportedResolutions().size(), 11);
}

void WifiSocketParserTest::rejectedReplies_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("logged");

    // Notices to other clients have no meaning here.
    QTest::newRow("notice") << hex("0f0f100000011e1e05ffffffff")
                            << "invalid tcp packet. clientid: 0f0f 0f0f100000011e1e05ffffffff";
    QTest::newRow("foreign id") << hex("5678080000050607000a1e6400")
                                << "invalid tcp packet. clientid: 5678 5678080000050607000a1e6400";
    QTest::newRow("unknown code") << hex("12340a0000") << "invalid tcp packet. cmdindex: 0a 12340a0000";
    QTest::newRow("no code") << hex("1234") << "invalid tcp packet. cmdindex:  1234";
    QTest::newRow("megabyte") << QByteArray(1 << 20, char(0xab))
                              << "invalid tcp packet. clientid: abab " + QString(512, 'a').replace("aa", "ab")
            + "... (1048576 bytes)";
}

void WifiSocketParserTest::rejectedReplies()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, logged);

    bind();
    const CameraParameterSet before = thread->parameters();
    thread->slTcpReceivePacket(packet);
    QCOMPARE(log->lines(), QStringList(logged));
    QVERIFY(link()->sentPackets().isEmpty());
    QCOMPARE(thread->parameters().brightness.defaultValue, before.brightness.defaultValue);
    QCOMPARE(thread->resolution(), QVariant());
}

void WifiSocketParserTest::coalescedReplies_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QStringList>("logStarts");
    QTest::addColumn<int>("sent");

    // The encoder and first quality query go out in one flush, so their answers often arrive
    // in one packet.
    QTest::newRow("encoder and quality") << hex("1234060000011e1e0800400000") + hex("1234080000050607000a1e6400")
                                         << QStringList { "RateCtrl: ", "获取摄像头默认参数: " } << 1;
    QTest::newRow("both quality answers") << hex("1234080000050607000a1e6400") + hex("1234080000010203000a040500")
                                          << QStringList { "获取摄像头默认参数: ", "获取摄像头当前参数: " } << 1;
    QTest::newRow("focus and lamp query answers")
        << hex("1234010001") + hex("123404000001")
        << QStringList { "autofocus state: 01", "lamp state: 00", "top lamp: 01" } << 0;
    // A notice is no reply of this connection: it stays with the reply before it.
    QTest::newRow("reply and notice") << hex("1234070000") + hex("0f0f100000011e1e08ffffffff")
                                      << QStringList { "image quality state: 00" } << 0;
    QTest::newRow("reply and unknown code")
        << hex("1234050000") + hex("12340a0000") << QStringList { "image encod state: 00" } << 0;
}

void WifiSocketParserTest::coalescedReplies()
{
    QFETCH(QByteArray, packet);
    QFETCH(QStringList, logStarts);
    QFETCH(int, sent);

    bind();
    thread->slTcpReceivePacket(packet);
    const QStringList lines = log->lines();
    int at = 0;
    for (const QString& start : logStarts) {
        while (at < lines.size() && !lines.at(at).startsWith(start))
            ++at;
        QVERIFY2(at < lines.size(), qPrintable(start + " missing or out of order in: " + lines.join('|')));
    }
    QVERIFY(!log->contains("invalid tcp packet"));
    QCOMPARE(link()->sentPackets().size(), sent);
}

void WifiSocketParserTest::pictureReply_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("arrives");
    QTest::addColumn<bool>("grey");

    QTest::newRow("plain") << int(IMAGE_EFFECT_COLOR) << true << false;
    QTest::newRow("grey") << int(IMAGE_EFFECT_GRAY) << true << true;
    QTest::newRow("no such effect is plain") << 7 << true << false;
    QTest::newRow("zero is plain") << 0 << true << false;
    // The link's failure report is passed on as it is.
    QTest::newRow("picture lost") << int(IMAGE_EFFECT_GRAY) << false << false;
}

void WifiSocketParserTest::pictureReply()
{
    QFETCH(int, effect);
    QFETCH(bool, arrives);
    QFETCH(bool, grey);

    QSignalSpy captures(thread.get(), &IWifiSocketThread::sgCaptureImage);
    bind();
    if (arrives)
        link()->picture = twoColourPicture();
    thread->takePicture(effect);
    // 70000 bytes announced little-endian, the JPEG's first bytes in the same packet.
    thread->slTcpReceivePacket(hex("123409000070110100") + hex("ffd8ffe0"));
    QCOMPARE(link()->readSizes, QList<qint64>({ 70000 }));
    QCOMPARE(link()->readHeads, QList<QByteArray>({ hex("ffd8ffe0") }));
    QVERIFY(log->contains("picture state: 00 data size: 70000"));

    QCOMPARE(captures.count(), 1);
    const QImage picture = captures.at(0).at(0).value<QImage>();
    QCOMPARE(picture.isNull(), !arrives);
    if (!arrives)
        return;
    QCOMPARE(picture.size(), QSize(32, 16));
    const QRgb left = picture.pixel(4, 8);
    const QRgb right = picture.pixel(28, 8);
    if (grey) {
        QCOMPARE(qRed(left), qBlue(left));
        QVERIFY(qGray(left) != qGray(right));
    } else {
        QCOMPARE(left, qRgb(255, 0, 0));
        QCOMPARE(right, qRgb(0, 0, 255));
    }
}

QTEST_GUILESS_MAIN(WifiSocketParserTest)
#include "tst_wifisocketparser.moc"
