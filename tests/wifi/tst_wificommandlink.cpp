// The wireless camera's command link, cell by cell: each row brings the link into one of its
// states, plays an event there against the simulated camera on 127.0.0.1, and checks what the user
// gets of it (photos, refusals, the choices the camera ends up holding) and what went on the wire.
//
// States, down: connecting (no connection yet, or refused); waiting for the client id; first reply
// no client id; bound; reading a picture; given up or closed (the connection ended, the next one
// not there yet). What each event does there:
//
// Space: refused at once ("The photo could not be taken.") in every state but bound and reading a
//   picture; bound, one request on this connection, its picture the photo, none within the photo
//   wait a failure told once and the connection given up with it (a picture still owed could come
//   at any time and be taken for the next request's), the link made anew; reading a picture,
//   refused while a photo is on its way ("Saving, please wait!"), else queued behind the read.
// A panel choice, automatic focus: held until bound and the camera's values known, then sent once
//   on them; one queued behind a read or whose write failed when its connection ended is held
//   again and sent once on the next link.
// A lamp press: -1 and nothing written until the camera has named the client; bound, sent; one
//   that had not left when its link ended goes again at the next binding.
// A reply: while waiting for the client id, its two bytes bind (with a notice to every client
//   after them at most: nothing else can come before a request), anything else is "first reply
//   no client id" (nothing after it is read, nothing but the opening is ever written on that
//   connection, which is closed at the binding wait); bound, handled, and a link that has
//   answered a request starts the pauses again from the shortest.
// Bytes as a network delivers them. Split: a reply is read once it is whole, by its own length,
//   however it was cut (after its 5th byte, a byte at a time), a picture's header included; one
//   begun whose rest stops for the read wait (4 s) drops the connection, as a picture's does.
//   Joined: every reply in a read is read, a picture's bytes and what follows them included.
//   Slow: the camera's answer begins with its first byte: a picture whose header is cut across
//   the photo wait is awaited (its rest within the read wait) and saved. A picture announced
//   within the photo wait is read to the read's own bounds (4 s of
//   silence, 60 s in all); once they end it, the photo is asked again on the next link if its
//   wait still runs, else told failed once. Damaged: bytes that can be no reply of this
//   connection are dropped once, logged once, up to where a reply begins; a whole picture that
//   does not decode is asked again once for its press, on the same link, then told once.
// A late picture (its request given up): cannot come, its connection went with the request.
// A picture answering nothing: read, so that what follows stays in step, dropped, logged once.
// The peer's close: before the link answered a request, a new one after the doubling pause;
//   after, at once. A photo on its way is asked again once for its press on the next binding,
//   with a photo wait of its own, never twice, and never on the dead connection.
// The camera restarts: its connection ends as on a close; the next link learns its values anew,
//   as every link does, and the panels show what it holds: the choices sent before are not sent
//   again, those not yet written are.
// An event of a link already ended (its close or failure to connect, queued before it ended;
//   its bytes, parsed as it is released): dropped, it binds nothing and nothing is sent on it; the
//   link made in its place stays, and takes a photo waiting for a link.
// Silence: connecting, 30 s then the pause; waiting for the client id or after a first reply
//   that is no client id, closed at the binding wait (5 s) and made anew after the pause; bound,
//   nothing waits but a photo, for its answer to begin (10 s, a precise timer); reading a
//   picture, bytes that stop for the read wait or a read not whole after the read limit drop the
//   connection, the rest would be read as replies; the read is logged once, not each wait.
// The program's close: the link ends at once in every state, a read or a connect wait included.
#include "ISimulatedWifiCamera.h"
#include "LogCapture.h"
#include "ThreadSignals.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "wifi/ITcpSocket.h"
#include "wifi/IWifiRtspThread.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

const QByteArray opening = hex("ffffffff");
const QByteArray photoHeader = hex("09000bf5f40a");
const QByteArray qualityHeader = hex("07000bf2f40d");
const QByteArray autofocusHeader = hex("010002f3fd0c");
const int chosenBrightness = 60;
// What a camera that restarted holds: brightness 48, saturation 52, contrast 46, exposure 32, focus 72.
const QByteArray restartedValues = hex("30342e0000204800");
// Long enough for a picture of a few tens of kilobytes over loopback on a busy machine, short
// enough for a row to wait it out.
const int photoWait = 2500;

// A link thread's wait for the window's thread; a row fails long before it.
const int awaitLinkMs = 30000;

