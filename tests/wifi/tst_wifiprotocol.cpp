#include "FakeLink.h"
#include "LogCapture.h"
#include "app/LogMessageHandler.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "camera/base/ImageConversion.h"
#include "wifi/IWifiRtspThread.h"

#include <QtTest>

#include <climits>
#include <memory>

namespace {

// Short form for byte arrays written as hex, used for every packet below.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The camera thread with a fake command link in place of the socket.
class LinkedThread : public IWifiRtspThread
{
public:
    // Points at the newest link, so after a second connectTcp the checks see only what that link
    // recorded.
    FakeLink* link = nullptr;
    // Handed to each new link as the image it yields when a picture reply is read; a null image
    // stands for a reply that was read whole but held no picture.
    QImage picture;

protected:
    // connectTcp reaches this, so every connection in these tests goes through a FakeLink instead
    // of a socket.
    ITcpSocket* createLink() override
    {
        link = new FakeLink;
        link->picture = picture;
        return link;
    }
};

} // namespace

class WifiProtocolTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void buildCommand_data();
    void buildCommand();
    void resolutionIndexTable_data();
    void resolutionIndexTable();
    void resolutionLookupFallbacks_data();
    void resolutionLookupFallbacks();
    void bytesToInt_data();
    void bytesToInt();
    void bindingSendsTheQueries();
    void badBindingRejectsLaterReplies();
    void qualityRepliesGiveDefaultsThenCurrentValues();
    void encoderReplySynchronisesTheResolution();
    void noticeFromAnotherClient();
    void rejectedReplies_data();
    void rejectedReplies();
    void coalescedReplies_data();
    void coalescedReplies();
    void replyCutAcrossReads();
    void pictureReply_data();
    void pictureReply();
    void convertImage_data();
    void convertImage();
    void floodsLeaveAFewLines();

private:
    // Connects through the fake link and binds the client id 12 34.
    void bind();

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<LinkedThread> thread;
};

// Each test starts from 1920 x 1080, which noticeFromAnotherClient's log line shows as the size
// being replaced.
void WifiProtocolTest::init()
{
    log = std::make_unique<LogCapture>();
    thread = std::make_unique<LinkedThread>();
    cameraResolution = QSize(1920, 1080);
}

void WifiProtocolTest::cleanup()
{
    thread.reset();
    log.reset();
}

// The two bytes 12 34 as the first packet bind the client id. Binding also sends the queries that
// bindingSendsTheQueries checks, so the sent record and the log are cleared afterwards.
void WifiProtocolTest::bind()
{
    thread->connectTcp();
    thread->slTcpReceivePacket(hex("1234"));
    thread->link->sent.clear();
    log->clear();
}

// When bound, the expected bytes start with the id 12 34, and without binding the id is left out.
// Types 8 and 9 both go out with 08 after the id and differ only in the bytes that follow. Type 10
// goes out with 09 and drops its payload. Types 0 and 11 send the payload alone.
void WifiProtocolTest::buildCommand_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QByteArray>("expected");

    const QVariant none;
    const QVariant record(hex("3232280000") + hex("1e5000"));
    QTest::newRow("1 automatic focus") << true << 1 << none << hex("1234010002f3fd0c");
    QTest::newRow("2 top lamp") << true << 2 << QVariant(hex("01")) << hex("1234020002f9fd0601");
    QTest::newRow("3 wall lamp") << true << 3 << QVariant(hex("03")) << hex("1234030002fafd0503");
    QTest::newRow("4 lamp query") << true << 4 << none << hex("123404000af0f50f");
    QTest::newRow("5 encoder settings") << true << 5 << QVariant(hex("011e1e05ffffffff"))
                                        << hex("123405000bf0f40f011e1e05ffffffff");
    QTest::newRow("6 encoder query") << true << 6 << none << hex("123406000bf1f40e");
    QTest::newRow("7 quality settings") << true << 7 << record << hex("123407000bf2f40d32322800001e5000");
    QTest::newRow("8 second quality query") << true << 8 << none << hex("123408000bf3f40c");
    QTest::newRow("9 first quality query") << true << 9 << none << hex("123408000bf4f40b");
    QTest::newRow("10 take picture ignores payload") << true << 10 << QVariant(hex("ff")) << hex("123409000bf5f40a");
    QTest::newRow("0 is the payload alone") << true << 0 << QVariant(hex("abcd")) << hex("abcd");
    QTest::newRow("11 is the payload alone") << true << 11 << QVariant(hex("abcd")) << hex("abcd");
    QTest::newRow("lamp before binding has no id") << false << 2 << QVariant(hex("01")) << hex("020002f9fd0601");
}

