#include "MediaProbe.h"
#include "StandInRecorder.h"
#include "capture/ITcpServer.h"
#include "capture/LinkFrameParser.h"
#include "capture/LinkMoment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <unistd.h>

class TcpServerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stopFrameBytes();
    void framesSurviveEverySplit();
    void damagedFramesAreSkipped_data();
    void damagedFramesAreSkipped();
    void launchPassesAreaAndLinkOnlyInEnvironment();
    void commandsAndRepliesSplitByteByByte();
    void replies_data();
    void replies();
    void startFailures_data();
    void startFailures();
    void linkedRecorderIsGivenTheTimeItsStartTakes();
    void strangersNeverTakeTheRecorder();
    void silentConnectionIsClosed();
    void stoppedRecorderIsHeardOut_data();
    void stoppedRecorderIsHeardOut();
    void nextStartWaitsForTheLastFile_data();
    void nextStartWaitsForTheLastFile();
    void hungRecorderIsEndedByForce();
    void commandsGoWithTheirMoments();
    void closeGivesAFinishingRecorderItsTime_data();
    void closeGivesAFinishingRecorderItsTime();
    void killedRecorderIsReapedWithoutWaiting();
    void programHeldPastTheBound_data();
    void programHeldPastTheBound();
};

namespace {

QByteArray frame(const QByteArray& payload)
{
    return LinkFrameParser::pack(payload);
}

QList<QByteArray> feedAll(const QList<QByteArray>& chunks)
{
    LinkFrameParser parser;
    QList<QByteArray> payloads;
    for (const QByteArray& chunk : chunks)
        payloads += parser.feed(chunk);
    return payloads;
}

// The recorder's outcomes in the order they came: the replies as "code:info", a start that failed
// as "not started", and a recorder ended at its file's deadline as "not finished:<kept file>".
class LinkEvents : public QObject
{
public:
    explicit LinkEvents(ITcpServer* link)
    {
        connect(link, &ITcpServer::recordMessage, this,
            [this](int code, const QString& info) { events << QString::number(code) + ":" + info; });
        connect(link, &ITcpServer::recorderNotStarted, this, [this] { events << QStringLiteral("not started"); });
        connect(link, &ITcpServer::recorderNotFinished, this,
            [this](const QString& kept) { events << "not finished:" + kept; });
        connect(link, &ITcpServer::recordingEmpty, this, [this](const QString& file) { events << "empty:" + file; });
    }
    QStringList events;
};

} // namespace

void TcpServerTest::stopFrameBytes()
{
    ITcpServer link;
    QCOMPARE(link.packMessage("1"),
        QByteArray("TSMT8\0\0\0"
                   "1END",
            12));
    QCOMPARE(frame(QByteArray(9992, 'x')).size(), 9992 + 11);
    QVERIFY(frame(QByteArray(9993, 'x')).isEmpty());
}

void TcpServerTest::framesSurviveEverySplit()
{
    const QString path = QStringLiteral("/tmp/a b/录屏 é.mp4");
    const QByteArray stream = frame("0;token") + frame("1;" + path.toUtf8()) + frame("2") + frame(QByteArray(120, 'p'));
    const QList<QByteArray> expected { "0;token", "1;" + path.toUtf8(), "2", QByteArray(120, 'p') };
    QCOMPARE(feedAll({ stream }), expected);
    for (int cut = 1; cut < stream.size(); ++cut)
        QCOMPARE(feedAll({ stream.left(cut), stream.mid(cut) }), expected);
    QList<QByteArray> bytes;
    for (char byte : stream)
        bytes << QByteArray(1, byte);
    QCOMPARE(feedAll(bytes), expected);
}

void TcpServerTest::damagedFramesAreSkipped_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("expected");
    const QByteArray good = frame("2");
    QTest::newRow("junk before") << QByteArray("xyzTSM") + good << QList<QByteArray> { "2" };
    QTest::newRow("wrong trailer") << QByteArray("TSMT8\0\0\0"
                                                 "1ENX",
                                          12)
            + good << QList<QByteArray> { "2" };
    QTest::newRow("length not a number") << QByteArray("TSMTab\0\0"
                                                       "1END",
                                                12)
            + good << QList<QByteArray> { "2" };
    QTest::newRow("length too short") << QByteArray("TSMT3\0\0\0"
                                                    "END",
                                             11)
            + good << QList<QByteArray> { "2" };
    QTest::newRow("head inside a payload") << frame("TSMT") + good << QList<QByteArray> { "TSMT", "2" };
    QTest::newRow("empty payload") << frame("") + good << QList<QByteArray> { "", "2" };
}

