/*
 * Simulates the wireless camera's command side: a loopback TCP server that binds each connection
 * with a two-byte id once it sends the opening bytes, parses fixed-size requests, answers them,
 * and sends JPEG pictures of the simulated page, with an optional RTSP stream from
 * ISimulatedRtspServer. Incoming bytes go from onReadyRead through answer. Every reply goes
 * through write, which cuts it into Outgoing pieces, then through send and sendNext, which drain
 * each client's outbox in order and wait on timers for delayed pieces. The setters shape faults
 * for tests: delays, split or bytewise replies, and trickled, damaged or cut pictures. Other
 * setters leave connections unbound. The encoder bytes hold the resolution index that both the
 * pictures and the stream follow.
 */
#include "ISimulatedWifiCamera.h"

#include "ISimulatedRtspServer.h"
#include "SimulatedPage.h"

#include <QBuffer>
#include <QDebug>
#include <QHostAddress>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// One recognised request: the number answer switches on, the six header bytes (as hex) that follow
// the client id, and how many payload bytes follow the header.
struct RequestType
{
    int type;
    const char* header;
    int payload;
};

// Searched in order by typeOfHeader, each entry decoded from hex on every comparison.
const RequestType requestTypes[] = {
    { 1, "010002f3fd0c", 0 },
    { 2, "020002f9fd06", 1 },
    { 3, "030002fafd05", 1 },
    { 4, "04000af0f50f", 0 },
    { 5, "05000bf0f40f", 8 },
    { 6, "06000bf1f40e", 0 },
    { 7, "07000bf2f40d", 8 },
    { 8, "08000bf3f40c", 0 },
    { 9, "08000bf4f40b", 0 },
    { 10, "09000bf5f40a", 0 },
};

// Indexed by byte 3 of the encoder settings; resolution() falls back to the first entry for any
// index past the end, so index 11 gives 320x240.
const QSize resolutions[] = { { 320, 240 }, { 480, 272 }, { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 720 },
    { 1280, 960 }, { 1600, 1200 }, { 1920, 1080 }, { 2592, 1944 }, { 3264, 2448 } };

// A connection is bound once these four bytes appear in what it sent; anything before them is
// logged and thrown away.
const QByteArray openingBytes = QByteArray::fromHex("ffffffff");
const QByteArray stateOk = QByteArray::fromHex("00");

// Returns null when the six bytes match no entry in the table.
const RequestType* typeOfHeader(const QByteArray& header)
{
    for (const RequestType& type : requestTypes) {
        if (header == QByteArray::fromHex(type.header))
            return &type;
    }
    return nullptr;
}

// Least significant byte first: 0x00012345 becomes 45 23 01 00. The picture reply uses it for the
// JPEG length.
QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

} // namespace

// One step of a client's outbox: either bytes to write, or a close, reset or hold that ends the
// queue. Each step waits delayMs, counted from the moment it reaches the front.
struct ISimulatedWifiCamera::Outgoing
{
    // Hold: nothing more goes out.
    enum class Action { Bytes, Close, Reset, Hold };
    QByteArray bytes;
    int delayMs = 0;
    Action action = Action::Bytes;
};

struct ISimulatedWifiCamera::Client
{
    QTcpSocket* socket = nullptr;
    // Counted from 1 in the order accepted.
    int number = 0;
    // Two bytes assigned at binding; each request from the client must start with them, and each
    // reply to it does.
    QByteArray id;
    // Bytes received but not yet consumed as a whole request; a request split across reads waits
    // here until it is complete.
    QByteArray buffer;
    bool bound = false;
    // Never bound, whatever it sends; the opening answered with bytes that are no client id.
    bool shunned = false;
    // Only meaningful with shunned: the opening is answered with three 0xff bytes instead of an
    // id.
    bool garbled = false;
    // What is still to go out on its connection, the first waiting for its delay while `waiting`.
    QList<Outgoing> outbox;
    // True while the front piece waits on a timer or a Hold; send then only queues, so no piece
    // overtakes an earlier one.
    bool waiting = false;
    // When its last picture asked for goes out, on the camera's clock.
    qint64 lastPictureAt = 0;
};

