#include "LogCapture.h"
#include "ThreadSignals.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QByteArray takePictureHeader = QByteArray::fromHex("09000bf5f40a");

// A memory figure of this process from /proc/self/status, in bytes.
qint64 memoryFigure(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// A camera peer in a thread of its own with blocking sockets, so that nothing it sends is held
// in this process on its side. It binds each connection, waits for a take-picture request and
// answers the first with `announcement` followed by a stream of junk; the links after that get
// the rest of the stream once they asked for the picture again.
class StreamingPeer
{
public:
    StreamingPeer(const QByteArray& announcement, qint64 streamBytes, bool streamOnNewLinks)
        : announcement(announcement)
        , streamLeft(streamBytes)
        , streamOnNewLinks(streamOnNewLinks)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 4);
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this]() { serve(); });
    }
    ~StreamingPeer()
    {
        stop = true;
        worker.join();
        ::close(listener);
    }

    int port = 0;
    std::atomic<int> connections { 0 };
    std::atomic<int> pictureRequests { 0 };
    std::atomic<qint64> streamed { 0 };
    std::atomic<bool> done { false };

private:
    bool readable(int fd)
    {
        pollfd wanted { fd, POLLIN, 0 };
        while (!stop) {
            if (::poll(&wanted, 1, 100) > 0)
                return true;
        }
        return false;
    }

    // Reads until a take-picture request came; false when the connection ended first.
    bool awaitPictureRequest(int fd)
    {
        QByteArray received;
        char bytes[4096];
        while (readable(fd)) {
            const ssize_t got = ::recv(fd, bytes, sizeof(bytes), 0);
            if (got <= 0)
                return false;
            received.append(bytes, int(got));
            if (received.indexOf(takePictureHeader) >= 0) {
                ++pictureRequests;
                return true;
            }
        }
        return false;
    }

    void stream(int fd)
    {
        const QByteArray junk(64 * 1024, char(0xab));
        while (streamLeft > 0 && !stop) {
            const ssize_t sent
                = ::send(fd, junk.constData(), size_t(qMin<qint64>(junk.size(), streamLeft)), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            streamLeft -= sent;
            streamed += sent;
        }
    }

    void serve()
    {
        std::vector<int> open;
        while (!stop && connections < 3) {
            if (!readable(listener))
                break;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                break;
            open.push_back(fd);
            const int number = ++connections;
            const char clientId[2] = { 0x12, char(0x30 + number) };
            ::send(fd, clientId, 2, MSG_NOSIGNAL);
            if (!awaitPictureRequest(fd))
                continue;
            if (number == 1) {
                const QByteArray reply = QByteArray(clientId, 2) + QByteArray::fromHex("090000") + announcement;
                ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
                stream(fd);
            } else if (streamOnNewLinks) {
                stream(fd);
            }
            if (streamLeft <= 0 || number > 1)
                break;
        }
        done = true;
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int fd : open)
            ::close(fd);
    }

    QByteArray announcement;
    std::atomic<qint64> streamLeft;
    bool streamOnNewLinks;
    std::atomic<bool> stop { false };
    int listener = -1;
    std::thread worker;
};

} // namespace

// A camera peer that announces pictures no camera sends and streams more than any picture.
class WifiPeerLimitsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void refusedPictureSize_data();
    void refusedPictureSize();

private:
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<IWifiRtspThread> thread;
    std::unique_ptr<ThreadSignals> relay;
};

void WifiPeerLimitsTest::init()
{
    log = std::make_unique<LogCapture>();
    wifiHost = QStringLiteral("127.0.0.1");
    cameraResolution = QSize(2592, 1944);
    thread = std::make_unique<IWifiRtspThread>();
    relay = std::make_unique<ThreadSignals>(thread.get());
}

void WifiPeerLimitsTest::cleanup()
{
    thread.reset();
    relay.reset();
    log.reset();
}

void WifiPeerLimitsTest::refusedPictureSize_data()
{
    QTest::addColumn<QByteArray>("announced");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("streamMiB");
    QTest::newRow("0xFFFFFFFF") << QByteArray::fromHex("ffffffff") << "4294967295" << 512;
    QTest::newRow("0") << QByteArray::fromHex("00000000") << "0" << 32;
    QTest::newRow("33 MiB") << QByteArray::fromHex("00001002") << QString::number(33 * 1024 * 1024) << 32;
}

void WifiPeerLimitsTest::refusedPictureSize()
{
    QFETCH(QByteArray, announced);
    QFETCH(QString, refused);
    QFETCH(int, streamMiB);

    const qint64 streamBytes = qint64(streamMiB) * 1024 * 1024;
    StreamingPeer peer(announced, streamBytes, true);
    wifiPort = peer.port;
    thread->setPhotoTimeout(60000);
    QSignalSpy captures(relay.get(), &ThreadSignals::sgCaptureImage);
    thread->connectTcp();
    QTRY_VERIFY(log->contains("bind port success: 1231"));

    // The peak is measured from here on.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const qint64 residentBefore = memoryFigure("VmRSS:");
    QVERIFY(residentBefore > 0);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(thread->takePicture(IMAGE_EFFECT_COLOR));
    // Refused at once, the link remade, and the pending photo asked for again on the new one.
    // A loaded machine may take minutes to parse half a gigabyte of junk.
    QTRY_VERIFY_WITH_TIMEOUT(peer.done, 400000);
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    QCOMPARE(peer.connections.load(), 2);
    QCOMPARE(peer.pictureRequests.load(), 2);
    QCOMPARE(log->linesStartingWith("picture size refused: "), QStringList("picture size refused: " + refused));
    QTRY_VERIFY(log->contains("bind port success: 1232"));
    QVERIFY(log->contains(QStringLiteral("拍照超时：重连成功，发送拍照命令!")));
    QCOMPARE(captures.count(), 0);
    // The rest of the stream went over the new link as junk: a few lines for it, not one a read.
    QCOMPARE(peer.streamed.load() > streamBytes / 2, true);
    const QStringList junk = log->linesStartingWith(QStringLiteral("invalid tcp packet. clientid: abab "));
    QVERIFY2(!junk.isEmpty() && junk.size() <= seconds + 1, qPrintable(QString::number(junk.size())));

    const qint64 bound = 64LL * 1024 * 1024;
    QTRY_VERIFY_WITH_TIMEOUT(memoryFigure("VmRSS:") - residentBefore < bound, 10000);
    const qint64 peak = memoryFigure("VmHWM:");
    qInfo("streamed %lld bytes; resident before %lld, after %lld, peak %lld (peak reset: %d)", qint64(peer.streamed),
        residentBefore, memoryFigure("VmRSS:"), peak, int(peakReset));
    if (peakReset)
        QVERIFY2(peak - residentBefore < bound, qPrintable(QString::number(peak - residentBefore)));
}

QTEST_MAIN(WifiPeerLimitsTest)
#include "tst_wifipeerlimits.moc"
