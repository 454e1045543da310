#include "DeskCaptureSession.h"

#include "capture/IFFmpegApi.h"

#include <QDebug>
#include <QHostAddress>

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
    m_bRecording = api->startRecordTo(m_file, m_area);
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
        if (command == "1")
            finish();
        else if (command == "2" || command == "3")
            IFFmpegApi::instance()->pauseRecord(command == "2");
        else
            qDebug() << "DeskCapture: unknown command" << command;
    }
}

void DeskCaptureSession::onDisconnected()
{
    qDebug() << "DeskCapture: link dropped";
    finish();
}

void DeskCaptureSession::finish()
{
    if (m_bRecording) {
        m_bRecording = false;
        IFFmpegApi::instance()->stopRecord();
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
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        m_socket.waitForBytesWritten(3000);
        m_socket.disconnectFromHost();
    }
    emit sgDone(exitCode);
}
