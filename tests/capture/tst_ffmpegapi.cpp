#include "MediaProbe.h"
#include "StandInRecorder.h"
#include "app/IInstanceTeardown.h"
#include "capture/IFFmpegApi.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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
    void recorderRepliesBecomeFacadeSignals();
    void recorderLeavingWithoutItsFileIsReported();
    void recorderNotNamingItsFileIsTold_data();
    void recorderNotNamingItsFileIsTold();
    void quit_data();
    void quit();
    void failedStartIsReported_data();
    void failedStartIsReported();
    void startIntoAnUnwritableFolderShowsNothing_data();
    void startIntoAnUnwritableFolderShowsNothing();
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

void FFmpegApiTest::recorderRepliesBecomeFacadeSignals()
{
    IFFmpegApi* api = IFFmpegApi::instance();
    QVERIFY(api->init());
    QVERIFY(api->useExternalRecorder());
    standin::useStandIn(api->recorderLink(), "normal");
    QSignalSpy codes(api, &IFFmpegApi::recordMessage);
    QSignalSpy files(api, &IFFmpegApi::sgRecordVideo);
    QSignalSpy errors(api, &IFFmpegApi::sgRecordError);
    QTemporaryDir dir;
    QVERIFY(!api->startRecord(dir.path(), QRect(0, 0, 64, 48)));
    // Named by the local time of the start, with the video format.
    QVERIFY(QRegularExpression("^\\d{14}\\.mp4$").match(QFileInfo(api->recordPath()).fileName()).hasMatch());
    QCOMPARE(QFileInfo(api->recordPath()).path(), dir.path());
    // The recorder's "connected" is not passed on.
    QTRY_COMPARE_WITH_TIMEOUT(codes.size(), 1, 10000);
    QCOMPARE(codes.at(0).at(0).toInt(), 2);
    api->pauseRecord(true);
    api->pauseRecord(false);
    api->stopRecord();
    QTRY_COMPARE_WITH_TIMEOUT(files.size(), 1, 10000);
    QCOMPARE(files.at(0).at(0).toString(), api->recordPath());
    QCOMPARE(standin::lines(api->recordPath(), "log"), (QStringList { "2", "3", "1" }));
    // The recorder leaves after its file, which was its last word: once it is gone nothing more is
    // said.
    QTRY_VERIFY_WITH_TIMEOUT(!api->recorderLink()->isRecorderRunning(), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(codes.size(), 1);
    QCOMPARE(files.size(), 1);
    QVERIFY(errors.isEmpty());
}

// A recorder that dies while recording (its disk full, killed) never names its file.
void FFmpegApiTest::recorderLeavingWithoutItsFileIsReported()
{
    IFFmpegApi* api = IFFmpegApi::instance();
    QVERIFY(api->init());
    standin::useStandIn(api->recorderLink(), "normal");
    QSignalSpy codes(api, &IFFmpegApi::recordMessage);
    QSignalSpy files(api, &IFFmpegApi::sgRecordVideo);
    QSignalSpy errors(api, &IFFmpegApi::sgRecordError);
    QTemporaryDir dir;
    api->startRecord(dir.path(), QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(codes.size(), 1, 10000);
    QCOMPARE(codes.at(0).at(0).toInt(), 2);
    QVERIFY(::kill(pid_t(api->recorderLink()->recorderProcessId()), SIGKILL) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("The recording could not be written completely."));
    QCOMPARE(codes.size(), 2);
    QCOMPARE(codes.at(1).at(0).toInt(), 4);
    QVERIFY(files.isEmpty());
}

void FFmpegApiTest::recorderNotNamingItsFileIsTold_data()
{
    QTest::addColumn<int>("wholeFragments");
    // %1: the recording's file.
    QTest::addColumn<QString>("message");
    QTest::newRow("pictures written")
        << 2 << QStringLiteral("The screen recorder did not finish the recording. What it recorded is kept in \"%1\".");
    QTest::newRow("no picture written") << 0 << QStringLiteral("The screen recorder did not finish the recording.");
}

// The recorder stops answering while it records; the user presses Stop.
void FFmpegApiTest::recorderNotNamingItsFileIsTold()
{
    QFETCH(int, wholeFragments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(standin::writeCutRecording(dir, wholeFragments));
    IFFmpegApi* api = IFFmpegApi::instance();
    QVERIFY(api->init());
    // It never answers the stop: nothing to wait for past the deadline, however short.
    standin::useStandIn(api->recorderLink(), "stophang", 10000, 30000, 1000);
    QSignalSpy codes(api, &IFFmpegApi::recordMessage);
    QSignalSpy files(api, &IFFmpegApi::sgRecordVideo);
    QSignalSpy errors(api, &IFFmpegApi::sgRecordError);
    api->startRecord(dir.path(), QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(codes.size(), 1, 10000);
    QCOMPARE(codes.at(0).at(0).toInt(), 2);
    api->stopRecord();
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
    QCOMPARE(errors.at(0).at(0).toString(), QString(message).replace("%1", api->recordPath()));
    QCOMPARE(QFile::exists(api->recordPath()), wholeFragments > 0);
    // Once: the recorder was ended (reaped) and its link released before the user was told, so
    // nothing more can come of it; what was queued meanwhile is handled.
    QVERIFY(!api->recorderLink()->isRecorderRunning());
    QVERIFY(!api->recorderLink()->isConnected());
    QCoreApplication::processEvents();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(codes.size(), 1);
    QVERIFY(files.isEmpty());
    QVERIFY(!api->recorderLink()->isRecorderRunning());
}

void FFmpegApiTest::quit_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("announced");
    QTest::newRow("reply 1 within the wait") << QByteArray("slowstop") << true;
    QTest::newRow("hung recorder") << QByteArray("hang") << false;
}

void FFmpegApiTest::quit()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, announced);
    IFFmpegApi* api = IFFmpegApi::instance();
    QVERIFY(api->init());
    QTemporaryDir dir;

    // A process of the same name that we did not start survives quit.
    QVERIFY(QFile::copy(STAND_IN_RECORDER, dir.filePath("DeskCapture")));
    QProcess stranger;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("STAND_IN_MODE", "silent");
    stranger.setProcessEnvironment(environment);
    stranger.start(dir.filePath("DeskCapture"), { dir.filePath("stranger.mp4") });
    QVERIFY(stranger.waitForStarted(10000));

    standin::useStandIn(api->recorderLink(), mode);
    api->recorderLink()->setRecorderProgram(dir.filePath("DeskCapture"));
    QSignalSpy codes(api, &IFFmpegApi::recordMessage);
    QSignalSpy files(api, &IFFmpegApi::sgRecordVideo);
    api->startRecord(dir.path(), QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(codes.size(), 1, 10000);
    api->quit();
    // What quit leaves owed is waited for when the link is released at exit.
    api->recorderLink()->waitUntilClosed();
    QCOMPARE(files.size(), announced ? 1 : 0);
    if (announced)
        QCOMPARE(files.at(0).at(0).toString(), api->recordPath());
    QVERIFY(!api->recorderLink()->isRecorderRunning());
    QCOMPARE(stranger.state(), QProcess::Running);
    stranger.kill();
    stranger.waitForFinished(5000);
}

void FFmpegApiTest::failedStartIsReported_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("replies");
    // %1: the recording's folder.
    QTest::addColumn<QString>("message");
    const QString folder = QStringLiteral("The recording could not start: the video folder \"%1\" cannot be written");
    QTest::newRow("recorder missing") << QByteArray() << QByteArray()
                                      << QStringLiteral("The screen recorder did not start.");
    QTest::newRow("folder, with the system's reason")
        << QByteArray("replies") << QByteArray("3;folder;Read-only file system")
        << folder + QStringLiteral(" (Read-only file system).");
    QTest::newRow("folder") << QByteArray("replies") << QByteArray("3;folder") << folder + QStringLiteral(".");
    QTest::newRow("screen") << QByteArray("replies") << QByteArray("3;screen")
                            << QStringLiteral("The recording could not start: the screen could not be captured.");
    QTest::newRow("output") << QByteArray("replies") << QByteArray("3;output")
                            << QStringLiteral("The recording could not start: the video file could not be set up.");
    QTest::newRow("no reason") << QByteArray("replies") << QByteArray("3")
                               << QStringLiteral("The recording could not start.");
    QTest::newRow("a reason not known here")
        << QByteArray("replies") << QByteArray("3;cosmic rays") << QStringLiteral("The recording could not start.");
    QTest::newRow("links, then never answers")
        << QByteArray("stopped") << QByteArray() << QStringLiteral("The screen recorder did not answer.");
}

void FFmpegApiTest::failedStartIsReported()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, replies);
    QFETCH(QString, message);
    IFFmpegApi* api = IFFmpegApi::instance();
    QVERIFY(api->init());
    if (mode.isEmpty()) {
        api->recorderLink()->setRecorderProgram("/nonexistent/DeskCapture");
    } else {
        // A recorder that answers is never cut short, however busy the machine.
        standin::useStandIn(api->recorderLink(), mode, 10000, mode == "stopped" ? 1000 : 30000);
        qputenv("STAND_IN_REPLIES", replies);
    }
    QSignalSpy codes(api, &IFFmpegApi::recordMessage);
    QSignalSpy errors(api, &IFFmpegApi::sgRecordError);
    QTemporaryDir dir;
    api->startRecord(dir.path(), QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
    QCOMPARE(errors.at(0).at(0).toString(), QString(message).replace("%1", dir.path()));
    // Once: the recorder going adds nothing for the user. A recorder that said why leaves by itself
    // (the stand-in is ended here); one that did not start was ended before the user was told.
    const qint64 pid = api->recorderLink()->recorderProcessId();
    if (pid > 0)
        QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!api->recorderLink()->isRecorderRunning() && !api->recorderLink()->isConnected(), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(codes.at(0).at(0).toInt(), 3);
    // Its link's drop after saying why: 4, which shows nothing.
    QCOMPARE(codes.size(), pid > 0 ? 2 : 1);
}

