// Feeds arbitrary packets to the reply parsers of both wireless camera threads. Built with libFuzzer
// (-DLUMIDRA_LIBFUZZER=ON and clang) it is a fuzz target; otherwise main() below feeds it
// random packets shaped like replies:  fuzz_wifireply [runs] [seed]
#include "FakeLink.h"
#include "camera/base/CameraCodes.h"
#include "wifi/IWifiRtspThread.h"
#include "wifi/IWifiSocketThread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTextStream>

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {

// The JPEG that picture replies carry: its first bytes in the packet, the rest read after it.
const QByteArray& fuzzJpeg()
{
    static const QByteArray jpeg = []() {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "jpeg").write(picture);
        return bytes;
    }();
    return jpeg;
}

// A link whose picture reads get the rest of fuzzJpeg() after the packet's own bytes, whole or
// cut, and take them through the picture checks the socket's reads use.
class FuzzLink : public FakeLink
{
public:
    // Bytes of the rest that arrive; -1 for all of it.
    int arriving = -1;

    QImage readImage(const qint64& size, const QByteArray& head) override
    {
        const QByteArray rest = fuzzJpeg().mid(head.size());
        const QByteArray bytes
            = (head + (arriving < 0 ? rest : rest.left(arriving))).left(int(qMin<qint64>(size, INT_MAX)));
        const QImage picture = ITcpSocket::pictureOf(size, bytes);
        // A picture only from every announced byte of a whole JPEG.
        if (!picture.isNull() && (size != bytes.size() || size > maxPictureBytes || picture.size() != QSize(16, 16)))
            abort();
        return picture;
    }
};

class FuzzThread : public IWifiRtspThread
{
public:
    FuzzLink* link = nullptr;

protected:
    ITcpSocket* createLink() override
    {
        link = new FuzzLink;
        return link;
    }
};

// The socket-only thread on a fuzz link of its own.
class FuzzSocketThread : public IWifiSocketThread
{
public:
    FuzzSocketThread()
        : IWifiSocketThread(nullptr, [this]() { return link = new FuzzLink; })
    {
    }

    FuzzLink* link = nullptr;
};

// Photos the parser emitted, and null ones (time-outs).
int pictures = 0;
int nullPictures = 0;

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

FuzzThread& fuzzThread()
{
    static int argc = 1;
    static char name[] = "fuzz_wifireply";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    static FuzzThread* thread = []() {
        qInstallMessageHandler(dropMessages);
        auto* made = new FuzzThread;
        QObject::connect(made, &IWifiRtspThread::sgCaptureImage,
            [](const QImage& picture) { ++(picture.isNull() ? nullPictures : pictures); });
        return made;
    }();
    return *thread;
}

FuzzSocketThread& fuzzSocketThread()
{
    fuzzThread();
    static FuzzSocketThread* thread = []() {
        auto* made = new FuzzSocketThread;
        QObject::connect(made, &IWifiSocketThread::sgCaptureImage,
            [](const QImage& picture) { ++(picture.isNull() ? nullPictures : pictures); });
        return made;
    }();
    return *thread;
}

} // namespace

// Input: one byte of mode, then packets, each a length byte and that many bytes. Mode bit 0
// binds the id 12 34 first; otherwise the first packet is the binding answer. Bits 1..6 say
// how much of the picture arrives after a picture reply's packet: below 32 all of it, otherwise
// (n - 32) * 8 bytes. Bit 7 asks for a photo first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzThread& thread = fuzzThread();
    FuzzSocketThread& socketThread = fuzzSocketThread();
    thread.connectTcp();
    socketThread.connectTcp();
    if (size == 0)
        return 0;
    const int cut = (data[0] >> 1) & 0x3f;
    thread.link->arriving = cut < 32 ? -1 : (cut - 32) * 8;
    socketThread.link->arriving = thread.link->arriving;
    // Half the inputs have a photo outstanding, so refused pictures are asked for again.
    if (data[0] & 0x80) {
        thread.takePicture(IMAGE_EFFECT_COLOR);
        socketThread.takePicture(IMAGE_EFFECT_GRAY);
    }
    if (data[0] & 1) {
        thread.slTcpReceivePacket(QByteArray::fromHex("1234"));
        socketThread.slTcpReceivePacket(QByteArray::fromHex("1234"));
    }
    size_t at = 1;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        const QByteArray packet(reinterpret_cast<const char*>(data + at), int(length));
        thread.slTcpReceivePacket(packet);
        socketThread.slTcpReceivePacket(packet);
        at += length;
    }
    // Resolution reports are handed to the object's own thread.
    QCoreApplication::processEvents();
    return 0;
}

#ifndef LUMIDRA_LIBFUZZER

namespace {

// A packet that mostly looks like a reply, so the parser's deeper paths are reached.
QByteArray randomPacket(QRandomGenerator& random)
{
    static const char* const ids[] = { "1234", "0f0f", "1235" };
    static const char* const kinds[]
        = { "0100", "0200", "0300", "0400", "0500", "0600", "0700", "0800", "0900", "1000", "0a00" };
    QByteArray packet;
    const int replies = 1 + int(random.bounded(3));
    for (int i = 0; i < replies; ++i) {
        if (random.bounded(8) != 0) {
            packet += QByteArray::fromHex(ids[random.bounded(3)]);
            packet += QByteArray::fromHex(kinds[random.bounded(11)]);
        }
        const int tail = int(random.bounded(16));
        for (int j = 0; j < tail; ++j)
            packet += char(random.bounded(256));
    }
    return packet.left(255);
}

// A picture reply announcing a size of one class, with the JPEG's first bytes.
QByteArray pictureReply(QRandomGenerator& random)
{
    const qint64 exact = fuzzJpeg().size();
    const qint64 sizes[] = { 0, 1 + qint64(random.bounded(int(exact) - 1)), exact, ITcpSocket::maxPictureBytes,
        qint64(ITcpSocket::maxPictureBytes) + 1, 0xFFFFFFFFLL };
    const quint32 announced = quint32(sizes[random.bounded(6)]);
    QByteArray packet = QByteArray::fromHex(random.bounded(8) == 0 ? "1235" : "1234") + QByteArray::fromHex("090000");
    for (int i = 0; i < 4; ++i)
        packet += char((announced >> (8 * i)) & 0xff);
    return (packet + fuzzJpeg().left(int(random.bounded(200)))).left(255);
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : QRandomGenerator::global()->generate();
    QTextStream(stdout) << "fuzz_wifireply: " << runs << " runs, seed " << seed << Qt::endl;

    QRandomGenerator random(seed);
    for (int run = 0; run < runs; ++run) {
        QByteArray input(1, char(random.bounded(256)));
        const int packets = 1 + int(random.bounded(4));
        for (int i = 0; i < packets; ++i) {
            const int shape = int(random.bounded(10));
            const QByteArray packet = shape == 0 ? QByteArray(int(random.bounded(40)), char(random.bounded(256)))
                : shape < 4                      ? pictureReply(random)
                                                 : randomPacket(random);
            input += char(packet.size());
            input += packet;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
    QTextStream(stdout) << "fuzz_wifireply: done, " << pictures << " pictures" << Qt::endl;
    return 0;
}

#endif