// The camera thread whose links read pictures with the row's waits.
class LinkThread : public IWifiRtspThread
{
public:
    int readWait = 0;
    int readLimit = 0;
    // The link made last.
    ITcpSocket* made = nullptr;
    // The link, by the order made, released as its first bytes are parsed, before they are.
    std::atomic<int> releaseAsParsed { 0 };

    QByteArray parseReply(QByteArray packet) override
    {
        if (releaseAsParsed.load() > 0 && releaseAsParsed.load() == linksMade.load()) {
            releaseAsParsed = 0;
            // The link's close, handled in the window's thread while this parse runs: its
            // release has begun once it asks this thread to end.
            QMetaObject::invokeMethod(
                this, [this]() { slTcpDisconnect(); }, Qt::QueuedConnection);
            QDeadlineTimer deadline(awaitLinkMs);
            while (!QThread::currentThread()->isInterruptionRequested() && !deadline.hasExpired())
                QThread::msleep(1);
        }
        return IWifiRtspThread::parseReply(std::move(packet));
    }

protected:
    ITcpSocket* createLink() override
    {
        ITcpSocket* link = IWifiRtspThread::createLink();
        if (readWait > 0)
            link->setReadWait(readWait);
        if (readLimit > 0)
            link->setReadLimit(readLimit);
        made = link;
        ++linksMade;
        return link;
    }

private:
    std::atomic<int> linksMade { 0 };
};

// Snap on the window's thread at the moment the link thread logs a line: the press is handled there
// before what the link thread hands over after that line.
QString snapLine;
std::atomic<IWifiRtspThread*> snapAtLine { nullptr };
QStringList* snapResults = nullptr;
QtMessageHandler chainedHandler = nullptr;
// The link's close, or its failure to connect, reported, queued as from its own thread, at the
// moment the window's thread logs a line: the link may be ended and replaced before the report is
// handled.
QString closeLine;
std::atomic<LinkThread*> closeAtLine { nullptr };
bool closeAsFailure = false;

void snapOnLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (closeAtLine.load() && text.startsWith(closeLine)) {
        if (LinkThread* thread = closeAtLine.exchange(nullptr)) {
            ITcpSocket* link = thread->made;
            if (closeAsFailure)
                std::thread([link]() { emit link->sgConnectFailed(QStringLiteral("Connection refused")); }).join();
            else
                std::thread([link]() { emit link->sgDisconnect(); }).join();
        }
    }
    if (snapAtLine.load() && text.startsWith(snapLine)) {
        if (IWifiRtspThread* thread = snapAtLine.exchange(nullptr)) {
            QMetaObject::invokeMethod(
                qApp,
                [thread]() {
                    *snapResults << QStringLiteral("space %1").arg(thread->takePicture(IMAGE_EFFECT_COLOR) ? 1 : 0);
                },
                Qt::QueuedConnection);
        }
    }
    chainedHandler(type, context, text);
}

// A picture sent over 15 s comes well inside it.
const int awaitMs = 40000;
// The program's close ends a picture read at once; the reads of the rows that close would go on
// for 30 s.
const int closeMs = 5000;

} // namespace

class WifiCommandLinkTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cells_data();
    void cells();

private:
    void play(const QString& step);
    QString outcomeOf(const QImage& picture) const;
    QList<QByteArray> requestsOf(const QByteArray& header) const;
    int brightnessSends() const;
    // Waits until every request queued on the bound link has reached the camera.
    void inStep();

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ISimulatedWifiCamera> camera;
    std::unique_ptr<LinkThread> thread;
    std::unique_ptr<ThreadSignals> relay;
    QStringList captures;
    // When each photo outcome came, from the last Space.
    QList<qint64> capturedAfter;
    QElapsedTimer sinceSpace;
    QStringList results;
    // The connections the camera leaves unbound.
    int unbound = 0;
    bool closed = false;
    // The camera lost the choices it held.
    bool restarted = false;
};

void WifiCommandLinkTest::init()
{
    log = std::make_unique<LogCapture>();
    chainedHandler = qInstallMessageHandler(snapOnLine);
    camera = std::make_unique<ISimulatedWifiCamera>();
    QVERIFY(camera->listen(0));
    camera->setResolutionIndex(2);
    camera->setNumberedPictures(true);
    wifiHost = QStringLiteral("127.0.0.1");
    wifiPort = camera->port();
    cameraResolution = QSize(1920, 1080);
    thread = std::make_unique<LinkThread>();
    thread->setPhotoTimeout(photoWait);
    thread->setReconnectPauses(100, 10000);
    thread->setBindingWait(1500);
    relay = std::make_unique<ThreadSignals>(thread.get());
    captures.clear();
    results.clear();
    snapResults = &results;
    capturedAfter.clear();
    connect(relay.get(), &ThreadSignals::sgCaptureImage, this, [this](const QImage& picture) {
        captures << outcomeOf(picture);
        capturedAfter << sinceSpace.elapsed();
    });
    unbound = 0;
    closed = false;
    restarted = false;
}