void TcpServerTest::damagedFramesAreSkipped()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(feedAll({ stream }), expected);
    for (int cut = 1; cut < stream.size(); ++cut)
        QCOMPARE(feedAll({ stream.left(cut), stream.mid(cut) }), expected);
}

void TcpServerTest::launchPassesAreaAndLinkOnlyInEnvironment()
{
    QTemporaryDir dir;
    ITcpServer link;
    QVERIFY(link.isListening());
    QCOMPARE(link.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(link.serverPort() != 308);
    standin::useStandIn(&link, "normal");
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    const QString first = dir.filePath("first.mp4");
    link.startRecorder(first, QRect(QPoint(10, 20), QPoint(809, 619)));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), (QStringList { "0:", "2:" }), 10000);
    QVERIFY(link.isConnected());
    const QStringList args = standin::lines(first, "args");
    QCOMPARE(args.mid(0, 6), (QStringList { first, "10", "20", "800", "600", "1" }));
    QCOMPARE(args.value(6), "port=" + QString::number(link.serverPort()));
    QVERIFY(QRegularExpression("^token=[0-9a-f]{32}$").match(args.value(7)).hasMatch());

    const QString second = dir.filePath("second.mp4");
    link.startRecorder(second, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(standin::lines(second, "args").size(), 8, 10000);
    const QStringList args2 = standin::lines(second, "args");
    QCOMPARE(args2.at(5), QStringLiteral("0"));
    // Every launch has a fresh token.
    QVERIFY(args2.at(7) != args.at(7));
    QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), 10000);
    link.closeRecorder(3000);
}

void TcpServerTest::commandsAndRepliesSplitByteByByte()
{
    QTemporaryDir dir;
    ITcpServer link;
    standin::useStandIn(&link, "split", 30000);
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    // Before the recorder connects, commands go nowhere.
    link.sendPause(true);
    link.sendStop();
    const QString file = dir.filePath("录 屏.mp4");
    link.startRecorder(file, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), (QStringList { "0:", "2:" }), 30000);
    link.sendPause(true);
    link.sendPause(false);
    link.sendStop();
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).value(2), "1:" + file, 30000);
    QCOMPARE(standin::lines(file, "log"), (QStringList { "2", "3", "1" }));
    // Each command came with its moment.
    QCOMPARE(standin::lines(file, "moments").size(), 3);
    // The file was its last word: its link is released with it, and once it is gone nothing more
    // is said, nor sent.
    QVERIFY(!link.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning(), 30000);
    QCoreApplication::processEvents();
    QCOMPARE(standin::messages(replies).size(), 3);
    QVERIFY(!link.sendMessage("2"));
}

void TcpServerTest::replies_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("started, info ignored") << QByteArray("2;x") << QStringList { "0:", "2:" };
    QTest::newRow("failed to start") << QByteArray("3") << QStringList { "0:", "3:" };
    QTest::newRow("failed to start, saying why")
        << QByteArray("3;folder;Read-only file system") << QStringList { "0:", "3:folder;Read-only file system" };
    // Named unasked, while recording: that recording has ended (4), then its file is told; a file
    // that is not there is told as a failure. %1: a folder of the test's, holding a video "v.mp4".
    QTest::newRow("finished without path") << QByteArray("2|1") << QStringList { "0:", "2:", "4:", "not finished:" };
    QTest::newRow("finished, the file not there")
        << QByteArray("2|1;%1/gone.mp4") << QStringList { "0:", "2:", "4:", "not finished:" };
    QTest::newRow("unknown codes ignored") << QByteArray("7;a|4|2") << QStringList { "0:", "2:" };
    QTest::newRow("code not a number") << QByteArray("2|x;y") << QStringList { "0:", "2:", "0:" };
    QTest::newRow("text after a NUL ignored")
        << QByteArray("2|1;%1/v.mp4\0/b", 15) << QStringList { "0:", "2:", "4:", "1:%1/v.mp4" };
}

void TcpServerTest::replies()
{
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    {
        const QByteArray video = standin::cutRecording(2);
        QFile file(dir.filePath("v.mp4"));
        QVERIFY(!video.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(video) == video.size());
    }
    sent.replace("%1", QFile::encodeName(dir.path()));
    expected.replaceInStrings("%1", dir.path());
    ITcpServer link;
    standin::useStandIn(&link, "replies");
    qputenv("STAND_IN_REPLIES", sent);
    LinkEvents seen(&link);
    link.startRecorder(dir.filePath("r.mp4"), QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(seen.events, expected, 10000);
    link.closeRecorder();
}

void TcpServerTest::startFailures_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("program");
    // It linked, then never said how its start went.
    QTest::addColumn<bool>("silent");
    QTest::newRow("program missing") << QByteArray("normal") << QStringLiteral("/nonexistent/DeskCapture") << false;
    QTest::newRow("exits at once") << QByteArray("exit") << QString() << false;
    QTest::newRow("never connects") << QByteArray("silent") << QString() << false;
    QTest::newRow("wrong token") << QByteArray("wrongtoken") << QString() << false;
    QTest::newRow("token too late") << QByteArray("late") << QString() << false;
    QTest::newRow("leaves after the token") << QByteArray("tokenexit") << QString() << false;
    QTest::newRow("stopped after the token, its file made") << QByteArray("stopped") << QString() << true;
}