void WifiProtocolTest::buildCommand()
{
    QFETCH(bool, bound);
    QFETCH(int, type);
    QFETCH(QVariant, payload);
    QFETCH(QByteArray, expected);

    if (bound)
        bind();
    // Compared as hex text, so a mismatch prints readable bytes.
    QCOMPARE(thread->buildCommand(type, payload).toHex(), expected.toHex());
}

// Each size's index is its position in this list, as one byte: 640 x 480 is index 02 and 3264 x
// 2448 is index 0a.
void WifiProtocolTest::resolutionIndexTable_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QSize>("size");

    const QList<QSize> sizes = { { 320, 240 }, { 480, 272 }, { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 720 },
        { 1280, 960 }, { 1600, 1200 }, { 1920, 1080 }, { 2592, 1944 }, { 3264, 2448 } };
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        QTest::addRow("%dx%d", size.width(), size.height()) << QByteArray(1, char(i)) << size;
    }
}

void WifiProtocolTest::resolutionIndexTable()
{
    QFETCH(QByteArray, index);
    QFETCH(QSize, size);

    // A QSizeF and a QSize of the same size must give the same index.
    QCOMPARE(thread->sizeToResolutionIndex(QVariant(QSizeF(size))), index);
    QCOMPARE(thread->sizeToResolutionIndex(QVariant(size)), index);
    const QVariant found = thread->resolutionIndexToSize(index);
    // The reverse lookup returns a QSizeF, not a QSize.
    QCOMPARE(found.userType(), int(QMetaType::QSizeF));
    QCOMPARE(found.toSize(), size);
}

// Each row checks both fallbacks: its size must give index 00, and its index must give 320 x 240.
void WifiProtocolTest::resolutionLookupFallbacks_data()
{
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QByteArray>("index");

    // A size not in the table gives index 00; an index not in the table gives 320 x 240.
    QTest::newRow("1920x1081") << QVariant(QSizeF(1920, 1081)) << hex("0b");
    // An empty QVariant also gives index 00, and an empty index gives 320 x 240.
    QTest::newRow("invalid size") << QVariant() << hex("");
    // The transposed size 1080 x 1920 is not in the table. The index 0800 is refused even though
    // its first byte, 08, is the index of 1920 x 1080.
    QTest::newRow("two-byte index") << QVariant(QSize(1080, 1920)) << hex("0800");
}

void WifiProtocolTest::resolutionLookupFallbacks()
{
    QFETCH(QVariant, size);
    QFETCH(QByteArray, index);

    QCOMPARE(thread->sizeToResolutionIndex(size), hex("00"));
    QCOMPARE(thread->resolutionIndexToSize(index).toSize(), QSize(320, 240));
}

void WifiProtocolTest::bytesToInt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<int>("value");

    // Little-endian puts the first byte lowest: 00 10 00 00 reads as 0x00001000, which is 4096.
    QTest::newRow("picture size 4096") << hex("00100000") << false << 4096;
    QTest::newRow("big-endian") << hex("00001000") << true << 4096;
    QTest::newRow("largest int") << hex("ffffff7f") << false << INT_MAX;
    // 0x80000000 is above INT_MAX, and this row and the all-ones row both read as 0 instead of a
    // negative number.
    QTest::newRow("above the largest int") << hex("00000080") << false << 0;
    QTest::newRow("all ones") << hex("ffffffff") << false << 0;
    // Fields shorter than four bytes are read as they are: 00 10 is 0x1000, which is 4096.
    QTest::newRow("short field") << hex("0010") << false << 4096;
    QTest::newRow("one byte") << hex("ff") << false << 255;
    QTest::newRow("empty") << QByteArray() << false << 0;
}