// Quality starts equal to its default; setQuality resets both, while setCurrentQuality and type 7
// requests change only the current one.
ISimulatedWifiCamera::ISimulatedWifiCamera(QObject* parent)
    : QObject(parent)
    , server(new QTcpServer(this))
    , encoder(QByteArray::fromHex("011e1e0800400000"))
    , defaultQuality(QByteArray::fromHex("32323200001e5000"))
    , currentQuality(defaultQuality)
    , topLamp(QByteArray::fromHex("00"))
    , wallLamp(QByteArray::fromHex("00"))
{
    connect(server, &QTcpServer::newConnection, this, &ISimulatedWifiCamera::onNewConnection);
    // Picture due times in Client::lastPictureAt are measured on this clock.
    clock.start();
}

// Deletes only the client records; the accepted sockets belong to the QTcpServer, a child of this
// object. A reserved descriptor that was never opened is closed here.
ISimulatedWifiCamera::~ISimulatedWifiCamera()
{
    qDeleteAll(clients);
    if (reservedSocket >= 0)
        ::close(reservedSocket);
}

bool ISimulatedWifiCamera::listen(quint16 port)
{
    // Loopback only: the simulator must never be reachable from another machine.
    return server->listen(QHostAddress::LocalHost, port);
}

// A socket bound but not listening: the system refuses every connection to its port.
bool ISimulatedWifiCamera::reserve(quint16 port)
{
    // Port 0 binds a free port, which getsockname reads back into address.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        reserveError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Lets closeCommandPort bind again the port its server has just released.
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        reserveError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    reservedSocket = fd;
    reservedPort = ntohs(address.sin_port);
    return true;
}