void WifiCommandLinkTest::cleanup()
{
    snapAtLine = nullptr;
    closeAtLine = nullptr;
    thread.reset();
    relay.reset();
    camera.reset();
    qInstallMessageHandler(chainedHandler);
    log.reset();
}

QString WifiCommandLinkTest::outcomeOf(const QImage& picture) const
{
    if (picture.isNull())
        return QStringLiteral("null");
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    for (int number = 0; number <= 12; ++number) {
        if (QImage::fromData(camera->pictureJpeg(number), "JPEG").convertToFormat(QImage::Format_RGB32) == shown)
            return QStringLiteral("picture %1").arg(number);
    }
    return QStringLiteral("a picture the camera never sent");
}

QList<QByteArray> WifiCommandLinkTest::requestsOf(const QByteArray& header) const
{
    QList<QByteArray> found;
    for (const QByteArray& request : camera->requests()) {
        if (request.mid(2, header.size()) == header)
            found << request;
    }
    return found;
}

int WifiCommandLinkTest::brightnessSends() const
{
    int count = 0;
    for (const QByteArray& request : requestsOf(qualityHeader))
        count += quint8(request.at(8)) == chosenBrightness ? 1 : 0;
    return count;
}

void WifiCommandLinkTest::inStep()
{
    // A lamp step as a marker: the link writes its queue in order.
    const int lamps = requestsOf(hex("020002f9fd06")).size() + requestsOf(hex("030002fafd05")).size();
    QTRY_VERIFY_WITH_TIMEOUT(thread->switchLamp() != -1, awaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        requestsOf(hex("020002f9fd06")).size() + requestsOf(hex("030002fafd05")).size() > lamps, awaitMs);
    QCoreApplication::processEvents();
}