void TcpServerTest::startFailures()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, program);
    QFETCH(bool, silent);
    QTemporaryDir dir;
    ITcpServer link;
    standin::useStandIn(&link, mode, 1000, 1000);
    if (!program.isEmpty())
        link.setRecorderProgram(program);
    QSignalSpy failed(&link, &ITcpServer::recorderNotStarted);
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    const QString file = dir.filePath("f.mp4");
    link.startRecorder(file, QRect(0, 0, 64, 48));
    const qint64 pid = link.recorderProcessId();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(failed.at(0).at(0).toBool(), silent);
    QVERIFY(!link.isRecorderRunning());
    QVERIFY(!link.isConnected());
    // Ended by its process id, also when stopped; nothing of a recording is left.
    if (pid > 0)
        QVERIFY(::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
    QVERIFY(!QFile::exists(file));
    // Its link and process were ended before the failure was told: only what is queued can come.
    QCoreApplication::processEvents();
    QCOMPARE(failed.size(), 1);
    for (const QString& message : standin::messages(replies))
        QVERIFY2(!message.startsWith("2") && !message.startsWith("4"), qPrintable(message));

    // The next recording works.
    replies.clear();
    standin::useStandIn(&link, "normal");
    const QString next = dir.filePath("next.mp4");
    link.startRecorder(next, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), (QStringList { "0:", "2:" }), 10000);
    link.sendStop();
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).value(2), "1:" + next, 10000);
    QCOMPARE(failed.size(), 1);
}

// Opening the screen and the sound takes the recorder seconds, on a busy machine more than the
// launch may take to show the token.
void TcpServerTest::linkedRecorderIsGivenTheTimeItsStartTakes()
{
    QTemporaryDir dir;
    ITcpServer link;
    const int tokenDeadlineMs = 10000;
    standin::useStandIn(&link, "held", tokenDeadlineMs);
    QSignalSpy failed(&link, &ITcpServer::recorderNotStarted);
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    const QString file = dir.filePath("held.mp4");
    link.startRecorder(file, QRect(0, 0, 64, 48));
    // The start is held until the link has handled its token deadline: a timer of this thread due
    // after it (the link's coarse one is at most 5 % late) fires after it, however busy the machine.
    QTimer pastDeadline;
    pastDeadline.setTimerType(Qt::PreciseTimer);
    pastDeadline.setSingleShot(true);
    QSignalSpy passed(&pastDeadline, &QTimer::timeout);
    pastDeadline.start(tokenDeadlineMs + tokenDeadlineMs / 10);
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), QStringList { "0:" }, tokenDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(passed.size(), 1, 3 * tokenDeadlineMs);
    QCOMPARE(failed.size(), 0);
    QVERIFY(link.isRecorderRunning());
    QVERIFY(QFile(file + ".go").open(QIODevice::WriteOnly));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), (QStringList { "0:", "2:" }), 10000);
    link.sendStop();
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).value(2), "1:" + file, 10000);
    QCOMPARE(failed.size(), 0);
}

void TcpServerTest::strangersNeverTakeTheRecorder()
{
    QTemporaryDir dir;
    ITcpServer link;
    standin::useStandIn(&link, "normal");
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    const QString file = dir.filePath("s.mp4");

    // A stranger before the recorder, without the token, is not the recorder.
    QTcpSocket early;
    early.connectToHost(QHostAddress::LocalHost, link.serverPort());
    QVERIFY(early.waitForConnected(5000));
    early.write(frame("0;guess") + frame("1;/evil"));
    link.startRecorder(file, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), (QStringList { "0:", "2:" }), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(early.state(), QAbstractSocket::UnconnectedState, 10000);

    // After it, even with the spent token, a stranger neither displaces it nor is heard.
    const QString token = standin::lines(file, "args").value(7).mid(6);
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, link.serverPort());
    QVERIFY(late.waitForConnected(5000));
    late.write(frame("0;" + token.toLatin1()) + frame("1;/evil") + frame("3"));
    QTRY_COMPARE_WITH_TIMEOUT(late.state(), QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(late.readAll(), QByteArray());
    QCOMPARE(standin::messages(replies), (QStringList { "0:", "2:" }));
    QVERIFY(link.isConnected());
    link.sendStop();
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).value(2), "1:" + file, 10000);
}