// Hands the reserved descriptor to the QTcpServer, which owns it from then on; without a
// reservation, only reports whether the server already listens.
bool ISimulatedWifiCamera::openCommandPort()
{
    if (reservedSocket < 0)
        return server->isListening();
    if (::listen(reservedSocket, SOMAXCONN) != 0 || !server->setSocketDescriptor(reservedSocket)) {
        reserveError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Cleared so the destructor does not close a descriptor the server now owns.
    reservedSocket = -1;
    return true;
}

// Keeps the port bound after the server stops, so later connections are refused rather than the
// port going free; open connections are reset.
bool ISimulatedWifiCamera::closeCommandPort()
{
    // Read before close, because once the server stops listening, port() returns reservedPort
    // instead.
    const quint16 taken = port();
    server->close();
    dropConnections();
    return reserve(taken);
}

bool ISimulatedWifiCamera::isCommandPortOpen() const
{
    return server->isListening();
}

quint16 ISimulatedWifiCamera::port() const
{
    return server->isListening() ? server->serverPort() : reservedPort;
}

QString ISimulatedWifiCamera::errorString() const
{
    // Once recorded, a reserve or open failure is reported ahead of the server's own error; none
    // of these methods clears reserveError.
    return reserveError.isEmpty() ? server->errorString() : reserveError;
}

bool ISimulatedWifiCamera::listenRtsp(quint16 port, const QString& user, const QString& password)
{
    // A new RTSP server on each call; on failure it is dropped and its error kept, so rtspPort
    // then reports 0.
    stream = std::make_unique<ISimulatedRtspServer>();
    stream->setCredentials(user, password);
    // Set before listen so the stream starts at the camera's current resolution.
    stream->setFrameSize(resolution());
    if (stream->listen(port))
        return true;
    rtspError = stream->errorString();
    stream.reset();
    return false;
}

quint16 ISimulatedWifiCamera::rtspPort() const
{
    return stream ? stream->port() : 0;
}

QString ISimulatedWifiCamera::rtspErrorString() const
{
    return rtspError;
}

// The user and password go into the URL as given, without escaping; the port reads 0 while no
// stream runs.
QString ISimulatedWifiCamera::rtspUrl(const QString& user, const QString& password) const
{
    return QStringLiteral("rtsp://%1:%2@127.0.0.1:%3%4")
        .arg(user, password)
        .arg(rtspPort())
        .arg(QLatin1String(ISimulatedRtspServer::path));
}

// Byte 3 of the encoder settings is the index resolution() reads; a running stream changes size
// with it.
void ISimulatedWifiCamera::setResolutionIndex(quint8 index)
{
    encoder[3] = char(index);
    if (stream)
        stream->setFrameSize(resolution());
}

QSize ISimulatedWifiCamera::resolution() const
{
    // Read as unsigned, so a byte above 127 is an index past the table, not a negative one.
    const int index = quint8(encoder.at(3));
    return index < int(sizeof(resolutions) / sizeof(resolutions[0])) ? resolutions[index] : resolutions[0];
}

void ISimulatedWifiCamera::setQuality(const QByteArray& quality)
{
    // Cut or padded with zero bytes to exactly 8: "ab" becomes 61 62 followed by six zeros.
    defaultQuality = quality.left(8).leftJustified(8, '\0');
    currentQuality = defaultQuality;
}

void ISimulatedWifiCamera::setCurrentQuality(const QByteArray& quality)
{
    currentQuality = quality.left(8).leftJustified(8, '\0');
}

void ISimulatedWifiCamera::setDefaultsDelay(int msecs)
{
    defaultsDelay = msecs;
}

void ISimulatedWifiCamera::setCurrentValuesDelay(int msecs)
{
    currentValuesDelay = msecs;
}

QByteArray ISimulatedWifiCamera::heldQuality() const
{
    return currentQuality;
}

void ISimulatedWifiCamera::setCoalesceReplies(bool coalesce)
{
    this->coalesce = coalesce;
}

void ISimulatedWifiCamera::setAnswerPictures(bool answer)
{
    answerPictures = answer;
}

void ISimulatedWifiCamera::setPhotoDelay(int msecs)
{
    photoDelay = msecs;
}

void ISimulatedWifiCamera::setLatePhotos(int count, int msecs)
{
    latePhotos = count;
    latePhotoDelay = msecs;
}

// The next count pictures go out in pieces of bytes (at least 1), each piece intervalMs after the
// one before.
void ISimulatedWifiCamera::setTricklingPictures(int count, int bytes, int intervalMs)
{
    tricklingPictures = count;
    trickleBytes = qMax(1, bytes);
    trickleInterval = intervalMs;
}

// Zero turns the limit off; answerPicture then sends a quarter of this rate every 250 ms.
void ISimulatedWifiCamera::setPhotoRate(int bytesPerSecond)
{
    photoRate = qMax(0, bytesPerSecond);
}

void ISimulatedWifiCamera::setDamagedPictures(int count)
{
    damagedPictures = count;
}

// Replies longer than firstBytes go out in two parts, the second after delayMs; zero turns
// splitting off.
void ISimulatedWifiCamera::setSplitReplies(int firstBytes, int delayMs)
{
    splitAfter = qMax(0, firstBytes);
    splitDelay = delayMs;
}

// Shares splitDelay with setSplitReplies, so whichever is called last sets the gap for both.
void ISimulatedWifiCamera::setBytewiseReplies(bool bytewise, int intervalMs)
{
    this->bytewise = bytewise;
    splitDelay = intervalMs;
}

void ISimulatedWifiCamera::setNumberedPictures(bool numbered)
{
    numberedPictures = numbered;
}

void ISimulatedWifiCamera::setPictureCut(PictureCut cut, int count)
{
    pictureCut = cut;
    picturesToCut = count;
}

void ISimulatedWifiCamera::setUnboundConnections(Unbound how, int count)
{
    unbound = how;
    unboundToCome = count;
}

// Counts every accepted connection, including those already closed.
int ISimulatedWifiCamera::connectionCount() const
{
    return accepted;
}

QList<QByteArray> ISimulatedWifiCamera::requestsWithoutId() const
{
    return receivedWithoutId;
}

QByteArray ISimulatedWifiCamera::receivedOn(int connection) const
{
    return receivedBytes.value(connection);
}

QList<QByteArray> ISimulatedWifiCamera::requests() const
{
    return received;
}

// Goes to every connection, bound or not, through the same pacing as replies.
void ISimulatedWifiCamera::sendRaw(const QByteArray& bytes)
{
    for (Client* client : qAsConst(clients))
        write(client, bytes);
}

void ISimulatedWifiCamera::dropConnections()
{
    // The list is emptied first, so pending timers that look up their client find it gone and do
    // nothing.
    const QList<Client*> dropped = clients;
    clients.clear();
    for (Client* client : dropped) {
        QTcpSocket* socket = client->socket;
        // Cutting the signals keeps the disconnected handler from deleting this client a second
        // time.
        socket->disconnect(this);
        // A zero linger turns the close into a reset.
        const linger noLinger { 1, 0 };
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof(noLinger));
        socket->abort();
        socket->deleteLater();
        delete client;
    }
}

