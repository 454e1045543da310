// Feeds arbitrary packets to the wireless camera's reply parser. Built with libFuzzer
// (-DLUMIDRA_LIBFUZZER=ON and clang) it is a fuzz target; otherwise main() below feeds it
// random packets shaped like replies:  fuzz_wifireply [runs] [seed]
#include "FakeLink.h"
#include "wifi/IWifiRtspThread.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstddef>
#include <cstdint>

namespace {

class FuzzThread : public IWifiRtspThread
{
public:
    FakeLink* link = nullptr;
    int links = 0;

protected:
    ITcpSocket* createLink() override
    {
        link = new FakeLink;
        // Every other link hands out a picture, so the picture path runs both ways.
        if (++links % 2 == 0) {
            link->picture = QImage(5, 3, QImage::Format_RGB32);
            link->picture.fill(Qt::blue);
        }
        return link;
    }
};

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
        return new FuzzThread;
    }();
    return *thread;
}

} // namespace

// Input: one byte of mode, then packets, each a length byte and that many bytes. Mode bit 0
// binds the id 12 34 first; otherwise the first packet is the binding answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzThread& thread = fuzzThread();
    thread.connectTcp();
    if (size == 0)
        return 0;
    if (data[0] & 1)
        thread.slTcpReceivePacket(QByteArray::fromHex("1234"));
    size_t at = 1;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        thread.slTcpReceivePacket(QByteArray(reinterpret_cast<const char*>(data + at), int(length)));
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
            const QByteArray packet = random.bounded(10) == 0
                ? QByteArray(int(random.bounded(40)), char(random.bounded(256)))
                : randomPacket(random);
            input += char(packet.size());
            input += packet;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
    QTextStream(stdout) << "fuzz_wifireply: done" << Qt::endl;
    return 0;
}

#endif
