#include "LogCapture.h"
#include "wifi/ITcpSocket.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

QByteArray jpegOf(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(picture);
    return bytes;
}

// Rewrites the frame size in a JPEG's start-of-frame header.
QByteArray withClaimedSize(QByteArray jpeg, int width, int height)
{
    const int sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    Q_ASSERT(sof > 0);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xff);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xff);
    return jpeg;
}

// The peer of the link under test: a server on 127.0.0.1 that records what it receives.
class Peer : public QObject
{
public:
    Peer()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, this, [this]() {
            socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this]() { received += socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, this, [this]() { closed = true; });
        });
    }
    int port() const { return server.serverPort(); }
    void write(const QByteArray& bytes)
    {
        socket->write(bytes);
        socket->flush();
    }

    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QByteArray received;
    bool closed = false;
};

// A port on 127.0.0.1 whose accept queue is full, so a new connection neither succeeds nor fails.
class StalledPort
{
public:
    StalledPort()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 0);
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        filler.connectToHost(QHostAddress::LocalHost, port);
        filler.waitForConnected(5000);
    }
    ~StalledPort() { ::close(listener); }

    int listener = -1;
    int port = 0;
    QTcpSocket filler;
};

} // namespace

class TcpSocketTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openingBytesAreTheFirstData();
    void sendsKeepTheirOrder();
    void sendBeforeConnectGoesOutFirst();
    void refusedConnectionLogsAndEndsTheThread_data();
    void refusedConnectionLogsAndEndsTheThread();
    void hostMustBeANumericAddress_data();
    void hostMustBeANumericAddress();
    void peerCloseReportsDisconnect();
    void readImage_data();
    void readImage();
    void jpegEndingEarlyIsNoPicture();
    void closeMidPictureEndsTheRead();
    void tricklingPictureIsGivenUpAtTheReadLimit();
    void oversizedPictureDropsTheConnection();
    void replyWhoseRestStopsDropsTheConnection();
    void oversizedDimensionsAreRefused();
    void deletingEndsTheConnectWait();
    void deletingEndsThePictureRead();

private:
    void startLink();
    // Sends `trigger` and makes the link read a picture of `size` bytes when it arrives.
    void readOnTrigger(int size, const QByteArray& head = QByteArray());
    QList<QByteArray> receivedPackets();

    std::unique_ptr<Peer> peer;
    std::unique_ptr<ITcpSocket> link;
    std::unique_ptr<LogCapture> log;
    QList<QByteArray> packets;
    QMutex packetsMutex;
    QImage picture;
    std::atomic<bool> pictureRead { false };
};

void TcpSocketTest::init()
{
    log = std::make_unique<LogCapture>();
    peer = std::make_unique<Peer>();
    packets.clear();
    picture = QImage();
    pictureRead = false;
}

void TcpSocketTest::cleanup()
{
    link.reset();
    peer.reset();
    log.reset();
}

void TcpSocketTest::startLink()
{
    link = std::make_unique<ITcpSocket>(QStringLiteral("127.0.0.1"), peer->port());
    connect(
        link.get(), &ITcpSocket::sgReceivePacket, this,
        [this](QByteArray packet) {
            QMutexLocker locker(&packetsMutex);
            packets << packet;
        },
        Qt::DirectConnection);
    link->start();
    QTRY_VERIFY(peer->socket);
    QTRY_COMPARE(peer->received, QByteArray::fromHex("ffffffff"));
}

void TcpSocketTest::readOnTrigger(int size, const QByteArray& head)
{
    // The reader must run in the link thread, inside the receiver of the packet.
    ITcpSocket* reader = link.get();
    connect(
        reader, &ITcpSocket::sgReceivePacket, this,
        [this, reader, size, head](QByteArray packet) {
            if (packet != "trigger")
                return;
            picture = reader->readImage(size, head);
            pictureRead = true;
        },
        Qt::DirectConnection);
    peer->write("trigger");
    QTRY_VERIFY(!receivedPackets().isEmpty());
}

QList<QByteArray> TcpSocketTest::receivedPackets()
{
    QMutexLocker locker(&packetsMutex);
    return packets;
}