// Picture number 0, so pictureJpeg draws no colour block on it.
void ISimulatedWifiCamera::sendPicture()
{
    for (Client* client : qAsConst(clients)) {
        if (client->bound)
            answerPicture(client, 0);
    }
}

void ISimulatedWifiCamera::onNewConnection()
{
    // Several connections may wait behind one signal, so every pending one is taken.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        ++accepted;
        auto* client = new Client;
        client->socket = socket;
        client->number = accepted;
        // The next unboundToCome connections are shunned; in Garbled mode they also get the
        // three-byte answer.
        if (unboundToCome > 0) {
            --unboundToCome;
            client->shunned = true;
            client->garbled = unbound == Unbound::Garbled;
        }
        clients.append(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, client]() { onReadyRead(client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client]() {
            const int number = client->number;
            // Removed before the signal, so sgConnectionClosed handlers no longer find the client
            // in the list.
            clients.removeOne(client);
            client->socket->deleteLater();
            delete client;
            emit sgConnectionClosed(number);
        });
    }
}

// Consumes whole requests from the client's buffer in a loop; an incomplete one stays buffered for
// the next read. With coalesce set, all replies made during one read go out together in a single
// write at the end.
void ISimulatedWifiCamera::onReadyRead(Client* client)
{
    const QByteArray arrived = client->socket->readAll();
    // Recorded per connection before any parsing, so tests also see bytes the camera ignores.
    receivedBytes[client->number] += arrived;
    if (client->shunned) {
        // Checked before appending, so the log and the garbled answer happen once, when the
        // opening bytes first become complete, even if they arrived split across reads.
        const bool opened = client->buffer.contains(openingBytes);
        client->buffer += arrived;
        if (!opened && client->buffer.contains(openingBytes)) {
            qInfo().noquote() << "simulated camera: connection" << client->number << "left unbound";
            if (client->garbled)
                write(client, QByteArray::fromHex("ffffff"));
        }
        return;
    }
    client->buffer += arrived;
    QByteArray batch;
    const auto reply = [&](const QByteArray& bytes) {
        if (coalesce)
            batch += bytes;
        else
            write(client, bytes);
    };

    forever
    {
        QByteArray& buffer = client->buffer;
        if (!client->bound) {
            // Without the opening bytes everything is kept, since the rest may still arrive.
            const int at = buffer.indexOf(openingBytes);
            if (at < 0)
                break;
            if (at > 0)
                qInfo().noquote() << "simulated camera: bytes before the opening bytes:" << buffer.left(at).toHex();
            buffer.remove(0, at + openingBytes.size());
            // 0x0f0f is skipped, so no client's id equals the two bytes that open every notice
            // from noticeOthers.
            do {
                ++nextId;
            } while (nextId == 0x0f0f);
            // High byte first: id 0x0102 goes out as 01 02.
            client->id = QByteArray(1, char(nextId >> 8)) + QByteArray(1, char(nextId & 0xff));
            client->bound = true;
            qInfo().noquote() << "simulated camera: bound client" << client->id.toHex();
            reply(client->id);
            continue;
        }

        if (buffer.size() < 6)
            break;
        // A request sent before binding carries no client id; the camera ignores it.
        if (const RequestType* idless = typeOfHeader(buffer.left(6))) {
            // A known header at the very start of the buffer is a request lacking the id bytes;
            // once its payload has arrived too, it is recorded and skipped whole.
            if (buffer.size() < 6 + idless->payload)
                break;
            qInfo().noquote() << "simulated camera: request without client id:"
                              << buffer.left(6 + idless->payload).toHex();
            receivedWithoutId.append(buffer.left(6 + idless->payload));
            buffer.remove(0, 6 + idless->payload);
            continue;
        }
        if (buffer.size() < 8)
            break;
        const RequestType* type = typeOfHeader(buffer.mid(2, 6));
        if (!type || buffer.left(2) != client->id) {
            // Bytes that neither match a known header nor carry this client's id clear the whole
            // buffer, since no request boundary can be found in them.
            qInfo().noquote() << "simulated camera: unknown request:" << buffer.toHex();
            buffer.clear();
            break;
        }
        const int length = 8 + type->payload;
        if (buffer.size() < length)
            break;
        const QByteArray request = buffer.left(length);
        buffer.remove(0, length);
        received.append(request);
        qInfo().noquote() << "simulated camera: request" << request.toHex();
        emit sgRequest(request);
        reply(answer(client, type->type, request));
    }
    if (!batch.isEmpty())
        write(client, batch);
}

