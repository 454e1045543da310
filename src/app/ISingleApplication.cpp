/*
 * Decides at construction whether this process is the first with its id. An exclusive non-blocking
 * flock on a runtime-folder file either succeeds, and the process then serves a local socket, or
 * fails as busy, and isRunning reports true. A message travels as a 4-byte length followed by
 * UTF-8 text; the server answers "ack", emits messageReceived and disconnects.
 */
#include "app/ISingleApplication.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray ack("ack");
const int receiveTimeoutMs = 2000;

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

ISingleApplication::ISingleApplication(const QString& appId, int& argc, char** argv)
    : QApplication(argc, argv)
    , m_id(appId)
    , m_lockFd(-1)
    , m_running(false)
    , m_server(nullptr)
{
    const QString base = runtimeFolder() + QLatin1Char('/') + appId;
    m_lockPath = base + QStringLiteral(".lock");
    m_serverPath = base + QStringLiteral(".socket");

    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    m_lockFd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        return; // Without a lock file no instance can be detected; run alone.
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another process holds the lock; any other flock failure leaves
        // isRunning false and starts no server.
        m_running = (errno == EWOULDBLOCK);
        ::close(m_lockFd);
        m_lockFd = -1;
        return;
    }
    listen();
}

ISingleApplication::~ISingleApplication()
{
    releaseGuard();
}

void ISingleApplication::releaseGuard()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool ISingleApplication::isRunning() const
{
    return m_running;
}

QString ISingleApplication::id() const
{
    return m_id;
}

void ISingleApplication::activateWindow()
{
}

bool ISingleApplication::sendMessage(const QString& message, int timeout)
{
    const QByteArray payload = message.toUtf8();
    // Only a process that found another instance sends; longer payloads are refused before
    // connecting, because the receiver would abort them.
    if (!m_running || payload.size() > maxMessageSize)
        return false;

    QLocalSocket socket;
    socket.connectToServer(m_serverPath);
    if (!socket.waitForConnected(timeout))
        return false;
    QByteArray frame;
    // QDataStream writes the length big-endian: "hi" becomes 00 00 00 02 followed by 'h' 'i'.
    QDataStream(&frame, QIODevice::WriteOnly) << static_cast<quint32>(payload.size());
    frame.append(payload);
    socket.write(frame);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    // The ack may arrive in pieces, so reading waits until all three bytes are there, with each
    // wait bounded by timeout.
    while (socket.bytesAvailable() < ack.size()) {
        if (!socket.waitForReadyRead(timeout))
            return false;
    }
    return socket.read(ack.size()) == ack;
}

void ISingleApplication::listen()
{
    // The lock proves no live owner uses the socket: whatever is left there is stale.
    QLocalServer::removeServer(m_serverPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // If listening fails, the lock is still held, so this process stays the single instance but
    // receives no messages.
    if (!m_server->listen(m_serverPath))
        return;
    connect(m_server, &QLocalServer::newConnection, this, &ISingleApplication::receiveConnection);
}

void ISingleApplication::receiveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The socket is deleted after the peer disconnects; it is also the context of the timer
        // and the slot, so both go with it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its message is cut off.
        QTimer::singleShot(receiveTimeoutMs, socket, [socket] { socket->abort(); });
        auto readMessage = [this, socket] {
            // The length is peeked, not read, so a frame still arriving is left whole for the next
            // readyRead.
            if (socket->bytesAvailable() < 4)
                return;
            quint32 size = 0;
            QDataStream(socket->peek(4)) >> size;
            if (size > static_cast<quint32>(maxMessageSize)) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < 4 + static_cast<qint64>(size))
                return;
            socket->read(4);
            const QString message = QString::fromUtf8(socket->read(size));
            socket->write(ack);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT messageReceived(message);
        };
        connect(socket, &QLocalSocket::readyRead, socket, readMessage);
        // Data buffered before the connection was made may raise no further readyRead, so the
        // first check runs now.
        readMessage();
    }
}