void WifiProtocolTest::bytesToInt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, bigEndian);
    QFETCH(int, value);

    // The reversed copy is taken before the call, so the check after it compares against the
    // caller's original bytes turned around.
    QByteArray reversed = bytes;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(IWifiRtspThread::bytesToInt(bytes, bigEndian), value);
    // Little-endian reads reverse the caller's bytes.
    if (!bigEndian)
        QCOMPARE(bytes, reversed);
}

// Binding sends the encoder query first and then the first quality query; these are the same bytes
// that buildCommand gives for types 6 and 9.
void WifiProtocolTest::bindingSendsTheQueries()
{
    thread->connectTcp();
    thread->slTcpReceivePacket(hex("1234"));
    QCOMPARE(thread->link->sentPackets(), QList<QByteArray>({ hex("123406000bf1f40e"), hex("123408000bf4f40b") }));
    QVERIFY(log->contains("bind port success: 1234"));
}

// Three bytes where two are expected fail the binding.
void WifiProtocolTest::badBindingRejectsLaterReplies()
{
    thread->connectTcp();
    thread->slTcpReceivePacket(hex("123456"));
    QVERIFY(log->contains("bind port error."));
    // Nothing after it is read, nor said again.
    thread->slTcpReceivePacket(hex("1234010000"));
    QVERIFY(!log->contains("autofocus state: "));
    QCOMPARE(log->lines(), QStringList("bind port error."));
    QVERIFY(thread->link->sentPackets().isEmpty());

    // A new connection binds afresh.
    thread->connectTcp();
    thread->slTcpReceivePacket(hex("5678"));
    QCOMPARE(thread->link->sentPackets().size(), 2);
}

// The first quality reply is logged with its five values as defaults and leads to the second
// quality query, type 8. Its answer is logged as the current values.
void WifiProtocolTest::qualityRepliesGiveDefaultsThenCurrentValues()
{
    bind();
    thread->slTcpReceivePacket(hex("12340800003c4650000a1e6400"));
    QCOMPARE(log->linesStartingWith("获取摄像头默认参数: "),
        QStringList("获取摄像头默认参数: 12340800003c4650000a1e6400 60 70 80 30 100"));
    QCOMPARE(thread->link->sentPackets(), QList<QByteArray>({ hex("123408000bf3f40c") }));

    thread->slTcpReceivePacket(hex("1234080000010203000a040500"));
    QCOMPARE(log->linesStartingWith("获取摄像头当前参数: "),
        QStringList("获取摄像头当前参数: 1234080000010203000a040500 1 2 3 4 5"));

    // Once current values are known, further replies change nothing and ask for nothing.
    log->clear();
    thread->slTcpReceivePacket(hex("1234080000090909000a090900"));
    QVERIFY(!log->contains("获取摄像头"));
    // Still one packet, because the sent record was last cleared by bind(): the only one is the
    // query asked for after the defaults.
    QCOMPARE(thread->link->sentPackets().size(), 1);
}

// The encoder reply carries index 05, which is 1280 x 720 in the table. Both the shared
// cameraResolution and the signal follow it. QTRY is used because the signal may arrive later
// through the event loop.
void WifiProtocolTest::encoderReplySynchronisesTheResolution()
{
    QSignalSpy changes(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    bind();
    thread->slTcpReceivePacket(hex("1234060000011e1e0500400000"));
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toSize(), QSize(1280, 720));
    QCOMPARE(cameraResolution, QSize(1280, 720));
    QVERIFY(log->contains("start app sync resolution: QSize(1280, 720)"));
    QVERIFY(log->contains("RateCtrl: 01 IDR: 1e FrameRate: 1e ResIndex: 05 BitRate: 00400000"));

    // The resolution already in use changes nothing.
    thread->slTcpReceivePacket(hex("1234060000011e1e0500400000"));
    // Lets any queued signal arrive, so that the count still being 1 shows the repeated resolution
    // caused no emission.
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 1);
}

