#include "DeskCaptureSession.h"

#include "app/ProcessExit.h"
#include "capture/ICAVInputStream.h"
#include "capture/IFFmpegApi.h"
#include "capture/ITcpServer.h"
#include "capture/LinkMoment.h"
#include "capture/RecordingCheck.h"

#include <QDebug>
#include <QFile>
#include <QHostAddress>

#include <sys/ioctl.h>

namespace {

// With its link gone, the recorder has as long to finish its file as the application would have
// given it after a stop; past that it ends as it is.
constexpr int orphanBoundMs = 30000;
// How often the capture is told how far the link has been read: what waits for it waits about
// this much longer than the hold.
constexpr int linkReadIntervalMs = 20;
// As long as the application gives the reading of a recording that was cut short.
constexpr int checkBoundMs = 10000;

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
    connect(&m_socket, &QTcpSocket::disconnected, this, &DeskCaptureSession::onLinkEnded);
    m_orphanBound.setSingleShot(true);
    m_orphanBound.setInterval(orphanBoundMs);
    connect(&m_orphanBound, &QTimer::timeout, this, &DeskCaptureSession::giveUp);
    m_linkRead.setInterval(linkReadIntervalMs);
    connect(&m_linkRead, &QTimer::timeout, this, &DeskCaptureSession::noteLinkRead);
    m_finishing.setInterval(ITcpServer::finishingIntervalMs);
    connect(&m_finishing, &QTimer::timeout, this, &DeskCaptureSession::sayFinishing);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket.state() == QAbstractSocket::ConnectedState)
            return;
        if (m_bLinked) {
            onLinkEnded();
            return;
        }
        qDebug().noquote() << "DeskCapture: no link to the application:" << m_socket.errorString();
        end(1);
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
    m_bLinked = true;
    send("0;" + m_token);
    IFFmpegApi* api = IFFmpegApi::instance();
    api->setExternalRecorder(false);
    api->init();
    api->holdCaptureForCommands(true);
    const bool started = api->startRecordTo(m_file, m_area);
    m_linkRead.start();
    m_bRecording = started;
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // The link dropped while the capture was being opened.
        onLinkEnded();
        return;
    }
    // The reason goes to the application, which tells the user: this process has no window. A link
    // found gone as this is sent has the run finish meanwhile.
    send(started ? QByteArray("2") : api->startFailure().reply());
    if (!started)
        end(1);
}

void DeskCaptureSession::onReadyRead()
{
    const QList<QByteArray> commands = m_frames.feed(m_socket.readAll());
    for (const QByteArray& command : commands) {
        qint64 moment = 0;
        if (linkmoment::parseSent(command, &moment)) {
            if (m_nextCommandAt < 0)
                IFFmpegApi::instance()->clearCaptureUntil(linkmoment::onClock(moment, ICAVInputStream::clock()));
            continue;
        }
        if (linkmoment::parse(command, &moment)) {
            m_nextCommandAt = linkmoment::onClock(moment, ICAVInputStream::clock());
            m_nextCommandLag = linkmoment::now() - moment;
            continue;
        }
        // Given as it is read when the application gave no moment.
        const qint64 at = m_nextCommandAt >= 0 ? m_nextCommandAt : ICAVInputStream::clock();
        if (m_nextCommandAt >= 0)
            qDebug().noquote() << QStringLiteral("DeskCapture: command %1 read %2 ms after it was given")
                                      .arg(QString::fromLatin1(command))
                                      .arg(m_nextCommandLag / 1000.0, 0, 'f', 3);
        m_nextCommandAt = -1;
        if (command == "1")
            finish(at);
        else if (command == "2" || command == "3")
            IFFmpegApi::instance()->pauseRecordAt(command == "2", at);
        else
            qDebug() << "DeskCapture: unknown command" << command;
    }
}

void DeskCaptureSession::noteLinkRead()
{
    // Taken before the look: bytes that come after it may be of a command given before it.
    const qint64 now = ICAVInputStream::clock();
    if (m_socket.state() != QAbstractSocket::ConnectedState || m_socket.bytesAvailable() > 0 || m_frames.pending() > 0
        || m_nextCommandAt >= 0)
        return;
    int unread = 0;
    if (::ioctl(int(m_socket.socketDescriptor()), FIONREAD, &unread) != 0 || unread > 0)
        return;
    IFFmpegApi::instance()->captureLinkReadUntil(now);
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

void DeskCaptureSession::onLinkEnded()
{
    if (m_bLinkEnded || m_bEnded)
        return;
    m_bLinkEnded = true;
    qDebug() << "DeskCapture: link dropped";
    m_orphanBound.start();
    finish();
}

void DeskCaptureSession::giveUp()
{
    qDebug() << "DeskCapture: file not finished" << orphanBoundMs << "ms after the link dropped; ending";
    removeIfNoPicture(IFFmpegApi::instance()->recordPath());
    // Its capture or its file is stuck: nothing held here can be released in order.
    ProcessExit::withoutStaticDestructors(1);
}

void DeskCaptureSession::removeIfNoPicture(const QString& path)
{
    if (!m_bLinkEnded || path.isEmpty() || IFFmpegApi::instance()->pictureWritten() || !QFile::exists(path))
        return;
    const bool removed = QFile::remove(path);
    qDebug().noquote() << "DeskCapture: file without a picture" << (removed ? "removed:" : "could not be removed:")
                       << path;
}

void DeskCaptureSession::finish(qint64 at)
{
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
    removeIfNoPicture(path);
    send("1;" + path.toUtf8());
    end(0);
}

void DeskCaptureSession::onRecordError(const QString& message)
{
    if (m_bEnded)
        return;
    qDebug().noquote() << "DeskCapture:" << message;
    const QString path = IFFmpegApi::instance()->recordPath();
    // Linked, the application reads what was written and tells the user.
    if (!m_bLinkEnded || path.isEmpty() || !QFile::exists(path)) {
        end(1);
        return;
    }
    // Nobody is left to: what shows no picture goes, by the application's own rule.
    auto* check = new RecordingCheck(path, checkBoundMs, this);
    connect(check, &RecordingCheck::checked, this, [this, check, path](playablevideo::Content content) {
        if (content == playablevideo::Content::NoPicture) {
            const bool removed = QFile::remove(path);
            qDebug().noquote() << "DeskCapture: file without a picture"
                               << (removed ? "removed:" : "could not be removed:") << path;
        }
        check->deleteLater();
        end(1);
    });
}

void DeskCaptureSession::end(int exitCode)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_finishing.stop();
    m_linkRead.stop();
    m_orphanBound.stop();
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        m_socket.waitForBytesWritten(3000);
        m_socket.disconnectFromHost();
    }
    emit sgDone(exitCode);
}