void WifiCommandLinkTest::play(const QString& step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const auto number = [&](int at) { return words.value(at).toInt(); };
    const auto after = [&](const QString& prefix) { return step.mid(prefix.size()); };

    // The camera.
    if (step == QLatin1String("refusing")) {
        camera = std::make_unique<ISimulatedWifiCamera>();
        QVERIFY(camera->reserve(0));
        camera->setResolutionIndex(2);
        camera->setNumberedPictures(true);
        wifiPort = camera->port();
    } else if (step.startsWith(QLatin1String("silent "))) {
        unbound = number(1);
        camera->setUnboundConnections(ISimulatedWifiCamera::Unbound::Silent, unbound);
    } else if (step.startsWith(QLatin1String("garbled "))) {
        unbound = number(1);
        camera->setUnboundConnections(ISimulatedWifiCamera::Unbound::Garbled, unbound);
    } else if (step.startsWith(QLatin1String("late "))) {
        camera->setLatePhotos(number(1), number(2));
    } else if (step.startsWith(QLatin1String("never "))) {
        camera->setLatePhotos(number(1), -1);
    } else if (step.startsWith(QLatin1String("trickle "))) {
        camera->setTricklingPictures(number(1), number(2), number(3));
    } else if (step.startsWith(QLatin1String("cut "))) {
        camera->setPictureCut(ISimulatedWifiCamera::PictureCut::Close, number(1));
    } else if (step.startsWith(QLatin1String("stop "))) {
        camera->setPictureCut(ISimulatedWifiCamera::PictureCut::Stop, number(1));
    } else if (step.startsWith(QLatin1String("split "))) {
        camera->setSplitReplies(number(1), number(2));
    } else if (step.startsWith(QLatin1String("bytewise "))) {
        camera->setBytewiseReplies(true, number(1));
    } else if (step.startsWith(QLatin1String("photos over "))) {
        // The first picture, steadily over that many seconds.
        camera->setPhotoRate(camera->pictureJpeg(1).size() / number(2));
    } else if (step.startsWith(QLatin1String("damaged "))) {
        camera->setDamagedPictures(number(1));
    } else if (step == QLatin1String("restart")) {
        // Its connections reset, its port closed and open again, the choices it held lost.
        QVERIFY(camera->closeCommandPort());
        camera->setCurrentQuality(restartedValues);
        QVERIFY(camera->openCommandPort());
        restarted = true;
    } else if (step.startsWith(QLatin1String("defaults late "))) {
        camera->setDefaultsDelay(number(2));
    } else if (step == QLatin1String("drop")) {
        camera->dropConnections();
    } else if (step == QLatin1String("unasked picture")) {
        camera->sendPicture();
    } else if (step == QLatin1String("close port")) {
        QVERIFY(camera->closeCommandPort());
    } else if (step == QLatin1String("open port")) {
        QVERIFY(camera->openCommandPort());
        // The program.
    } else if (step.startsWith(QLatin1String("read wait "))) {
        thread->readWait = number(2);
    } else if (step.startsWith(QLatin1String("read limit "))) {
        thread->readLimit = number(2);
    } else if (step.startsWith(QLatin1String("photo wait "))) {
        thread->setPhotoTimeout(number(2));
    } else if (step == QLatin1String("connect")) {
        thread->connectTcp();
    } else if (step.startsWith(QLatin1String("close at log "))) {
        closeLine = after(QStringLiteral("close at log "));
        closeAsFailure = false;
        closeAtLine = thread.get();
    } else if (step.startsWith(QLatin1String("connect failure at log "))) {
        closeLine = after(QStringLiteral("connect failure at log "));
        closeAsFailure = true;
        closeAtLine = thread.get();
    } else if (step.startsWith(QLatin1String("release as link "))) {
        thread->releaseAsParsed = number(3);
    } else if (step.startsWith(QLatin1String("space at log "))) {
        // Armed last: the handler reads the line once it sees the thread.
        snapLine = after(QStringLiteral("space at log "));
        snapAtLine = thread.get();
    } else if (step == QLatin1String("space")) {
        sinceSpace.start();
        results << QStringLiteral("space %1").arg(thread->takePicture(IMAGE_EFFECT_COLOR) ? 1 : 0);
    } else if (step == QLatin1String("lamp")) {
        results << QStringLiteral("lamp %1").arg(thread->switchLamp());
    } else if (step == QLatin1String("choice")) {
        thread->setBrightness(chosenBrightness);
    } else if (step == QLatin1String("focus")) {
        thread->setFocus(CAMERA_AUTOMATIC_VALUE);
    } else if (step == QLatin1String("close program")) {
        QSignalSpy ended(camera.get(), &ISimulatedWifiCamera::sgConnectionClosed);
        QElapsedTimer clock;
        clock.start();
        thread.reset();
        closed = true;
        // The link was ended at once, its connection with it: from the close, not from when the
        // object's deletion returned.
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() > 0, awaitMs);
        QVERIFY2(clock.elapsed() < closeMs, qPrintable(QString::number(clock.elapsed())));
    } else if (step.startsWith(QLatin1String("told no sooner than "))) {
        QVERIFY(!capturedAfter.isEmpty());
        QVERIFY2(capturedAfter.last() >= number(4), qPrintable(QString::number(capturedAfter.last())));
    } else if (step.startsWith(QLatin1String("connections "))) {
        QCOMPARE(camera->connectionCount(), number(1));
    } else if (step.startsWith(QLatin1String("only the opening on "))) {
        QCOMPARE(camera->receivedOn(number(4)), opening);
    } else if (step == QLatin1String("the thread holds what the camera holds")) {
        const auto shown = [&]() {
            const CameraParameterSet values = thread->parameters();
            QByteArray bytes;
            for (const CameraParameter* control : { &values.brightness, &values.saturation, &values.contrast })
                bytes += char(control->currentValue.toInt());
            return bytes;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), camera->heldQuality().left(3), awaitMs);
        // Waits, in the order the row needs them.
    } else if (step.startsWith(QLatin1String("await bound "))) {
        QTRY_VERIFY_WITH_TIMEOUT(log->linesStartingWith("bind port success: ").size() >= number(2), awaitMs);
        if (number(2) == 1)
            QTRY_VERIFY_WITH_TIMEOUT(log->contains("获取摄像头当前参数: "), awaitMs);
    } else if (step == QLatin1String("await choice")) {
        QTRY_VERIFY_WITH_TIMEOUT(brightnessSends() > 0, awaitMs);
    } else if (step.startsWith(QLatin1String("await current values "))) {
        QTRY_VERIFY_WITH_TIMEOUT(log->linesStartingWith("获取摄像头当前参数: ").size() >= number(3), awaitMs);
    } else if (step.startsWith(QLatin1String("await log "))) {
        QTRY_VERIFY_WITH_TIMEOUT(log->contains(after(QStringLiteral("await log "))), awaitMs);
    } else if (step.startsWith(QLatin1String("await captures "))) {
        QTRY_VERIFY_WITH_TIMEOUT(captures.size() >= number(2), awaitMs);
    } else if (step.startsWith(QLatin1String("await photo requests "))) {
        QTRY_VERIFY_WITH_TIMEOUT(requestsOf(photoHeader).size() >= number(3), awaitMs);
    } else if (step.startsWith(QLatin1String("await opening "))) {
        QTRY_COMPARE_WITH_TIMEOUT(camera->receivedOn(number(2)), opening, awaitMs);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
    }
}