void TcpServerTest::silentConnectionIsClosed()
{
    ITcpServer link;
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, link.serverPort());
    QVERIFY(silent.waitForConnected(5000));
    QElapsedTimer timer;
    timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 15000);
    QVERIFY(timer.elapsed() >= 4000);
}

namespace {

bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A SIGKILL sent to the process waits to take effect (it is held in the kernel).
bool killPending(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const quint64 kill = quint64(1) << (SIGKILL - 1);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) {
            bool ok = false;
            if (line.mid(7).trimmed().toULongLong(&ok, 16) & kill)
                return ok;
        }
    }
    return false;
}

} // namespace

void TcpServerTest::stoppedRecorderIsHeardOut_data()
{
    QTest::addColumn<QByteArray>("mode");
    // What the hanging stand-in wrote of its file; how long the answering one takes to name it.
    QTest::addColumn<int>("wholeFragments");
    QTest::addColumn<int>("stopDelayMs");
    QTest::addColumn<int>("fileTimeoutMs");
    // "named", "kept" or "removed"; "empty": named, without a picture, removed; "too late": named
    // after the deadline, which ended it (nothing kept).
    QTest::addColumn<QString>("outcome");
    // It never answers: there is nothing to wait for past the deadline, however short.
    QTest::newRow("never names its file, pictures written") << QByteArray("stophang") << 2 << 0 << 1000 << "kept";
    QTest::newRow("never names its file, no picture written") << QByteArray("stophang") << 0 << 0 << 1000 << "removed";
    QTest::newRow("names its file late, inside the deadline")
        << QByteArray("slowstop") << 0 << 2000 << 30000 << "named";
    // Stopped as it started: the file it names shows no picture.
    QTest::newRow("names a file without a picture") << QByteArray("written") << 0 << 0 << 30000 << "empty";
    QTest::newRow("names a file with pictures") << QByteArray("written") << 2 << 0 << 30000 << "named";
    // Its reply comes after the deadline, from a process of its that outlives its end.
    QTest::newRow("names its file after the deadline") << QByteArray("latestop") << 0 << 3000 << 1000 << "too late";
}

// A recorder told to stop has a bounded time to name its file; at the bound it is ended, and what
// it wrote is kept when a player can show it.
void TcpServerTest::stoppedRecorderIsHeardOut()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, wholeFragments);
    QFETCH(int, stopDelayMs);
    QFETCH(int, fileTimeoutMs);
    QFETCH(QString, outcome);
    QTemporaryDir dir;
    if (mode == "stophang" || mode == "written")
        QVERIFY(standin::writeCutRecording(dir, wholeFragments));
    qputenv("STAND_IN_STOP_DELAY_MS", QByteArray::number(stopDelayMs));
    ITcpServer link;
    standin::useStandIn(&link, mode, 10000, 30000, fileTimeoutMs);
    LinkEvents seen(&link);
    const QString file = dir.filePath("f.mp4");
    link.startRecorder(file, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(seen.events, (QStringList { "0:", "2:" }), 10000);
    const qint64 pid = link.recorderProcessId();
    QVERIFY(pid > 0);
    link.sendStop();
    QString last = "not finished:" + (outcome == "kept" ? file : QString());
    if (outcome == "named")
        last = "1:" + file;
    else if (outcome == "empty")
        last = "empty:" + file;
    QTRY_COMPARE_WITH_TIMEOUT(seen.events.value(2), last, fileTimeoutMs + 10000);
    // Its reply had not been made when the deadline ended it.
    if (outcome == "too late")
        QVERIFY(standin::lines(file, "late").isEmpty());
    if (outcome == "named" || outcome == "empty") {
        QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning(), 10000);
        QCOMPARE(QFile::exists(file), outcome == "named");
    } else {
        // Ended by its process id, stopped as it is, and gone before the user is told.
        QVERIFY(processGone(pid));
        QVERIFY(!link.isRecorderRunning());
        QVERIFY(!link.isConnected());
        QCOMPARE(QFile::exists(file), outcome == "kept");
    }
    if (outcome == "kept") {
        const media::FileInfo info = media::probe(file);
        QVERIFY(info.stream("video") && info.stream("video")->frames >= 10);
    }
    // The late reply has been made, after the deadline: on a link no longer heard.
    if (outcome == "too late")
        QTRY_VERIFY_WITH_TIMEOUT(!standin::lines(file, "late").isEmpty(), stopDelayMs + 10000);
    // Nothing more comes of it: its link was released with its last word (its file, or before it was
    // ended), and once its process is gone only what was queued can come.
    QVERIFY(!link.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(!link.isRecorderRunning() && processGone(pid), 10000);
    QCoreApplication::processEvents();
    QCOMPARE(seen.events, (QStringList { "0:", "2:", last }));

    // The next recording starts at once and works.
    seen.events.clear();
    standin::useStandIn(&link, "normal");
    const QString next = dir.filePath("next.mp4");
    link.startRecorder(next, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(seen.events, (QStringList { "0:", "2:" }), 10000);
    link.sendStop();
    QTRY_COMPARE_WITH_TIMEOUT(seen.events.value(2), "1:" + next, 10000);
}

void TcpServerTest::nextStartWaitsForTheLastFile_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("stopDelayMs");
    QTest::addColumn<int>("fileTimeoutMs");
    QTest::addColumn<bool>("named");
    // Longer than the 3 s a next start used to give the last recorder.
    QTest::newRow("names its file 5 s after the stop") << QByteArray("slowstop") << 5000 << 30000 << true;
    QTest::newRow("never names its file") << QByteArray("stophang") << 0 << 1000 << false;
}