// A packet with the id 0f 0f is taken as a notice from another client even on a bound connection.
// It switches the resolution, and the log line gives both the old size and the new one.
void WifiProtocolTest::noticeFromAnotherClient()
{
    QSignalSpy changes(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    bind();
    thread->slTcpReceivePacket(hex("0f0f100000011e1e05ffffffff"));
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toSize(), QSize(1280, 720));
    QCOMPARE(cameraResolution, QSize(1280, 720));
    QVERIFY(log->contains("other app chaneg resolution: QSize(1920, 1080) QSize(1280, 720)"));
}

void WifiProtocolTest::rejectedReplies_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("logged");

    QTest::newRow("foreign id") << hex("5678010000") << "invalid tcp packet. clientid: 5678 5678010000";
    QTest::newRow("unknown kind") << hex("12340a0000") << "invalid tcp packet. cmdindex: 0a00 12340a0000";
    // Its length is not known: the bytes up to a reply's start go with it.
    QTest::newRow("notice id with another kind")
        << hex("0f0f060000011e1e05ffffffff") << "invalid tcp packet. cmdindex: 0600 0f0f060000011e1e05ffffffff";
    QTest::newRow("one byte of another id") << hex("56") << "invalid tcp packet. clientid: 56 56";
    // A refused packet's log line keeps only the start of its bytes, here 512 hex characters, that
    // is 256 of the 1048576 bytes, followed by the total count.
    QTest::newRow("megabyte") << QByteArray(1 << 20, char(0xab))
                              << "invalid tcp packet. clientid: abab " + QString(512, 'a').replace("aa", "ab")
            + "... (1048576 bytes)";
}

void WifiProtocolTest::rejectedReplies()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, logged);

    QSignalSpy changes(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    bind();
    thread->slTcpReceivePacket(packet);
    // Delivers any queued resolution signal, so that a count of 0 means none was emitted.
    QCoreApplication::processEvents();
    QCOMPARE(log->lines(), logged.isEmpty() ? QStringList() : QStringList(logged));
    QVERIFY(thread->link->sentPackets().isEmpty());
    QCOMPARE(changes.count(), 0);
}

// sent is how many packets the replies cause to be sent; dropped is how many "invalid tcp packet"
// lines are logged.
void WifiProtocolTest::coalescedReplies_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QStringList>("logStarts");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("dropped");

    // The encoder and first quality query go out in one flush, so their answers often arrive
    // in one packet.
    QTest::newRow("encoder and quality") << hex("1234060000011e1e0800400000") + hex("12340800003c4650000a1e6400")
                                         << QStringList { "RateCtrl: ", "获取摄像头默认参数: " } << 1 << 0;
    QTest::newRow("both quality answers") << hex("12340800003c4650000a1e6400") + hex("1234080000010203000a040500")
                                          << QStringList { "获取摄像头默认参数: ", "获取摄像头当前参数: " } << 1 << 0;
    QTest::newRow("short reply and notice")
        << hex("1234020000") + hex("0f0f100000011e1e08ffffffff") << QStringList { "top lamp state: 00" } << 0 << 0;
    QTest::newRow("lamp answer and lamp query answer")
        << hex("1234030001") + hex("123404000001")
        << QStringList { "wall lamp state: 01", "lamp state: 00", "top lamp: 01" } << 0 << 0;
    // A camera answering a photo and then the queries may send them in one write.
    QTest::newRow("picture and the reply after it")
        << hex("123409000004000000") + hex("ffd8ffd9") + hex("1234060000011e1e0800400000")
        << QStringList { "RateCtrl: " } << 0 << 0;
    // Bytes that are not a reply of this connection are dropped once, up to the next reply.
    QTest::newRow("reply, foreign bytes, reply")
        << hex("1234070000") + hex("5678010000") + hex("1234020001")
        << QStringList { "image quality state: 00", "invalid tcp packet. clientid: 5678 5678010000",
               "top lamp state: 01" }
        << 0 << 1;
}

