#include "app/IInstanceTeardown.h"
#include "capture/IFFmpegApi.h"

#include <QFile>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Local addresses (kernel notation) of the sockets listening on `port` in a /proc/net table.
QStringList listeningAddresses(const QString& tablePath, quint16 port)
{
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray portHex = QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    QStringList addresses;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() <= 3 || fields.at(3) != "0A")
            continue;
        const QList<QByteArray> local = fields.at(1).split(':');
        if (local.size() == 2 && local.at(1) == portHex)
            addresses << QString::fromLatin1(local.at(0));
    }
    return addresses;
}

} // namespace

class FFmpegApiTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recorderLinkListensOnLoopbackOnly();
    void synthesisWithoutEncoderMakesNoVideo();
    void quitWithoutRecorderReturnsAtOnce();
    void cleanupTestCase();
};

void FFmpegApiTest::recorderLinkListensOnLoopbackOnly()
{
    IFFmpegApi* api = IFFmpegApi::instance();
    QCOMPARE(api->recorderPort(), quint16(0));
    QVERIFY(api->init());
    const quint16 port = api->recorderPort();
    QVERIFY(port != 0);
    QVERIFY(api->init());
    QCOMPARE(api->recorderPort(), port);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(client.waitForConnected(5000));

    // The kernel's socket tables: one listening socket on the port, bound to 127.0.0.1.
    QCOMPARE(listeningAddresses("/proc/net/tcp", port), QStringList { "0100007F" });
    QCOMPARE(listeningAddresses("/proc/net/tcp6", port), QStringList());
}

void FFmpegApiTest::synthesisWithoutEncoderMakesNoVideo()
{
    IFFmpegApi* api = IFFmpegApi::instance();
    int seconds = 7;
    QCOMPARE(api->finishSynthesis(&seconds), QString());
    QCOMPARE(seconds, 0);
    QVERIFY(!api->startSynthesis(QDir::tempPath() + "/", QSize(1920, 1080), 30));
    api->addSynthesisImage(QImage(16, 16, QImage::Format_ARGB32));
    seconds = 7;
    QCOMPARE(api->finishSynthesis(&seconds), QString());
    QCOMPARE(seconds, 0);
}

void FFmpegApiTest::quitWithoutRecorderReturnsAtOnce()
{
    QElapsedTimer timer;
    timer.start();
    IFFmpegApi::instance()->quit();
    QVERIFY(timer.elapsed() < 1000);
}

void FFmpegApiTest::cleanupTestCase()
{
    IInstanceTeardown::releaseAll();
}

QTEST_GUILESS_MAIN(FFmpegApiTest)
#include "tst_ffmpegapi.moc"