// The user stops a recording and starts the next at once: the last recording's outcome comes
// first, whole, and only then does the next recorder start.
void TcpServerTest::nextStartWaitsForTheLastFile()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, stopDelayMs);
    QFETCH(int, fileTimeoutMs);
    QFETCH(bool, named);
    QTemporaryDir dir;
    if (mode == "stophang")
        QVERIFY(standin::writeCutRecording(dir, 2));
    qputenv("STAND_IN_STOP_DELAY_MS", QByteArray::number(stopDelayMs));
    ITcpServer link;
    standin::useStandIn(&link, mode, 10000, 30000, fileTimeoutMs);
    LinkEvents seen(&link);
    const QString first = dir.filePath("1.mp4");
    link.startRecorder(first, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(seen.events, (QStringList { "0:", "2:" }), 10000);
    const qint64 firstPid = link.recorderProcessId();
    link.sendStop();
    standin::useStandIn(&link, "normal");
    const QString second = dir.filePath("2.mp4");
    link.startRecorder(second, QRect(0, 0, 64, 48));
    // The start returns at once, the window going on meanwhile; the last recorder is still at work.
    QCOMPARE(seen.events, (QStringList { "0:", "2:" }));
    QVERIFY(link.isRecorderRunning());
    QCOMPARE(link.recorderProcessId(), firstPid);
    const QString outcome = named ? "1:" + first : "not finished:" + first;
    QTRY_COMPARE_WITH_TIMEOUT(
        seen.events, (QStringList { "0:", "2:", outcome, "0:", "2:" }), stopDelayMs + fileTimeoutMs + 10000);
    QVERIFY(processGone(firstPid));
    // What the ended one wrote holds pictures.
    if (!named)
        QVERIFY(QFile::exists(first));
    QCOMPARE(standin::lines(second, "args").value(0), second);
    link.sendStop();
    QTRY_COMPARE_WITH_TIMEOUT(seen.events.value(5), "1:" + second, 10000);
}

void TcpServerTest::hungRecorderIsEndedByForce()
{
    QTemporaryDir dir;
    ITcpServer link;
    standin::useStandIn(&link, "hang");
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    QSignalSpy failed(&link, &ITcpServer::recorderNotStarted);
    link.startRecorder(dir.filePath("h.mp4"), QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), (QStringList { "0:", "2:" }), 10000);
    // Ignores stop and SIGTERM: ended by force once the close's wait has passed.
    link.closeRecorder(500);
    link.waitUntilClosed();
    QVERIFY(!link.isRecorderRunning());
    QVERIFY(!link.isConnected());
    QCOMPARE(failed.size(), 0);
}

// Each command goes with the moment it was given on the monotonic clock the recorder shares, in a
// frame of its own before it, and leaves this program as it is given, not on a later pass of its
// event loop: the recorder has them while this program handles nothing.
void TcpServerTest::commandsGoWithTheirMoments()
{
    QTemporaryDir dir;
    ITcpServer link;
    standin::useStandIn(&link, "normal");
    QSignalSpy replies(&link, &ITcpServer::recordMessage);
    const QString file = dir.filePath("m.mp4");
    link.startRecorder(file, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies), (QStringList { "0:", "2:" }), 10000);
    QList<qint64> before, after;
    const auto give = [&](const std::function<void()>& command) {
        before << linkmoment::now();
        command();
        after << linkmoment::now();
    };
    give([&] { link.sendPause(true); });
    give([&] { link.sendPause(false); });
    give([&] { link.sendStop(); });
    const QDeadlineTimer deadline(10000);
    while (standin::lines(file, "log").size() < 3 && !deadline.hasExpired())
        QThread::msleep(10);
    QCOMPARE(standin::lines(file, "log"), (QStringList { "2", "3", "1" }));
    QTRY_COMPARE_WITH_TIMEOUT(standin::messages(replies).value(2), "1:" + file, 10000);
    const QStringList moments = standin::lines(file, "moments");
    QCOMPARE(moments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const qint64 moment = moments.at(i).toLongLong();
        QVERIFY2(moment >= before.at(i) && moment <= after.at(i), qPrintable(moments.join(' ')));
    }
}