void FFmpegApiTest::startIntoAnUnwritableFolderShowsNothing_data()
{
    QTest::addColumn<QString>("folder");
    // Not even root can make a file in either: a folder of the kernel's, and a path under a file.
    QTest::newRow("kernel folder") << QStringLiteral("/sys/kernel");
    QTest::newRow("under a file") << QStringLiteral("file");
}

// The start the recorder program runs. It has none of the application's windows, so it only says
// why, for the application to tell; a window here (this test has no QApplication) would abort.
void FFmpegApiTest::startIntoAnUnwritableFolderShowsNothing()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    {
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QString unwritable = QDir(dir.path()).filePath(folder);
    QFile probe(unwritable + "/probe.mp4");
    QVERIFY(!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    IFFmpegApi* api = IFFmpegApi::instance();
    QVERIFY(!api->startRecordTo(unwritable + "/take.mp4", QRect(0, 0, 64, 48)));
    // The system's reason, as anyone making a file there is given it.
    QCOMPARE(api->startFailure().kind(), RecordStartFailure::Folder);
    QCOMPARE(api->startFailure().detail(), probe.errorString());
    QCOMPARE(api->startFailure().reply(), "3;folder;" + probe.errorString().toUtf8());
    QVERIFY(!api->isRecording());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "file" });
}

void FFmpegApiTest::cleanupTestCase()
{
    IInstanceTeardown::releaseAll();
}

QTEST_GUILESS_MAIN(FFmpegApiTest)
#include "tst_ffmpegapi.moc"