// Returns the bytes to send now; it returns an empty array when the reply is delayed, scheduled on
// a timer or withheld.
QByteArray ISimulatedWifiCamera::answer(Client* client, int type, const QByteArray& request)
{
    const QByteArray& id = client->id;
    // The payload follows the two id bytes and the six header bytes.
    const QByteArray payload = request.mid(8);
    switch (type) {
    case 1:
        return id + QByteArray::fromHex("0100") + stateOk;
    case 2:
        topLamp = payload;
        return id + QByteArray::fromHex("0200") + stateOk;
    case 3:
        wallLamp = payload;
        return id + QByteArray::fromHex("0300") + stateOk;
    case 4:
        return id + QByteArray::fromHex("0400") + stateOk + topLamp;
    case 5:
        // The whole 8-byte payload replaces the encoder settings, so the resolution index moves
        // with it.
        encoder = payload;
        // The camera's stream follows the new encoder settings.
        if (stream)
            stream->setFrameSize(resolution());
        // The other bound clients are told before the sender's own answer is written.
        noticeOthers(client);
        return id + QByteArray::fromHex("0500") + stateOk;
    case 6:
        return id + QByteArray::fromHex("0600") + stateOk + encoder;
    case 7:
        currentQuality = payload;
        return id + QByteArray::fromHex("0700") + stateOk;
    case 8:
        // Types 8 and 9 reply with the same bytes before the quality, differing only in which
        // quality they carry and how long they wait.
        return answerAfter(client, currentValuesDelay, id + QByteArray::fromHex("0800") + stateOk + currentQuality);
    case 9:
        return answerAfter(client, defaultsDelay, id + QByteArray::fromHex("0800") + stateOk + defaultQuality);
    case 10: {
        // Counted even when no picture goes out, so numbers follow the order in which pictures
        // were asked for.
        const int number = ++picturesAsked;
        if (!answerPictures)
            return QByteArray();
        int delay = photoDelay;
        // A negative late delay withholds the picture entirely while still using up one late
        // photo.
        if (latePhotos > 0) {
            --latePhotos;
            if (latePhotoDelay < 0)
                return QByteArray();
            delay = latePhotoDelay;
        }
        // Never before a picture this connection asked for earlier.
        const qint64 now = clock.elapsed();
        // With photoDelay 0 and a picture already due at 500 ms on the clock, a request at 100 ms
        // is due at 500, not 100.
        const qint64 due = qMax(now + qMax(delay, 0), client->lastPictureAt);
        client->lastPictureAt = due;
        // Sent at once, though still behind any bytes already waiting in the outbox.
        if (due <= now) {
            answerPicture(client, number);
            return QByteArray();
        }
        // The client may be gone by then, and another one made in its place.
        const int connection = client->number;
        // The timer's context is this object, so it fires even after the client is gone. The
        // client is looked up by number rather than pointer, and a miss reports sgPhotoNotSent.
        QTimer::singleShot(int(due - now), this, [this, connection, number]() {
            for (Client* candidate : qAsConst(clients)) {
                if (candidate->number == connection) {
                    answerPicture(candidate, number);
                    return;
                }
            }
            emit sgPhotoNotSent(number);
        });
        return QByteArray();
    }
    default:
        return QByteArray();
    }
}