void TcpSocketTest::openingBytesAreTheFirstData()
{
    startLink();
    QVERIFY(log->contains("ip: 127.0.0.1 port: " + QString::number(peer->port())));
    QVERIFY(log->contains("connect tcp server successful!"));
}

void TcpSocketTest::sendsKeepTheirOrder()
{
    startLink();
    log->clear();
    link->send(QByteArray::fromHex("0102"));
    link->send(QByteArray::fromHex("030405"));
    link->send(QByteArray::fromHex("06"));
    QTRY_COMPARE(peer->received, QByteArray::fromHex("ffffffff010203040506"));
    const QStringList lines = log->linesStartingWith("true socket send data len:");
    QCOMPARE(lines,
        QStringList({ "true socket send data len:2 0102", "true socket send data len:3 030405",
            "true socket send data len:1 06" }));
}

void TcpSocketTest::sendBeforeConnectGoesOutFirst()
{
    link = std::make_unique<ITcpSocket>(QStringLiteral("127.0.0.1"), peer->port());
    link->send(QByteArray::fromHex("0200"));
    link->start();
    QTRY_COMPARE(peer->received, QByteArray::fromHex("0200ffffffff"));
}

void TcpSocketTest::refusedConnectionLogsAndEndsTheThread_data()
{
    QTest::addColumn<QString>("previousFailure");
    QTest::addColumn<bool>("logged");
    QTest::newRow("first try") << QString() << true;
    // The owner tries again while the camera is not there: the log says it once.
    QTest::newRow("the same failure again") << QStringLiteral("Connection refused") << false;
    QTest::newRow("after another failure") << QStringLiteral("Socket operation timed out") << true;
}

void TcpSocketTest::refusedConnectionLogsAndEndsTheThread()
{
    QFETCH(QString, previousFailure);
    QFETCH(bool, logged);

    const int port = peer->port();
    peer.reset();
    link = std::make_unique<ITcpSocket>(QStringLiteral("127.0.0.1"), port);
    link->setPreviousFailure(previousFailure);
    QSignalSpy errors(link.get(), &ITcpSocket::sgError);
    QSignalSpy failed(link.get(), &ITcpSocket::sgConnectFailed);
    link->start();
    QTRY_VERIFY(link->isFinished());
    // The owner hears of it whether or not the log does.
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Connection refused"));
    QCOMPARE(log->linesStartingWith("tcp connect server error: "),
        logged ? QStringList("tcp connect server error: Connection refused") : QStringList());
    QCOMPARE(errors.count(), logged ? 1 : 0);
    QCOMPARE(log->contains("ip: 127.0.0.1"), previousFailure.isEmpty());
    QVERIFY(!log->contains("connect tcp server successful!"));
    // A link that never connected still accepts packets; they are dropped with it.
    link->send(QByteArray::fromHex("0102"));
}

void TcpSocketTest::hostMustBeANumericAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("empty, as before the address is set") << QString();
    QTest::newRow("a name is not looked up") << QStringLiteral("localhost");
}

void TcpSocketTest::hostMustBeANumericAddress()
{
    QFETCH(QString, host);

    link = std::make_unique<ITcpSocket>(host, peer->port());
    link->start();
    QTRY_VERIFY(link->isFinished());
    QVERIFY(log->contains("tcp connect server error: "));
    QVERIFY(!peer->socket);
}

void TcpSocketTest::peerCloseReportsDisconnect()
{
    startLink();
    QSignalSpy disconnects(link.get(), &ITcpSocket::sgDisconnect);
    peer->socket->close();
    QTRY_COMPARE(disconnects.count(), 1);
    QVERIFY(log->contains("disconnect from server."));
    QVERIFY(link->isRunning());
}