namespace {

// A process frozen by the kernel (the cgroup v1 freezer), as one stuck on a stalled disk is: a
// SIGKILL sent to it takes effect only once it is thawed. Needs root and the freezer.
class FrozenProcess
{
public:
    explicit FrozenProcess(qint64 pid)
        : group(QStringLiteral("/sys/fs/cgroup/freezer/lumidra-test-%1").arg(QCoreApplication::applicationPid()))
    {
        if (!QDir().mkpath(group) || !write("cgroup.procs", QByteArray::number(pid))
            || !write("freezer.state", "FROZEN"))
            return;
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QFile state(group + "/freezer.state");
            if (state.open(QIODevice::ReadOnly) && state.readAll().trimmed() == "FROZEN") {
                frozen = true;
                return;
            }
            QThread::msleep(10);
        }
    }
    static bool possible() { return QFileInfo(QStringLiteral("/sys/fs/cgroup/freezer")).isDir() && ::geteuid() == 0; }
    ~FrozenProcess()
    {
        thaw();
        QDir().rmdir(group);
    }
    void thaw() { write("freezer.state", "THAWED"); }

    bool frozen = false;

private:
    bool write(const char* name, const QByteArray& value)
    {
        QFile file(group + "/" + name);
        return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
    }

    const QString group;
};

} // namespace

void TcpServerTest::closeGivesAFinishingRecorderItsTime_data()
{
    QTest::addColumn<QByteArray>("mode");
    // How long the finishing stand-in takes from the stop to name its file.
    QTest::addColumn<int>("stopDelayMs");
    QTest::addColumn<int>("fileTimeoutMs");
    // "named" (whole), or "kept" (what it wrote before it was ended).
    QTest::addColumn<QString>("outcome");
    // The bounds from the stop within which the close, and the link's release at the exit, end:
    // past the close's wait (3 s) for one let finish, by the file deadline for any.
    QTest::addColumn<int>("notBeforeMs");
    QTest::addColumn<int>("notAfterMs");
    // Frozen by the kernel from its start reply on: killed, it does not go.
    QTest::addColumn<bool>("stuck");
    // The close's wait is 3 s; a recorder ended then is given 1 s to go.
    QTest::newRow("still finishing past the close's wait")
        << QByteArray("slowfinish") << 5000 << 30000 << "named" << 4000 << 30000 << false;
    QTest::newRow("stopped answering") << QByteArray("stophang") << 0 << 30000 << "kept" << 3000 << 5000 << false;
    // The exit does not wait for it.
    QTest::newRow("stopped answering, stuck in the kernel")
        << QByteArray("stophang") << 0 << 30000 << "kept" << 3000 << 5000 << true;
    QTest::newRow("says it is finishing past its file deadline")
        << QByteArray("slowfinish") << 30000 << 8000 << "kept" << 8000 << 30000 << false;
}

// The program closes while the recorder finishes its file. One that still answers is given the time
// it would have had, up to its file deadline from the stop; one that does not is ended at the close's
// wait.
void TcpServerTest::closeGivesAFinishingRecorderItsTime()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, stopDelayMs);
    QFETCH(int, fileTimeoutMs);
    QFETCH(QString, outcome);
    QFETCH(int, notBeforeMs);
    QFETCH(int, notAfterMs);
    QFETCH(bool, stuck);
    if (stuck && !FrozenProcess::possible())
        QSKIP("needs root and the cgroup v1 freezer to hold a process in the kernel");
    QTemporaryDir dir;
    QVERIFY(standin::writeCutRecording(dir, 2));
    const QByteArray whole = [&] {
        QFile written(qEnvironmentVariable("STAND_IN_WRITTEN"));
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    }();
    qputenv("STAND_IN_STOP_DELAY_MS", QByteArray::number(stopDelayMs));
    auto link = std::make_unique<ITcpServer>();
    standin::useStandIn(link.get(), mode, 10000, 30000, fileTimeoutMs);
    LinkEvents seen(link.get());
    const QString file = dir.filePath("f.mp4");
    link->startRecorder(file, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(seen.events, (QStringList { "0:", "2:" }), 10000);
    std::unique_ptr<FrozenProcess> frozen;
    if (stuck) {
        frozen = std::make_unique<FrozenProcess>(link->recorderProcessId());
        QVERIFY(frozen->frozen);
    }
    QElapsedTimer sinceStop;
    sinceStop.start();
    link->closeRecorder(3000);
    link->waitUntilClosed();
    const qint64 closedMs = sinceStop.elapsed();
    QVERIFY(!link->isRecorderRunning());
    link.reset();
    const qint64 exitMs = sinceStop.elapsed();
    const QString times = QStringLiteral("closed %1 ms, released %2 ms after the stop").arg(closedMs).arg(exitMs);
    QVERIFY2(closedMs >= notBeforeMs && exitMs < notAfterMs, qPrintable(times));
    QCOMPARE(seen.events.value(2), outcome == "named" ? "1:" + file : "not finished:" + file);
    QCOMPARE(seen.events.size(), 3);
    if (outcome == "named") {
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.size(), qint64(whole.size()));
        const media::FileInfo info = media::probe(file);
        QVERIFY(info.stream("video") && info.stream("video")->frames >= 20);
    } else {
        QVERIFY(QFile::exists(file));
    }
}

