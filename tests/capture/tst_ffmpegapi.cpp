#include "MediaProbe.h"
#include "app/IInstanceTeardown.h"
#include "capture/IFFmpegApi.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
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
    void finishBeforeAnyStartGivesNothing();
    void startWaitsForTheEarlierVideo();
    void unwritableFolderGivesNoVideo();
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

namespace {

qint64 videoFrames(const QString& file)
{
    const media::FileInfo info = media::probe(file);
    const media::StreamInfo* video = info.stream("video");
    return video ? video->frames : -1;
}

void addPictures(int count)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        picture.fill(QColor::fromHsv(i * 30 % 360, 200, 200));
        IFFmpegApi::instance()->addSynthesisImage(picture);
    }
}

} // namespace

void FFmpegApiTest::finishBeforeAnyStartGivesNothing()
{
    int seconds = 7;
    QCOMPARE(IFFmpegApi::instance()->finishSynthesis(&seconds), QString());
    QCOMPARE(seconds, 0);
    // Pictures without a video go nowhere.
    addPictures(1);
}

void FFmpegApiTest::startWaitsForTheEarlierVideo()
{
    IFFmpegApi* api = IFFmpegApi::instance();
    QTemporaryDir first;
    QTemporaryDir second;
    api->startSynthesis(first.path(), QSize(320, 240), 30);
    addPictures(40);
    int seconds = -1;
    const QString firstFile = api->finishSynthesis(&seconds);
    QCOMPARE(seconds, 1);
    QVERIFY(firstFile.startsWith(first.path() + "/"));
    // Named by the local time of the start.
    QVERIFY(QRegularExpression("^\\d{14}\\.mp4$").match(QFileInfo(firstFile).fileName()).hasMatch());

    // Returns only once the first file is complete.
    api->startSynthesis(second.path() + "/", QSize(320, 240), 30);
    QCOMPARE(videoFrames(firstFile), qint64(40));
    addPictures(5);
    const QString secondFile = api->finishSynthesis(&seconds);
    QCOMPARE(seconds, 0);
    QVERIFY(secondFile.startsWith(second.path() + "/"));

    // quit waits until the finishing video is complete.
    api->quit();
    QCOMPARE(videoFrames(secondFile), qint64(5));
}

void FFmpegApiTest::unwritableFolderGivesNoVideo()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QSignalSpy lost(IFFmpegApi::instance(), &IFFmpegApi::sgSynthesisFailed);
    IFFmpegApi::instance()->startSynthesis(blocker.fileName(), QSize(320, 240), 30);
    addPictures(3);
    int seconds = -1;
    QCOMPARE(IFFmpegApi::instance()->finishSynthesis(&seconds), QString());
    QCOMPARE(seconds, 0);
    // Already told through the empty path: no second report.
    QCoreApplication::processEvents();
    QCOMPARE(lost.size(), 0);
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