void WifiCommandLinkTest::cells_data()
{
    QTest::addColumn<QStringList>("steps");
    // What Space and the lamp returned, in order.
    QTest::addColumn<QStringList>("returned");
    // Each photo outcome the program got: "null" for a failure, else the camera's picture.
    QTest::addColumn<QStringList>("photos");
    QTest::addColumn<int>("photoRequests");
    // Quality records carrying the brightness chosen, and automatic focus requests, that reached
    // the camera: every choice goes once.
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("autofocus");
    // Each logged exactly once.
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("notLogged");
    // The requests asked on the last connection, from its binding, by header.
    QTest::addColumn<QByteArrayList>("lastLink");

    const QStringList none;
    const QStringList bound { "connect", "await bound 1" };
    const QByteArrayList any;

    QTest::newRow("bound, Space: its picture")
        << bound + QStringList { "space", "await captures 1" } << QStringList { "space 1" }
        << QStringList { "picture 1" } << 1 << 0 << 0 << QStringList { "picture read: " }
        << QStringList { "拍照超时", "picture answering no photo asked for" } << any;
    QTest::newRow("bound, Space as the window hears of the binding: one request, one picture")
        << QStringList { "space at log bind port success: ", "connect", "await captures 1", "await bound 1" }
        << QStringList { "space 1" } << QStringList { "picture 1" } << 1 << 0 << 0 << none
        << QStringList { "拍照超时：重连成功", "picture answering no photo asked for" } << any;
    // The photo is pending until its picture is handed to the window's thread: a press meanwhile
    // cannot be answered by it.
    QTest::newRow("bound, Space again as the first picture is read: refused, the picture the first's")
        << bound
            + QStringList { "space", "space at log picture state: ", "await captures 1", "space", "await captures 2" }
        << QStringList { "space 1", "space 0", "space 1" } << QStringList { "picture 1", "picture 2" } << 2 << 0 << 0
        << none << QStringList { "picture answering no photo asked for" } << any;
    QTest::newRow("bound, Space, its picture late past the wait, then Space: the next its own")
        << QStringList { "late 1 4000" } + bound
            + QStringList { "space", "await captures 1", "await bound 2", "space", "await captures 2" }
        << QStringList { "space 1", "space 1" } << QStringList { "null", "picture 2" } << 2 << 0 << 0
        << QStringList { "photo not answered within 2500 ms" } << QStringList { "picture answering no photo asked for" }
        << any;
    QTest::newRow("bound, Space the camera never answers, then Space: the next its own")
        << QStringList { "never 1" } + bound
            + QStringList { "space", "await captures 1", "await bound 2", "space", "await captures 2" }
        << QStringList { "space 1", "space 1" } << QStringList { "null", "picture 2" } << 2 << 0 << 0
        << QStringList { "photo not answered within 2500 ms" } << none << any;
    QTest::newRow("bound, a picture nobody asked for, then Space: dropped, the next its own")
        << bound
            + QStringList { "unasked picture", "await log picture answering no photo asked for", "space",
                  "await captures 1" }
        << QStringList { "space 1" } << QStringList { "picture 1" } << 1 << 0 << 0
        << QStringList { "picture answering no photo asked for, dropped: " } << none << any;
    QTest::newRow("bound, lamp and automatic focus: sent with the client id")
        << bound + QStringList { "lamp", "focus" } << QStringList { "lamp 1" } << none << 0 << 0 << 1 << none << none
        << any;
    // A link that never answers waits the pause, not a new connection at once; a press is asked
    // again once, however often the peer closes.
    QTest::newRow("bound, the peer closes at every photo: asked again once, on a link that waits its pause")
        << QStringList { "photo wait 10000", "cut 5" } + bound + QStringList { "space", "await captures 1" }
        << QStringList { "space 1" } << QStringList { "null" } << 2 << 0 << 0
        << QStringList { "tcp connect again in 100 ms", "拍照超时：重连成功，发送拍照命令!",
               "photo given up: its link ended" }
        << QStringList { "tcp connect again in 200 ms" } << any;
    // The photo's wait is a precise timer: never ended before its time.
    QTest::newRow("bound, Space the camera never answers: told once the photo wait has passed, not before")
        << QStringList { "never 1", "photo wait 10000" } + bound
            + QStringList { "space", "await captures 1", "told no sooner than 10000" }
        << QStringList { "space 1" } << QStringList { "null" } << 1 << 0 << 0
        << QStringList { "photo not answered within 10000 ms" } << none << any;
    // The close of the link given up with the photo is handled after the new link was made.
    QTest::newRow("bound, the photo given up as the peer closes: the new link stays")
        << QStringList { "never 1" } + bound
            + QStringList { "close at log photo not answered within", "space", "await captures 1", "await bound 2",
                  "space", "await captures 2", "connections 2" }
        << QStringList { "space 1", "space 1" } << QStringList { "null", "picture 2" } << 2 << 0 << 0
        << QStringList { "photo not answered within 2500 ms" } << QStringList { "tcp connect again in" } << any;
    QTest::newRow("bound, the photo given up as a failure to connect is reported: the new link stays")
        << QStringList { "never 1" } + bound
            + QStringList { "connect failure at log photo not answered within", "space", "await captures 1",
                  "await bound 2", "space", "await captures 2", "connections 2" }
        << QStringList { "space 1", "space 1" } << QStringList { "null", "picture 2" } << 2 << 0 << 0
        << QStringList { "photo not answered within 2500 ms" } << QStringList { "tcp connect again in" } << any;
    // Its release had begun: the link binds nothing, and the photo waiting for a link is asked on
    // the next, which binds after the pause.
    QTest::newRow(
        "given up, a binding parsed as the link is released: nothing sent on it, the next link takes the photo")
        << QStringList { "cut 1" } + bound
            + QStringList { "release as link 2 binds", "space", "await captures 1", "only the opening on 2" }
        << QStringList { "space 1" } << QStringList { "picture 2" } << 2 << 0 << 0
        << QStringList { "tcp connect again in 100 ms", "拍照超时：重连成功，发送拍照命令!" }
        << QStringList { "photo given up" } << any;

    // Bytes as a network delivers them.
    QTest::newRow("bound, each reply cut after its 5th byte: values right, a step sent whole, the picture taken")
        << QStringList { "split 5 20" } + bound
            + QStringList { "the thread holds what the camera holds", "choice", "space", "await captures 1" }
        << QStringList { "space 1" } << QStringList { "picture 1" } << 1 << 1 << 0 << QStringList { "picture read: " }
        << QStringList { "invalid tcp packet", "reply incomplete" } << any;
    QTest::newRow("bound, each reply a byte at a time: values right, a step sent whole, the picture taken")
        << QStringList { "bytewise 2" } + bound
            + QStringList { "the thread holds what the camera holds", "choice", "space", "await captures 1" }
        << QStringList { "space 1" } << QStringList { "picture 1" } << 1 << 1 << 0 << QStringList { "picture read: " }
        << QStringList { "invalid tcp packet", "reply incomplete" } << any;
    // The first 5 bytes well inside the wait, the rest of the header well past it.
    QTest::newRow("bound, a picture's header cut across the photo wait: saved, nothing told")
        << QStringList { "photo wait 4000", "read wait 30000" } + bound
            + QStringList { "split 5 12000", "space", "await captures 1" }
        << QStringList { "space 1" } << QStringList { "picture 1" } << 1 << 0 << 0
        << QStringList { "photo wait passed with its answer begun: its rest decides", "picture read: " }
        << QStringList { "photo not answered", "photo given up", "reply incomplete" } << any;
    QTest::newRow("bound, a picture sent steadily over 15 s: saved, no failure told")
        << QStringList { "photo wait 10000", "photos over 15" } + bound + QStringList { "space", "await captures 1" }
        << QStringList { "space 1" } << QStringList { "picture 1" } << 1 << 0 << 0
        << QStringList { "photo wait passed with its picture arriving: the read decides", "picture read: " }
        << QStringList { "photo not answered", "photo given up", "拍照超时" } << any;
    // Half the picture over 4 s, then nothing: past the photo wait, the read's silence ends it.
    QTest::newRow("bound, a picture that stops past the photo wait: given up once, told once")
        << QStringList { "photos over 8", "stop 1" } + bound
            + QStringList { "space", "await captures 1", "await bound 2" }
        << QStringList { "space 1" } << QStringList { "null" } << 1 << 0 << 0
        << QStringList { "picture incomplete: ", "photo given up: its link ended" }
        << QStringList { "photo not answered", "拍照超时" } << any;
    QTest::newRow("bound, whole pictures that do not decode: asked again once, told once, the next press its own")
        << QStringList { "damaged 2" } + bound
            + QStringList { "space", "await captures 1", "space", "await captures 2" }
        << QStringList { "space 1", "space 1" } << QStringList { "null", "picture 3" } << 3 << 0 << 0
        << QStringList { "拍照超时：TCP接收数据包不全，重新发送拍照命令!",
               "photo given up: its picture does not decode" }
        << QStringList { "photo not answered" } << any;
    QTest::newRow(
        "bound, the camera restarts with other values: the thread holds them for the panels, the choice not sent again")
        << bound
            + QStringList { "choice", "await choice", "restart", "await bound 2", "await current values 2",
                  "the thread holds what the camera holds" }
        << none << none << 0 << 1 << 0 << none << none << any;

    QTest::newRow("connecting, Space and a choice: refused; the choice goes once bound") << QStringList {
        "refusing", "connect", "await log tcp connect server error: ", "space", "choice", "open port", "await bound 1"
    } << QStringList { "space 0" } << none << 0 << 1 << 0 << none << none << any;
    QTest::newRow("waiting for the client id, Space and lamp: refused, nothing written but the opening")
        << QStringList { "silent 1", "connect", "await opening 1", "space", "lamp", "choice", "await bound 1" }
        << QStringList { "space 0", "lamp -1" } << none << 0 << 1 << 0
        << QStringList { "tcp bind error: no client id within 1500 ms" } << none << any;
    QTest::newRow("first reply no client id, Space: refused at once, nothing written")
        << QStringList { "garbled 1", "connect", "await log bind port error.", "space", "await bound 1" }
        << QStringList { "space 0" } << none << 0 << 0 << 0 << QStringList { "bind port error." }
        << QStringList { "拍照超时：重连成功" } << any;
    QTest::newRow("first reply no client id, lamp and focus: nothing written, the focus goes once bound")
        << QStringList { "garbled 1", "connect", "await log bind port error.", "lamp", "focus", "await bound 1" }
        << QStringList { "lamp -1" } << none << 0 << 0 << 1 << none << none << any;

    const QStringList reading = bound + QStringList { "space", "await log picture announced: " };
    QTest::newRow("reading a picture, Space: refused while the first is on its way")
        << QStringList { "trickle 1 4000 100" } + reading + QStringList { "space", "await captures 1" }
        << QStringList { "space 1", "space 0" } << QStringList { "picture 1" } << 1 << 0 << 0 << none << none << any;
    QTest::newRow(
        "reading a picture, a choice, the read given up past the photo wait: the choice goes on the next link")
        << QStringList { "read limit 5000", "trickle 1 64 100" } + reading
            + QStringList { "choice", "await captures 1", "await bound 2" }
        << QStringList { "space 1" } << QStringList { "null" } << 1 << 1 << 0
        << QStringList { "controls that never reached the camera held for the next link: 1",
               "picture read given up after 5000 ms: " }
        << QStringList { "photo not answered" } << any;
    QTest::newRow("reading a picture nobody asked for, a choice, the read given up: the choice goes on the next link")
        << QStringList { "read limit 1500", "trickle 1 64 100" } + bound
            + QStringList { "unasked picture", "await log picture announced: ", "choice", "await bound 2" }
        << none << none << 0 << 1 << 0
        << QStringList { "picture read given up after 1500 ms: ",
               "controls that never reached the camera held for the next link: 1" }
        << none << any;
    // The socket's own wait time-outs are no errors of the link.
    QTest::newRow("reading a picture, slow bytes until the read limit: the read logged once, told once")
        << QStringList { "read limit 5000", "trickle 1 64 100" } + reading
            + QStringList { "await captures 1", "await bound 2" }
        << QStringList { "space 1" } << QStringList { "null" } << 1 << 0 << 0
        << QStringList { "picture read given up after 5000 ms: ", "photo given up: its link ended" }
        << QStringList { "Network operation timed out", "wifi tcp socket error: Network operation timed out",
               "picture incomplete: " }
        << any;
    QTest::newRow("reading a picture, its bytes stop past the read wait, then go on: asked again on a new link")
        << QStringList { "read wait 400", "trickle 1 8000 1000" } + reading + QStringList { "await captures 1" }
        << QStringList { "space 1" } << QStringList { "picture 2" } << 2 << 0 << 0
        << QStringList { "拍照超时：重连成功，发送拍照命令!" } << QStringList { "invalid tcp packet" } << any;
    QTest::newRow("reading a picture, the peer's close: asked again once on the next link")
        << QStringList { "cut 1" } + bound + QStringList { "space", "await captures 1" } << QStringList { "space 1" }
        << QStringList { "picture 2" } << 2 << 0 << 0 << QStringList { "拍照超时：重连成功，发送拍照命令!" }
        << QStringList { "拍照超时：TCP接收数据包不全" } << any;
    // The camera's bytes stop with the close (it runs on the closing thread): a read that ignored
    // the close would wait out its silence, 30 s.
    QTest::newRow("reading a picture, the program's close: the link ends at once")
        << QStringList { "read wait 30000", "trickle 1 64 100" } + reading + QStringList { "close program" }
        << QStringList { "space 1" } << none << 1 << 0 << 0 << none << none << any;
    // The photo asked again on a link made before the settings came does not keep them from
    // being asked when it fails.
    QTest::newRow("bound for a photo asked again, which times out: the settings asked on the next link")
        << QStringList { "never 2", "defaults late 3600000", "connect", "await log bind port success: ", "space",
               "await photo requests 1", "drop", "await photo requests 2", "choice", "defaults late 0",
               "await captures 1", "await log 获取摄像头当前参数: " }
        << QStringList { "space 1" } << QStringList { "null" } << 2 << 1 << 0
        << QStringList { "photo not answered within 2500 ms" } << none
        << QByteArrayList { hex("06000bf1f40e"), hex("08000bf4f40b"), hex("08000bf3f40c"), qualityHeader };

    QTest::newRow("given up, Space, lamp, a choice and focus: refused; the choices go once on the next link")
        << bound
            + QStringList { "close port", "await log tcp connect again in 100 ms", "space", "lamp", "choice", "focus",
                  "open port", "await bound 2" }
        << QStringList { "space 0", "lamp -1" } << none << 0 << 1 << 1 << none << none << any;
}