// A recorder ended at its deadline that the system does not let go at once (stuck in the kernel): the
// window is not held while it goes, and the user is told once it has gone.
void TcpServerTest::killedRecorderIsReapedWithoutWaiting()
{
    if (!FrozenProcess::possible())
        QSKIP("needs root and the cgroup v1 freezer to hold a process in the kernel");
    QTemporaryDir dir;
    QVERIFY(standin::writeCutRecording(dir, 2));
    ITcpServer link;
    standin::useStandIn(&link, "stophang", 10000, 30000, 1000);
    LinkEvents seen(&link);
    const QString file = dir.filePath("f.mp4");
    link.startRecorder(file, QRect(0, 0, 64, 48));
    QTRY_COMPARE_WITH_TIMEOUT(seen.events, (QStringList { "0:", "2:" }), 10000);
    const qint64 pid = link.recorderProcessId();
    FrozenProcess frozen(pid);
    QVERIFY(frozen.frozen);
    // How long the window's thread is away at a time, from the stop until the user is told.
    QElapsedTimer sinceTick;
    qint64 longestAway = 0;
    int tickCount = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestAway = qMax(longestAway, sinceTick.restart());
        ++tickCount;
    });
    sinceTick.start();
    ticks.start(20);
    link.sendStop();
    // Past its deadline it is killed, and stays: not told while it may still write its file. The
    // window's thread has gone on since: ticks came after the kill.
    QTRY_VERIFY_WITH_TIMEOUT(killPending(pid), 10000);
    const int ticksAtKill = tickCount;
    QTRY_VERIFY_WITH_TIMEOUT(tickCount >= ticksAtKill + 2, 10000);
    QCOMPARE(seen.events, (QStringList { "0:", "2:" }));
    QVERIFY(!processGone(pid));
    QVERIFY2(longestAway < 1000, qPrintable(QString::number(longestAway)));
    qInfo() << "longest away before the thaw:" << longestAway << "ms";
    frozen.thaw();
    QTRY_COMPARE_WITH_TIMEOUT(seen.events.value(2), "not finished:" + file, 10000);
    QVERIFY(processGone(pid));
    QVERIFY2(longestAway < 1000, qPrintable(QString::number(longestAway)));
}

namespace {

// The bytes that have come to the link's end of its connections on `port`, accepted or not, and wait
// unread in the kernel.
int unreadAtLink(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    int unread = 0;
    const QList<QByteArray> rows = table.readAll().split('\n');
    for (int i = 1; i < rows.size(); ++i) {
        // "sl local_address rem_address st tx_queue:rx_queue ...", in hexadecimal; 0A: listening.
        const QList<QByteArray> fields = rows.at(i).simplified().split(' ');
        if (fields.size() < 5 || fields.at(3) == "0A")
            continue;
        const QByteArray local = fields.at(1);
        if (local.mid(local.indexOf(':') + 1).toUInt(nullptr, 16) != port)
            continue;
        const QByteArray queues = fields.at(4);
        unread += queues.mid(queues.indexOf(':') + 1).toInt(nullptr, 16);
    }
    return unread;
}

} // namespace