QByteArray ISimulatedWifiCamera::answerAfter(Client* client, int msecs, const QByteArray& reply)
{
    if (msecs <= 0)
        return reply;
    // The client may be gone by then: its socket, the timer's context, takes the answer along.
    QTimer::singleShot(msecs, client->socket, [this, client, reply]() {
        // Checked even so, since dropConnections deletes the Client while its socket only waits
        // for deleteLater.
        if (clients.contains(client))
            write(client, reply);
    });
    return QByteArray();
}

void ISimulatedWifiCamera::noticeOthers(Client* sender)
{
    // The notice carries no client id, and it is sent whole with the current encoder bytes.
    const QByteArray notice = QByteArray::fromHex("0f0f1000") + stateOk + encoder;
    for (Client* client : qAsConst(clients)) {
        if (client != sender && client->bound)
            write(client, notice);
    }
}

// Cuts bytes by the current pacing. Bytewise gives one piece per byte, the first at once and each
// next after splitDelay. A split gives two pieces, otherwise there is one; for example, splitAfter
// 3 on a 7-byte reply sends 3 bytes, then 4 after splitDelay.
void ISimulatedWifiCamera::write(Client* client, const QByteArray& bytes)
{
    QList<Outgoing> pieces;
    if (bytewise) {
        for (int at = 0; at < bytes.size(); ++at)
            pieces.append({ bytes.mid(at, 1), at == 0 ? 0 : splitDelay, Outgoing::Action::Bytes });
    } else if (splitAfter > 0 && bytes.size() > splitAfter) {
        pieces.append({ bytes.left(splitAfter), 0, Outgoing::Action::Bytes });
        pieces.append({ bytes.mid(splitAfter), splitDelay, Outgoing::Action::Bytes });
    } else {
        pieces.append({ bytes, 0, Outgoing::Action::Bytes });
    }
    send(client, pieces);
}

void ISimulatedWifiCamera::send(Client* client, const QList<Outgoing>& outgoing)
{
    // Queued behind whatever already waits, so no write overtakes an earlier delayed piece.
    client->outbox += outgoing;
    if (!client->waiting)
        sendNext(client);
}

