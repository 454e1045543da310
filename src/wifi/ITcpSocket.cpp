#include "wifi/ITcpSocket.h"

#include <QBuffer>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QImageReader>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

namespace {

const int connectWait = 30000;
const int sendInterval = 50;
// Waits are cut into slices so that a stop request is seen promptly.
const int waitSlice = 100;
const qint64 readBufferBytes = 1024 * 1024;
// Four times the camera's largest picture (3264 x 2448).
const qint64 maxPicturePixels = 4LL * 3264 * 2448;

// Whether the JPEG's last scan is followed by its end marker. Inside scan data a 0xFF byte is
// followed only by 0x00 or a restart marker, so both markers are found only where they stand.
bool endsWhole(const QByteArray& jpeg)
{
    const int lastScan = jpeg.lastIndexOf(QByteArrayLiteral("\xff\xda"));
    return lastScan >= 0 && jpeg.indexOf(QByteArrayLiteral("\xff\xd9"), lastScan) >= 0;
}

} // namespace

ITcpSocket::ITcpSocket(const QString& host, const int& port)
    : port(port)
    , host(host)
{
}

ITcpSocket::~ITcpSocket()
{
    // Ends a connect wait or a picture read at once instead of after their time-outs.
    requestInterruption();
    quit();
    wait();
}

void ITcpSocket::setReadWait(int msecs)
{
    readWait = msecs;
}

void ITcpSocket::setReadLimit(int msecs)
{
    readLimit = msecs;
}

void ITcpSocket::setPreviousFailure(const QString& reason)
{
    previousFailure = reason;
}

void ITcpSocket::run()
{
    if (previousFailure.isEmpty())
        qDebug().noquote() << QStringLiteral("ip: %1 port: %2").arg(host).arg(port);

    socket = new QTcpSocket();
    // Replies are a few bytes and pictures are taken from the socket in pieces, so a small
    // buffer serves both; the peer can never make this side hold more unread bytes.
    socket->setReadBufferSize(readBufferBytes);
    connect(socket, &QTcpSocket::disconnected, this, &ITcpSocket::slDisconnectedSlot, Qt::DirectConnection);
    connect(socket, &QTcpSocket::readyRead, this, &ITcpSocket::slReadMessageSlot, Qt::DirectConnection);
    connect(socket, &QAbstractSocket::errorOccurred, this, &ITcpSocket::slErrorSlot, Qt::DirectConnection);

    if (!waitForConnection()) {
        const QString reason = socket->error() == QAbstractSocket::UnknownSocketError
            ? QStringLiteral("Socket operation timed out")
            : socket->errorString();
        if (reason != previousFailure)
            qDebug().noquote() << QStringLiteral("tcp connect server error: ") + reason;
        delete socket;
        socket = nullptr;
        if (!isInterruptionRequested())
            emit sgConnectFailed(reason);
        return;
    }
    connected = true;

    sendTimer = new QTimer();
    sendTimer->setInterval(sendInterval);
    connect(sendTimer, &QTimer::timeout, this, &ITcpSocket::slSendMessageToServerSlot, Qt::DirectConnection);
    restTimer = new QTimer();
    restTimer->setSingleShot(true);
    restTimer->setTimerType(Qt::PreciseTimer);
    connect(restTimer, &QTimer::timeout, this, &ITcpSocket::restMissing, Qt::DirectConnection);
    qDebug().noquote() << "connect tcp server successful!";

    send(QByteArray::fromHex("ffffffff"));
    emit sgConnected();

    sendTimer->start();
    exec();

    {
        QMutexLocker locker(&sendMutex);
        countWritten();
    }
    sendTimer->stop();
    delete sendTimer;
    sendTimer = nullptr;
    delete restTimer;
    restTimer = nullptr;
    socket->disconnectFromHost();
    delete socket;
    socket = nullptr;
    qDebug().noquote() << "socket thread exit.";
}