void TcpServerTest::programHeldPastTheBound_data()
{
    // Where the recorder is when the program's thread stops running.
    QTest::addColumn<QString>("held");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("stopDelayMs");
    QTest::addColumn<int>("fileTimeoutMs");
    // The replies that come while the thread is held (%1: the file, %2: the token).
    QTest::addColumn<QStringList>("waiting");
    // What the user is told once it runs again; a recording that goes on is then stopped.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("launching") << "launching" << QByteArray("normal") << 0 << 1000 << QStringList { "0;%2", "2" }
                               << QStringList { "0:", "2:" };
    QTest::newRow("awaiting its start reply")
        << "awaiting start" << QByteArray("held") << 0 << 1000 << QStringList { "2" } << QStringList { "0:", "2:" };
    QTest::newRow("recording") << "recording" << QByteArray("normal") << 0 << 1000 << QStringList()
                               << QStringList { "0:", "2:" };
    QTest::newRow("finishing") << "finishing" << QByteArray("normal") << 0 << 1000 << QStringList { "1;%1" }
                               << QStringList { "0:", "2:", "1:%1" };
    QTest::newRow("finishing at the close, names its file")
        << "finishing at close" << QByteArray("normal") << 0 << 1000 << QStringList { "1;%1" }
        << QStringList { "0:", "2:", "1:%1" };
    QTest::newRow("finishing at the close, says so, then names its file")
        << "finishing at close" << QByteArray("slowfinish") << 600 << 1000 << QStringList { "5", "5", "5", "1;%1" }
        << QStringList { "0:", "2:", "1:%1" };
    // Held after the stop, past the close's wait, then closed: what it said meanwhile counts.
    QTest::newRow("finishing, held, then the close")
        << "finishing, then close" << QByteArray("slowfinish") << 2400 << 5000 << QStringList { "5" }
        << QStringList { "0:", "2:", "1:%1" };
    // Past the close's wait, within the file deadline: it is given the rest of it.
    QTest::newRow("finishing at the close, still saying so")
        << "finishing at close" << QByteArray("slowfinish") << 2400 << 5000 << QStringList { "5" }
        << QStringList { "0:", "2:", "1:%1" };
}

// The program's thread does not run for longer than a bound (a busy program) while the recorder goes
// on and its replies wait in the kernel: when it runs again, the bound and the replies are due
// together. A reply that came in time counts.
void TcpServerTest::programHeldPastTheBound()
{
    QFETCH(QString, held);
    QFETCH(QByteArray, mode);
    QFETCH(int, stopDelayMs);
    QFETCH(int, fileTimeoutMs);
    QFETCH(QStringList, waiting);
    QFETCH(QStringList, expected);
    const int boundMs = 1000;
    const int closeWaitMs = 100;
    const int holdMs = 1500;
    QTemporaryDir dir;
    if (mode == "slowfinish")
        QVERIFY(standin::writeCutRecording(dir, 2));
    qputenv("STAND_IN_STOP_DELAY_MS", QByteArray::number(stopDelayMs));
    ITcpServer link;
    standin::useStandIn(&link, mode, boundMs, boundMs, fileTimeoutMs);
    LinkEvents seen(&link);
    const QString file = dir.filePath("f.mp4");
    expected.replaceInStrings("%1", file);
    link.startRecorder(file, QRect(0, 0, 64, 48));
    if (held == "awaiting start") {
        QTRY_COMPARE_WITH_TIMEOUT(seen.events, QStringList { "0:" }, 10000);
        QVERIFY(QFile(file + ".go").open(QIODevice::WriteOnly));
    } else if (held != "launching") {
        QTRY_COMPARE_WITH_TIMEOUT(seen.events, (QStringList { "0:", "2:" }), 10000);
    }
    if (held == "finishing" || held == "finishing, then close")
        link.sendStop();
    else if (held == "finishing at close")
        link.closeRecorder(closeWaitMs);

    // Held past the bound, and until the replies wait for it.
    const auto waitingBytes = [&] {
        const QString token = standin::lines(file, "args").value(7).mid(6);
        int bytes = 0;
        for (QString payload : waiting) {
            if (payload.contains("%2") && token.isEmpty())
                return std::numeric_limits<int>::max();
            bytes += frame(payload.replace("%1", file).replace("%2", token).toUtf8()).size();
        }
        return bytes;
    };
    QElapsedTimer sinceHold;
    sinceHold.start();
    const QDeadlineTimer holdBound(holdMs + 10000);
    while (sinceHold.elapsed() < holdMs || unreadAtLink(link.serverPort()) < waitingBytes()) {
        QVERIFY2(!holdBound.hasExpired(),
            qPrintable(QStringLiteral("%1 of %2 bytes came").arg(unreadAtLink(link.serverPort())).arg(waitingBytes())));
        QThread::msleep(10);
    }
    if (held == "finishing, then close")
        link.closeRecorder(closeWaitMs);

    QTRY_COMPARE_WITH_TIMEOUT(seen.events, expected, stopDelayMs + 10000);
    QCoreApplication::processEvents();
    QCOMPARE(seen.events, expected);
    if (expected.last() == "2:") {
        link.sendStop();
        QTRY_COMPARE_WITH_TIMEOUT(seen.events, expected + QStringList { "1:" + file }, 10000);
    }
}

QTEST_GUILESS_MAIN(TcpServerTest)
#include "tst_tcpserver.moc"