// Writes pieces from the front until one needs a delay, holds, or ends the connection.
void ISimulatedWifiCamera::sendNext(Client* client)
{
    while (!client->outbox.isEmpty()) {
        Outgoing& next = client->outbox.first();
        if (next.delayMs > 0) {
            client->waiting = true;
            // The timer goes with the socket should the client go first.
            QTimer::singleShot(next.delayMs, client->socket, [this, client]() {
                if (!clients.contains(client))
                    return;
                client->waiting = false;
                // The delay is spent, so the next pass writes this piece instead of starting
                // another timer.
                client->outbox.first().delayMs = 0;
                sendNext(client);
            });
            return;
        }
        // Waiting stays set and the piece stays in place, so nothing queued later ever goes out on
        // this connection.
        if (next.action == Outgoing::Action::Hold) {
            client->waiting = true;
            return;
        }
        const Outgoing piece = client->outbox.takeFirst();
        QTcpSocket* socket = client->socket;
        if (piece.action == Outgoing::Action::Bytes) {
            socket->write(piece.bytes);
            continue;
        }
        // Anything queued after a close or reset is dropped.
        client->outbox.clear();
        // Later, so that a request loop is done with the client the close removes.
        const bool reset = piece.action == Outgoing::Action::Reset;
        QTimer::singleShot(0, socket, [socket, reset]() {
            if (!reset) {
                socket->disconnectFromHost();
                return;
            }
            // Queued bytes are flushed first, each round waiting up to 5 s, so they go out before
            // the reset.
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(5000)) { }
            // A zero linger turns the close into a reset.
            const linger noLinger { 1, 0 };
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof(noLinger));
            socket->abort();
        });
        return;
    }
}

// Queues a header carrying the JPEG length, then the JPEG in pieces. The length is taken after
// damage but before a cut, so a cut picture announces more bytes than it sends.
void ISimulatedWifiCamera::answerPicture(Client* client, int number)
{
    QByteArray jpeg = pictureJpeg(number);
    if (damagedPictures > 0) {
        --damagedPictures;
        // The last two bytes are dropped, and the length announced below matches the shorter
        // picture.
        jpeg.chop(2);
    }
    write(client, client->id + QByteArray::fromHex("0900") + stateOk + littleEndian32(quint32(jpeg.size())));

    int pieceBytes = jpeg.size();
    int interval = 0;
    if (tricklingPictures > 0) {
        --tricklingPictures;
        pieceBytes = trickleBytes;
        interval = trickleInterval;
    } else if (photoRate > 0) {
        // 40000 bytes per second gives 10000-byte pieces every 250 ms; any rate under 8 still
        // sends 1 byte per piece.
        pieceBytes = qMax(1, photoRate / 4);
        interval = 250;
    }
    Outgoing::Action end = Outgoing::Action::Bytes;
    if (pictureCut != PictureCut::None && picturesToCut > 0) {
        --picturesToCut;
        // Half the bytes, rounded down; then Close disconnects, Drop resets, and any other cut
        // holds the connection silent.
        jpeg = jpeg.left(jpeg.size() / 2);
        end = pictureCut == PictureCut::Close ? Outgoing::Action::Close
            : pictureCut == PictureCut::Drop  ? Outgoing::Action::Reset
                                              : Outgoing::Action::Hold;
    }
    QList<Outgoing> pieces;
    // The first piece also waits for the interval, so trickled data starts one interval after the
    // header.
    for (int at = 0; at < jpeg.size(); at += pieceBytes)
        pieces.append({ jpeg.mid(at, pieceBytes), interval, Outgoing::Action::Bytes });
    if (end != Outgoing::Action::Bytes)
        pieces.append({ QByteArray(), 0, end });
    send(client, pieces);
}

QByteArray ISimulatedWifiCamera::pictureJpeg(int number) const
{
    QImage page = simulatedPage(resolution());
    if (numberedPictures && number > 0) {
        // A block of its own colour in the desk's corner tells the pictures apart.
        QPainter painter(&page);
        // The hue steps 67 degrees per number: picture 1 has hue 67, and picture 6 has 402 mod 360
        // = 42.
        painter.fillRect(QRect(8, 8, 48, 48), QColor::fromHsv((number * 67) % 360, 255, 255));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(page);
    return jpeg;
}