bool ITcpSocket::waitForConnection()
{
    // An event loop rather than waitForConnected: quit() from the destructor ends it, and the
    // poll below catches a stop requested before the loop ran.
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(waitSlice);
    connect(&poll, &QTimer::timeout, &loop, [&]() {
        if (isInterruptionRequested() || clock.elapsed() >= connectWait)
            loop.quit();
    });
    connect(socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(socket, &QAbstractSocket::stateChanged, &loop, [&](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            loop.quit();
    });

    clock.start();
    socket->connectToHost(QHostAddress(host), quint16(port), QIODevice::ReadWrite);
    if (socket->state() != QAbstractSocket::ConnectedState && socket->state() != QAbstractSocket::UnconnectedState
        && !isInterruptionRequested()) {
        poll.start();
        loop.exec();
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        return true;
    socket->abort();
    return false;
}

quint64 ITcpSocket::send(const QByteArray& packet)
{
    QMutexLocker locker(&sendMutex);
    sendQueue.append(packet);
    return ++queued;
}

quint64 ITcpSocket::written()
{
    QMutexLocker locker(&sendMutex);
    return writtenWhole;
}

bool ITcpSocket::connectionUp()
{
    return socket && socket->state() == QAbstractSocket::ConnectedState && !isInterruptionRequested();
}

void ITcpSocket::slSendMessageToServerSlot()
{
    QMutexLocker locker(&sendMutex);
    for (const QByteArray& packet : qAsConst(sendQueue)) {
        const qint64 written = socket->write(packet);
        const bool flushed = socket->flush();
        qDebug().noquote() << (flushed ? "true" : "false") << QStringLiteral("socket send data len:%1").arg(written)
                           << QString::fromLatin1(packet.toHex());
        ++this->flushed;
        if (written != packet.size())
            writeFailed = true;
    }
    sendQueue.clear();
    countWritten();
}

void ITcpSocket::countWritten()
{
    // Bytes the system did not take at once wait in the socket's buffer; what is still there when
    // the connection ends never left.
    if (!writeFailed && socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0)
        writtenWhole = flushed;
}

void ITcpSocket::slReadMessageSlot()
{
    // A picture read takes only its own bytes; what follows it is delivered here too.
    while (socket && socket->bytesAvailable() > 0)
        emit sgReceivePacket(socket->readAll());
}

QImage ITcpSocket::readImage(const qint64& size, const QByteArray& head)
{
    if (size <= 0 || size > maxPictureBytes) {
        // The size comes from the peer; reading it would let the peer fill the memory. Dropping
        // the connection makes the owner connect anew.
        qDebug().noquote() << QStringLiteral("picture size refused: %1").arg(size);
        if (socket)
            socket->abort();
        return QImage();
    }

    qDebug().noquote() << QStringLiteral("picture announced: %1 bytes").arg(size);
    // Bytes past the picture are the next packet's, so no more than `size` is taken in.
    QByteArray buffer = head.left(int(size));
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer whole;
    whole.start();
    readingPicture = true;
    QString endedBy;
    while (buffer.size() < size) {
        if (!socket || isInterruptionRequested()) {
            endedBy = QStringLiteral("the link ended");
            break;
        }
        if (whole.elapsed() >= readLimit) {
            // A peer that trickles its bytes would hold the link, and every request behind it, for
            // good.
            qDebug().noquote() << QStringLiteral("picture read given up after %1 ms: %2 of %3 bytes")
                                      .arg(readLimit.load())
                                      .arg(buffer.size())
                                      .arg(size);
            break;
        }
        const int slice = qBound(1, qMin(readWait - int(quiet.elapsed()), readLimit - int(whole.elapsed())), waitSlice);
        if (socket->bytesAvailable() > 0 || socket->waitForReadyRead(slice)) {
            buffer += socket->read(size - buffer.size());
            quiet.restart();
            continue;
        }
        if (socket->state() != QAbstractSocket::ConnectedState) {
            endedBy = QStringLiteral("the connection closed");
            break;
        }
        if (quiet.elapsed() >= readWait) {
            endedBy = QStringLiteral("nothing came for %1 ms").arg(readWait.load());
            break;
        }
    }
    readingPicture = false;
    if (buffer.size() < size) {
        if (!endedBy.isEmpty())
            qDebug().noquote() << QStringLiteral("picture incomplete: %1 of %2 bytes in %3 ms, %4")
                                      .arg(buffer.size())
                                      .arg(size)
                                      .arg(whole.elapsed())
                                      .arg(endedBy);
        // The rest of the picture, should it come, would be read as replies: the connection goes,
        // and the owner makes a new one.
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->abort();
        return QImage();
    }
    qDebug().noquote() << QStringLiteral("picture read: %1 bytes in %2 ms").arg(size).arg(whole.elapsed());
    return pictureOf(size, buffer);
}

void ITcpSocket::awaitRest(int held, int whole)
{
    if (!restTimer)
        return;
    restHeld = held;
    restWhole = whole;
    // From the last bytes that came.
    if (held > 0)
        restTimer->start(readWait);
    else
        restTimer->stop();
}

void ITcpSocket::restMissing()
{
    qDebug().noquote() << QStringLiteral("reply incomplete: %1 of %2 bytes, nothing came for %3 ms")
                              .arg(restHeld)
                              .arg(restWhole)
                              .arg(readWait.load());
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        socket->abort();
}

QImage ITcpSocket::pictureOf(const qint64& size, const QByteArray& bytes)
{
    if (size <= 0 || size > maxPictureBytes || bytes.size() > size)
        return QImage();
    // A cut-off picture would decode with its missing part grey; it is no picture.
    if (bytes.size() < size)
        return QImage();

    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "JPEG");
    reader.setAutoDetectImageFormat(false);

    // The header names the dimensions; refuse a picture that would not fit in memory before
    // decoding it.
    const QSize dimensions = reader.size();
    if (!dimensions.isValid())
        return QImage();
    if (qint64(dimensions.width()) * dimensions.height() > maxPicturePixels) {
        qDebug().noquote()
            << QStringLiteral("picture dimensions refused: %1 x %2").arg(dimensions.width()).arg(dimensions.height());
        return QImage();
    }
    // The decoder fills a JPEG that ends early with grey and reports success.
    if (!endsWhole(bytes)) {
        qDebug().noquote() << "picture damaged: the JPEG ends early";
        return QImage();
    }
    QImage picture;
    if (!reader.read(&picture)) {
        qDebug().noquote() << QStringLiteral("picture damaged: ") + reader.errorString();
        return QImage();
    }
    return picture;
}

void ITcpSocket::slErrorSlot()
{
    // Each slice of a picture read that waits in vain ends in a time-out; the read says once how
    // it went.
    if (readingPicture && socket->error() == QAbstractSocket::SocketTimeoutError)
        return;
    const QString text = socket->errorString();
    // A camera that is still not there says so once, not at every try.
    if (!connected && text == previousFailure)
        return;
    emit sgError(text);
    qDebug().noquote() << text;
}

void ITcpSocket::slDisconnectedSlot()
{
    qDebug().noquote() << "disconnect from server.";
    emit sgDisconnect();
}