// Every listed line must appear, but other lines are not refused; only the count of invalid-packet
// lines is exact.
void WifiProtocolTest::coalescedReplies()
{
    QFETCH(QByteArray, packet);
    QFETCH(QStringList, logStarts);
    QFETCH(int, sent);
    QFETCH(int, dropped);

    bind();
    thread->slTcpReceivePacket(packet);
    for (const QString& start : logStarts)
        QVERIFY2(log->contains(start), qPrintable(start));
    QCOMPARE(log->linesStartingWith("invalid tcp packet").size(), dropped);
    QCOMPARE(thread->link->sentPackets().size(), sent);
    // An empty restAwaited means the packet ended exactly at a reply boundary and nothing is held
    // for the next read.
    QCOMPARE(thread->link->restAwaited, QString());
}

// The rest of a reply is awaited, with the link's bound, and the reply read once it is whole.
void WifiProtocolTest::replyCutAcrossReads()
{
    bind();
    thread->slTcpReceivePacket(hex("1234080000"));
    thread->slTcpReceivePacket(hex("3c4650"));
    QVERIFY(!log->contains("获取摄像头默认参数: "));
    // Five bytes and then three have arrived out of the 13 bytes of the quality reply, so 8 of 13
    // are held.
    QCOMPARE(thread->link->restAwaited, QStringLiteral("8 of 13"));
    thread->slTcpReceivePacket(hex("000a1e6400") + hex("1234"));
    QCOMPARE(log->linesStartingWith("获取摄像头默认参数: "),
        QStringList("获取摄像头默认参数: 12340800003c4650000a1e6400 60 70 80 30 100"));
    // The reply is read once its last five bytes complete it. The two trailing bytes start the
    // next reply and are held as 2 of 4.
    QCOMPARE(thread->link->restAwaited, QStringLiteral("2 of 4"));
    thread->slTcpReceivePacket(hex("020001"));
    QVERIFY(log->contains("top lamp state: 01"));
    QCOMPARE(thread->link->restAwaited, QString());
    QVERIFY(!log->contains("invalid tcp packet"));
}

// asked tells whether takePicture is called before the packets arrive. size and head are what the
// link records as the picture read's size and its first bytes.
void WifiProtocolTest::pictureReply_data()
{
    QTest::addColumn<bool>("asked");
    // Packets as read, one after the other.
    QTest::addColumn<QByteArrayList>("packets");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("head");
    // Sent after the photo request: asked again on the same connection, or nothing.
    QTest::addColumn<int>("askedAgain");

    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage grey(4, 3, QImage::Format_Grayscale8);
    grey.fill(Qt::red);
    // The picture's first bytes often share the packet with its announcement.
    const auto one = [](const char* text) { return QByteArrayList { hex(text) }; };
    // No picture bytes share the packet, so the recorded head is empty.
    QTest::newRow("header alone") << true << one("123409000000100000") << red << qint64(4096) << QByteArray() << 0;
    QTest::newRow("header and first bytes")
        << true << one("123409000000100000ffd8ffe0") << red << qint64(4096) << hex("ffd8ffe0") << 0;
    QTest::newRow("after another reply") << true << QByteArrayList { hex("1234050000") + hex("123409000000100000ffd8") }
                                         << red << qint64(4096) << hex("ffd8") << 0;
    QTest::newRow("grey picture") << true << one("123409000000100000") << grey << qint64(4096) << QByteArray() << 0;
    // The header's rest comes in the next read.
    QTest::newRow("header cut in its size")
        << true << QByteArrayList { hex("1234090000ff"), hex("000000ffd8") } << red << qint64(255) << hex("ffd8") << 0;
    // The size is unsigned: the largest one is no small number for the link to wait for. The link
    // refuses it and drops the connection: the photo is asked again on the next, not on it.
    QTest::newRow("size 0xFFFFFFFF") << true << one("1234090000ffffffff") << QImage() << qint64(0xFFFFFFFFLL)
                                     << QByteArray() << 0;
    QTest::newRow("size 0x80000000") << true << one("123409000000000080") << QImage() << qint64(0x80000000LL)
                                     << QByteArray() << 0;
    // Read whole but no picture, on a connection still up: asked again there.
    QTest::newRow("no picture") << true << one("123409000000100000") << QImage() << qint64(4096) << QByteArray() << 1;
    // Nothing outstanding: read, so that what follows is in step, and dropped without a word.
    QTest::newRow("no picture, nothing asked")
        << false << one("123409000000100000") << QImage() << qint64(4096) << QByteArray() << 0;
    // A decoded picture that nobody asked for is not emitted and is logged once as answering no
    // photo.
    QTest::newRow("a picture nothing asked for")
        << false << one("123409000000100000") << red << qint64(4096) << QByteArray() << 0;
}