void WifiCommandLinkTest::cells()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, returned);
    QFETCH(QStringList, photos);
    QFETCH(int, photoRequests);
    QFETCH(int, brightness);
    QFETCH(int, autofocus);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, notLogged);
    QFETCH(QByteArrayList, lastLink);

    for (const QString& step : qAsConst(steps)) {
        play(step);
        if (QTest::currentTestFailed())
            return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(captures.size() >= photos.size(), awaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(brightnessSends() >= brightness, awaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(requestsOf(autofocusHeader).size() >= autofocus, awaitMs);
    if (!closed)
        inStep();

    QCOMPARE(results, returned);
    QCOMPARE(captures, photos);
    QCOMPARE(requestsOf(photoHeader).size(), photoRequests);
    QCOMPARE(brightnessSends(), brightness);
    QCOMPARE(requestsOf(autofocusHeader).size(), autofocus);
    if (brightness > 0) {
        // The camera holds the choice, unless it lost it in a restart, and the panels show what
        // it holds.
        const int held = int(quint8(camera->heldQuality().at(0)));
        QCOMPARE(held, restarted ? int(quint8(restartedValues.at(0))) : chosenBrightness);
        QCOMPARE(thread->brightness(), QVariant(held));
    }
    for (const QString& line : qAsConst(logged))
        QVERIFY2(log->linesStartingWith(line).size() == 1, qPrintable(line));
    for (const QString& line : qAsConst(notLogged))
        QVERIFY2(!log->contains(line), qPrintable(log->linesStartingWith(line).value(0)));
    // Nothing ever goes out without the client id, and a connection that was never bound got
    // nothing but the opening.
    QCOMPARE(camera->requestsWithoutId(), QList<QByteArray>());
    for (int connection = 1; connection <= unbound; ++connection)
        QCOMPARE(camera->receivedOn(connection), opening);
    if (!lastLink.isEmpty()) {
        const QByteArray id = camera->requests().last().left(2);
        QByteArrayList asked;
        for (const QByteArray& request : camera->requests()) {
            if (request.left(2) == id)
                asked << request.mid(2, 6);
        }
        QCOMPARE(asked.mid(0, lastLink.size()), lastLink);
    }
}

QTEST_MAIN(WifiCommandLinkTest)
#include "tst_wificommandlink.moc"