void TcpSocketTest::readImage_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("headLength");
    QTest::addColumn<int>("readWait");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QByteArray>("delivered");

    const QByteArray jpeg = jpegOf(QSize(64, 48));
    const int third = jpeg.size() / 3;
    // Exact: the read ends with the piece that completes the size, so later bytes are packets
    // again; a wait longer than the test's time-out shows it did not wait for silence.
    QTest::newRow("exact, in three pieces")
        << QByteArrayList { jpeg.left(third), jpeg.mid(third, third), jpeg.mid(2 * third), "after" } << 0 << 60000
        << true << QByteArray("after");
    QTest::newRow("exact, the head completes it")
        << QByteArrayList { "after" } << int(jpeg.size()) << 60000 << true << QByteArray("after");
    QTest::newRow("exact, head and rest")
        << QByteArrayList { jpeg.mid(third), "after" } << third << 60000 << true << QByteArray("after");
    // More: the read takes the picture's bytes only; the rest is the next packet.
    QTest::newRow("more") << QByteArrayList { jpeg + "junk" } << 0 << 60000 << true << QByteArray("junk");
    // Fewer: no picture, even when the part that came would decode (grey where bytes are missing).
    QTest::newRow("fewer") << QByteArrayList { jpeg.left(20) } << 0 << 300 << false << QByteArray();
    QTest::newRow("all but the end") << QByteArrayList { jpeg.left(jpeg.size() - 40) } << 0 << 300 << false
                                     << QByteArray();
    QTest::newRow("nothing") << QByteArrayList {} << 0 << 300 << false << QByteArray();
}

void TcpSocketTest::readImage()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, headLength);
    QFETCH(int, readWait);
    QFETCH(bool, decodes);
    QFETCH(QByteArray, delivered);

    const QByteArray jpeg = jpegOf(QSize(64, 48));
    startLink();
    link->setReadWait(readWait);
    readOnTrigger(jpeg.size(), jpeg.left(headLength));
    for (const QByteArray& piece : qAsConst(pieces)) {
        if (piece == "after")
            QTRY_VERIFY(pictureRead);
        peer->write(piece);
        // Apart in time, so that each piece is usually a read of its own; run together they
        // must give the same result.
        QTest::qWait(30);
    }
    QTRY_VERIFY_WITH_TIMEOUT(pictureRead, 20000);
    QCOMPARE(!picture.isNull(), decodes);
    if (decodes)
        QCOMPARE(picture.size(), QSize(64, 48));
    if (!delivered.isEmpty()) {
        QTRY_COMPARE(receivedPackets().size(), 2);
        QCOMPARE(receivedPackets().last(), delivered);
    } else {
        QCOMPARE(receivedPackets().size(), 1);
    }
}

void TcpSocketTest::jpegEndingEarlyIsNoPicture()
{
    // Every announced byte arrives, but the JPEG itself was cut before its end.
    const QByteArray jpeg = jpegOf(QSize(64, 48));
    const QByteArray cut = jpeg.left(jpeg.size() - 40);
    QVERIFY(!QImage::fromData(cut, "JPEG").isNull());
    startLink();
    readOnTrigger(cut.size(), cut);
    QTRY_VERIFY(pictureRead);
    QVERIFY(picture.isNull());
    QVERIFY(log->contains("picture damaged: the JPEG ends early"));
}

void TcpSocketTest::closeMidPictureEndsTheRead()
{
    const QByteArray jpeg = jpegOf(QSize(64, 48));
    startLink();
    // Far longer than the test's time-out: the close, not the silence, ends the read.
    link->setReadWait(60000);
    readOnTrigger(jpeg.size());
    peer->write(jpeg.left(jpeg.size() / 2));
    peer->socket->close();
    QTRY_VERIFY(pictureRead);
    QVERIFY(picture.isNull());
    QVERIFY(log->contains(QStringLiteral("picture incomplete: %1 of %2 bytes").arg(jpeg.size() / 2).arg(jpeg.size())));
}

// Each byte comes well within the silence allowed, but the picture would take minutes.
void TcpSocketTest::tricklingPictureIsGivenUpAtTheReadLimit()
{
    const QByteArray jpeg = jpegOf(QSize(64, 48));
    startLink();
    QSignalSpy disconnects(link.get(), &ITcpSocket::sgDisconnect);
    link->setReadWait(60000);
    link->setReadLimit(1000);
    readOnTrigger(jpeg.size());
    int sent = 0;
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, this, [&]() {
        if (peer->socket && sent < jpeg.size())
            peer->write(jpeg.mid(sent++, 1));
    });
    trickle.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(pictureRead, 20000);
    trickle.stop();
    QVERIFY(picture.isNull());
    QVERIFY2(sent < jpeg.size(), qPrintable(QString::number(sent)));
    QCOMPARE(log->linesStartingWith("picture read given up after 1000 ms: ").size(), 1);
    QTRY_VERIFY(peer->closed);
    QTRY_COMPARE(disconnects.count(), 1);
}

