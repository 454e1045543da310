#include "DeskCaptureSession.h"

#include "capture/ICAVInputStream.h"
#include "capture/IFFmpegApi.h"
#include "capture/ITcpServer.h"
#include "capture/LinkMoment.h"

#include <QDebug>
#include <QHostAddress>

#include <cerrno>
#include <sys/socket.h>

namespace {

// How often the link is looked at for commands while recording: what is seen and heard waits at
// most about this long (on an idle machine) before it goes to the file.
constexpr int clearingIntervalMs = 10;

} // namespace

DeskCaptureSession::DeskCaptureSession(const QString& file, const QRect& area, quint16 port, const QByteArray& token)
    : m_file(file)
    , m_area(area)
    , m_port(port)
    , m_token(token)
{
    IFFmpegApi* api = IFFmpegApi::instance();
    connect(api, &IFFmpegApi::sgRecordVideo, this, &DeskCaptureSession::onRecorded);
    connect(api, &IFFmpegApi::sgRecordError, this, &DeskCaptureSession::onRecordError);
    connect(&m_socket, &QTcpSocket::connected, this, &DeskCaptureSession::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &DeskCaptureSession::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &DeskCaptureSession::onDisconnected);
    m_clearing.setInterval(clearingIntervalMs);
    connect(&m_clearing, &QTimer::timeout, this, &DeskCaptureSession::clearCapture);
    m_finishing.setInterval(ITcpServer::finishingIntervalMs);
    connect(&m_finishing, &QTimer::timeout, this, &DeskCaptureSession::sayFinishing);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket.state() != QAbstractSocket::ConnectedState && !m_bRecording) {
            qDebug().noquote() << "DeskCapture: no link to the application:" << m_socket.errorString();
            end(1);
        }
    });
}

void DeskCaptureSession::start()
{
    m_socket.connectToHost(QHostAddress::LocalHost, m_port);
}

void DeskCaptureSession::send(const QByteArray& payload)
{
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    m_socket.write(LinkFrameParser::pack(payload));
    m_socket.flush();
}

void DeskCaptureSession::onConnected()
{
    send("0;" + m_token);
    IFFmpegApi* api = IFFmpegApi::instance();
    api->setExternalRecorder(false);
    api->init();
    api->holdCaptureForCommands(true);
    m_bRecording = api->startRecordTo(m_file, m_area);
    if (m_bRecording)
        m_clearing.start();
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // The link dropped while the capture was being opened.
        finish();
        return;
    }
    // The reason goes to the application, which tells the user: this process has no window.
    send(m_bRecording ? QByteArray("2") : api->startFailure().reply());
    if (!m_bRecording)
        end(1);
}

void DeskCaptureSession::onReadyRead()
{
    const QList<QByteArray> commands = m_frames.feed(m_socket.readAll());
    for (const QByteArray& command : commands) {
        qint64 moment = 0;
        if (linkmoment::parse(command, &moment)) {
            m_nextCommandAt = linkmoment::onClock(moment, ICAVInputStream::clock());
            continue;
        }
        // Given as it is read when the application gave no moment.
        const qint64 at = m_nextCommandAt >= 0 ? m_nextCommandAt : ICAVInputStream::clock();
        m_nextCommandAt = -1;
        if (command == "1")
            finish(at);
        else if (command == "2" || command == "3")
            IFFmpegApi::instance()->pauseRecordAt(command == "2", at);
        else
            qDebug() << "DeskCapture: unknown command" << command;
    }
}

bool DeskCaptureSession::linkIsQuiet()
{
    if (m_socket.bytesAvailable() > 0 || m_frames.pending() > 0 || m_nextCommandAt >= 0)
        return false;
    char byte = 0;
    const ssize_t peeked = ::recv(int(m_socket.socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void DeskCaptureSession::clearCapture()
{
    // The time is taken first: a command written after it is the next look's.
    const qint64 now = ICAVInputStream::clock();
    if (linkIsQuiet())
        IFFmpegApi::instance()->clearCaptureUntil(now);
}

void DeskCaptureSession::sayFinishing()
{
    // A file that stopped taking packets once the capture has ended (a stalled disk) is no work
    // going on: the application is not held for it.
    IFFmpegApi* api = IFFmpegApi::instance();
    const qint64 written = api->packetsWritten();
    if (api->isCaptureEnding() || written != m_packetsSaid)
        send(QByteArray::number(ITcpServer::finishingCode));
    m_packetsSaid = written;
}

void DeskCaptureSession::onDisconnected()
{
    qDebug() << "DeskCapture: link dropped";
    finish();
}

void DeskCaptureSession::finish(qint64 at)
{
    m_clearing.stop();
    if (m_bRecording) {
        m_bRecording = false;
        // The capture waits for the sound heard up to the stop, then the encoder writes out the
        // rest: seconds, in which this thread is free to say it is at work.
        IFFmpegApi::instance()->stopRecordAt(at < 0 ? ICAVInputStream::clock() : at);
        m_packetsSaid = -1;
        sayFinishing();
        m_finishing.start();
        // The run ends when the file is reported closed.
        return;
    }
    if (!IFFmpegApi::instance()->isRecording())
        end(0);
}

void DeskCaptureSession::onRecorded(const QString& path)
{
    send("1;" + path.toUtf8());
    end(0);
}

void DeskCaptureSession::onRecordError(const QString& message)
{
    qDebug().noquote() << "DeskCapture:" << message;
    end(1);
}

void DeskCaptureSession::end(int exitCode)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_finishing.stop();
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        m_socket.waitForBytesWritten(3000);
        m_socket.disconnectFromHost();
    }
    emit sgDone(exitCode);
}