void WifiProtocolTest::pictureReply()
{
    QFETCH(bool, asked);
    QFETCH(QByteArrayList, packets);
    QFETCH(QImage, picture);
    QFETCH(qint64, size);
    QFETCH(QByteArray, head);
    QFETCH(int, askedAgain);

    thread->picture = picture;
    QSignalSpy captures(thread.get(), &IWifiRtspThread::sgCaptureImage);
    bind();
    // Only rows that ask press for the photo, so these rows expect exactly one photo request to be
    // sent.
    if (asked)
        QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    for (const QByteArray& packet : qAsConst(packets))
        thread->slTcpReceivePacket(packet);
    // Every row leads to exactly one picture read on the link, whether a photo was asked for or
    // not.
    QCOMPARE(thread->link->readSizes, QList<qint64>({ size }));
    QCOMPARE(thread->link->readHeads, QList<QByteArray>({ head }));
    QByteArrayList photoRequests;
    // One request for the press plus one for each time it is asked again on this connection.
    for (int i = 0; i < int(asked) + askedAgain; ++i)
        photoRequests << hex("123409000bf5f40a");
    QCOMPARE(thread->link->sentPackets(), photoRequests);
    if (picture.isNull() || !asked) {
        QCOMPARE(captures.count(), 0);
        // A photo that was asked for but got no picture stays pending; with nothing asked, nothing
        // is pending.
        QCOMPARE(thread->isPhotoPending(), asked);
        QCOMPARE(
            log->linesStartingWith("picture answering no photo asked for").size(), asked || picture.isNull() ? 0 : 1);
        return;
    }
    QCOMPARE(captures.count(), 1);
    QVERIFY(!thread->isPhotoPending());
    const QImage captured = captures.at(0).at(0).value<QImage>();
    QCOMPARE(captured.size(), QSize(4, 3));
    // The grey row was filled with red, so this compares the emitted colour with what the grey
    // format kept, not with red.
    QCOMPARE(QColor(captured.pixel(0, 0)), QColor(picture.pixel(0, 0)));
}

void WifiProtocolTest::convertImage_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QImage::Format>("format");

    // Effects 0 and 7 fall outside 1 to 6 and give a null image. Effect 1 gives 32-bit colour, and
    // effects 2 to 6 give 8-bit indexed images.
    QTest::newRow("0 none") << 0 << QImage::Format_Invalid;
    QTest::newRow("1 colour") << 1 << QImage::Format_ARGB32;
    QTest::newRow("2 grey") << 2 << QImage::Format_Indexed8;
    QTest::newRow("3 black and white") << 3 << QImage::Format_Indexed8;
    QTest::newRow("4 sharpen") << 4 << QImage::Format_Indexed8;
    QTest::newRow("5 sketch") << 5 << QImage::Format_Indexed8;
    QTest::newRow("6 emboss") << 6 << QImage::Format_Indexed8;
    QTest::newRow("7 none") << 7 << QImage::Format_Invalid;
}