void TcpSocketTest::oversizedPictureDropsTheConnection()
{
    startLink();
    QSignalSpy disconnects(link.get(), &ITcpSocket::sgDisconnect);
    readOnTrigger(ITcpSocket::maxPictureBytes + 1);
    QTRY_VERIFY(pictureRead);
    QVERIFY(picture.isNull());
    QCOMPARE(log->linesStartingWith("picture size refused: "),
        QStringList("picture size refused: " + QString::number(ITcpSocket::maxPictureBytes + 1)));
    QTRY_VERIFY(peer->closed);
    QTRY_COMPARE(disconnects.count(), 1);
}

// A receiver holding the start of a reply waits for its rest; bytes that came after the read
// wait could not be told from the replies that follow, so the connection goes then. (A rest that
// comes in time is read: the command link's rows with replies cut in two.)
void TcpSocketTest::replyWhoseRestStopsDropsTheConnection()
{
    startLink();
    link->setReadWait(1000);
    QSignalSpy disconnects(link.get(), &ITcpSocket::sgDisconnect);
    ITcpSocket* reader = link.get();
    connect(
        reader, &ITcpSocket::sgReceivePacket, this, [reader](QByteArray) { reader->awaitRest(5, 13); },
        Qt::DirectConnection);
    QElapsedTimer clock;
    clock.start();
    peer->write("begun");
    QTRY_VERIFY_WITH_TIMEOUT(peer->closed, 20000);
    QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE(disconnects.count(), 1);
    QCOMPARE(log->linesStartingWith("reply incomplete: "),
        QStringList("reply incomplete: 5 of 13 bytes, nothing came for 1000 ms"));
}

void TcpSocketTest::oversizedDimensionsAreRefused()
{
    const QByteArray claimsHuge = withClaimedSize(jpegOf(QSize(64, 48)), 20000, 20000);
    startLink();
    readOnTrigger(claimsHuge.size(), claimsHuge);
    QTRY_VERIFY(pictureRead);
    QVERIFY(picture.isNull());
    QVERIFY(log->contains("picture dimensions refused: 20000 x 20000"));
}

void TcpSocketTest::deletingEndsTheConnectWait()
{
    StalledPort stalled;
    QVERIFY(stalled.filler.state() == QAbstractSocket::ConnectedState);
    link = std::make_unique<ITcpSocket>(QStringLiteral("127.0.0.1"), stalled.port);
    QSignalSpy failed(link.get(), &ITcpSocket::sgConnectFailed);
    link->start();
    QTRY_VERIFY(log->contains("ip: 127.0.0.1"));
    QVERIFY(!link->isFinished());

    // Deleting blocks its caller, so it runs on a helper thread; the connect wait is 30 s.
    std::atomic<bool> deleted { false };
    std::thread deleter([&]() {
        link.reset();
        deleted = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(deleted, 5000);
    deleter.join();
    QVERIFY(log->contains("tcp connect server error: "));
    // A link deleted by its owner is no failure to retry.
    QCOMPARE(failed.count(), 0);
}

void TcpSocketTest::deletingEndsThePictureRead()
{
    startLink();
    readOnTrigger(1000);
    peer->write("part");
    QTRY_VERIFY(peer->socket->bytesToWrite() == 0);
    QVERIFY(!pictureRead);

    std::atomic<bool> deleted { false };
    std::thread deleter([&]() {
        link.reset();
        deleted = true;
    });
    // The picture read alone would wait 4 s after the last byte.
    QTRY_VERIFY_WITH_TIMEOUT(deleted, 2000);
    deleter.join();
    QVERIFY(pictureRead);
    QVERIFY(picture.isNull());
}

QTEST_MAIN(TcpSocketTest)
#include "tst_tcpsocket.moc"