void WifiProtocolTest::convertImage()
{
    QFETCH(int, effect);
    QFETCH(QImage::Format, format);

    // Camera pictures are four-channel matrices over the decoded image's memory.
    QImage source(6, 4, QImage::Format_RGB32);
    source.fill(QColor(200, 100, 50));
    // The matrix shares the QImage's pixel memory, so later changes to source would show through
    // it.
    cv::Mat picture = qImageToMat(source);
    const QImage converted = thread->convertImage(effect, picture);
    QCOMPARE(converted.format(), format);
    if (format == QImage::Format_Invalid)
        return;
    QCOMPARE(converted.size(), QSize(6, 4));
    const QRgb before = converted.pixel(1, 1);
    // The picture owns its pixels: later changes to the frame do not reach it.
    source.fill(Qt::black);
    QCOMPARE(converted.pixel(1, 1), before);
    if (effect == 1)
        QCOMPARE(QColor(before), QColor(200, 100, 50));
    else
        QCOMPARE(picture.channels(), 1);
}

void WifiProtocolTest::floodsLeaveAFewLines()
{
    QSignalSpy changes(thread.get(), &IWifiRtspThread::sgChangeResolutionFromOtherApp);
    bind();
    // Removes today's log file, so only lines from this test are counted.
    QFile::remove(logFilePath(QDate::currentDate()));
    // Sends messages through the application's file handler and keeps the previous handler so it
    // can be put back afterwards.
    const QtMessageHandler capture = qInstallMessageHandler(logMessageHandler);
    QElapsedTimer clock;
    clock.start();
    // Each flood lasts over a second, so that counts of held-back lines get written. Each bad
    // packet is followed by a reply, so that each is a run dropped of its own.
    for (int i = 0; i < 10000; ++i) {
        // Each bad packet is followed by a valid top-lamp reply, which ends its dropped run. This
        // gives 10000 separate runs of the same line.
        thread->slTcpReceivePacket(hex("abab010000") + hex("1234020000"));
        // A 150 ms pause after every 1000 packets, ten pauses in all, makes each flood last 1.5 s
        // or more.
        if (i % 1000 == 999)
            QTest::qWait(150);
    }
    // Notices switching the resolution back and forth, each one a change.
    for (int i = 0; i < 10000; ++i) {
        // Index 05 and index 08 alternate, so every notice changes the resolution, and 10000
        // signals are expected.
        thread->slTcpReceivePacket(i % 2 == 0 ? hex("0f0f100000011e1e05ffffffff") : hex("0f0f100000011e1e08ffffffff"));
        if (i % 1000 == 999)
            QTest::qWait(150);
    }
    QTRY_COMPARE(changes.count(), 10000);
    // Elapsed time in whole seconds, rounded up, used as the allowance of lines per second.
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    qInstallMessageHandler(capture);

    QFile file(logFilePath(QDate::currentDate()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The handler ends lines with CR LF.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList invalid = lines.filter(QStringLiteral("invalid tcp packet. clientid: abab abab010000"));
    // The same line may be written about once a second; the lines in between are held back and
    // counted.
    QVERIFY2(invalid.size() >= 2 && invalid.size() <= seconds + 1, qPrintable(invalid.join('\n')));
    // The second written line carries the count of lines held back since the first.
    QVERIFY(invalid.at(1).contains(QRegularExpression(QStringLiteral("abab010000 \\(repeated \\d+ times\\) \\("))));
    const QStringList notices = lines.filter(QStringLiteral("other app chaneg resolution: "));
    // Each of the two alternating notice texts may be written once a second, so up to two lines
    // per second are allowed.
    QVERIFY2(notices.size() >= 2 && notices.size() <= 2 * (seconds + 1), qPrintable(notices.join('\n')));
    QVERIFY(!notices.filter(QStringLiteral("(repeated ")).isEmpty());
    // Both floods together must leave fewer than 40 lines in the file.
    QVERIFY2(lines.size() < 40, qPrintable(lines.join('\n')));
}

QTEST_MAIN(WifiProtocolTest)
#include "tst_wifiprotocol.moc"
