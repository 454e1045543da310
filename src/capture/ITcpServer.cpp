#include "capture/ITcpServer.h"

#include "capture/FreeFileName.h"
#include "capture/PlayableVideo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpSocket>

namespace {

// A connection that does not show the token within this time is closed.
constexpr int tokenWaitMs = 5000;
// How long a terminated recorder gets to finish its file before it is killed.
constexpr int terminateWaitMs = 5000;
constexpr int startWaitMs = 30000;

QByteArray freshToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex();
}

// Both ends are ours and file names on this system are UTF-8.
QString replyText(const QByteArray& payload)
{
    const int nul = payload.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? payload : payload.left(nul));
}

bool sameToken(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= char(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

ITcpServer::ITcpServer(QObject* parent)
    : QTcpServer(parent)
    , m_address(QHostAddress(QHostAddress::LocalHost).toString())
    , m_program(QCoreApplication::applicationDirPath() + QStringLiteral("/DeskCapture/DeskCapture"))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &ITcpServer::onDeadline);
    startServer();
}

ITcpServer::~ITcpServer()
{
    endProcess();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        delete it.key();
    delete m_pClient;
}

void ITcpServer::startServer()
{
    if (!listen(QHostAddress(m_address), quint16(m_port))) {
        qDebug().noquote() << "server listen error!" << errorString();
        emit error(QStringLiteral("server listen error!"));
    }
}

void ITcpServer::setAddress(const QString& address)
{
    m_address = address;
}

void ITcpServer::setPort(const int& port)
{
    m_port = port;
}

void ITcpServer::stopServer()
{
    releaseClient();
    const auto pending = m_pending.keys();
    for (QTcpSocket* socket : pending)
        dropPending(socket);
    close();
    disconnect();
}

void ITcpServer::setRecorderProgram(const QString& program)
{
    m_program = program;
}

bool ITcpServer::isRecorderRunning() const
{
    return m_pProcess && m_pProcess->state() != QProcess::NotRunning;
}

qint64 ITcpServer::recorderProcessId() const
{
    return isRecorderRunning() ? m_pProcess->processId() : 0;
}

void ITcpServer::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        const QString text = socket->errorString();
        delete socket;
        emit error(text);
        return;
    }
    m_pending.insert(socket, LinkFrameParser());
    connect(socket, &QTcpSocket::readyRead, this, &ITcpServer::onReadMessageSlot);
    connect(socket, &QTcpSocket::disconnected, this, &ITcpServer::onDisconnectedSlot);
    QTimer::singleShot(tokenWaitMs, socket, [this, socket] {
        if (m_pending.contains(socket)) {
            qDebug() << "recorder link: a connection without the token closed";
            dropPending(socket);
        }
    });
    qDebug() << "tcpsocket incomingConnection...";
}

void ITcpServer::dropPending(QTcpSocket* socket)
{
    m_pending.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ITcpServer::readPending(QTcpSocket* socket)
{
    const QList<QByteArray> payloads = m_pending[socket].feed(socket->readAll());
    if (payloads.isEmpty())
        return;
    const QString first = replyText(payloads.first());
    const int separator = first.indexOf(';');
    const bool valid = m_launch == Launch::AwaitingConnect && !m_pClient && separator >= 0
        && first.left(separator) == QLatin1String("0") && sameToken(first.mid(separator + 1).toUtf8(), m_token);
    if (!valid) {
        qDebug() << "recorder link: a connection without the token closed";
        dropPending(socket);
        return;
    }
    // The token is spent: no later connection can take the recorder's place.
    m_token.clear();
    // Keeps the start of a reply that came right behind the token.
    m_clientFrames = m_pending.take(socket);
    m_pClient = socket;
    m_launch = Launch::AwaitingStart;
    // Opening the screen and the sound takes seconds, busy or not: a deadline of its own, so that a
    // recorder that hangs there is ended and the user told.
    m_deadline.start(m_startReplyTimeoutMs);
    handleReply("0");
    for (int i = 1; i < payloads.size() && m_pClient == socket; ++i)
        handleReply(payloads.at(i));
}

void ITcpServer::onReadMessageSlot()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        return;
    if (m_pending.contains(socket)) {
        readPending(socket);
        return;
    }
    if (socket != m_pClient)
        return;
    const QList<QByteArray> payloads = m_clientFrames.feed(socket->readAll());
    for (const QByteArray& payload : payloads) {
        if (m_pClient != socket)
            break;
        handleReply(payload);
    }
}

void ITcpServer::handleReply(const QByteArray& payload)
{
    const QString text = replyText(payload);
    const int separator = text.indexOf(';');
    const int code = (separator < 0 ? text : text.left(separator)).toInt();
    const QString info = separator < 0 ? QString() : text.mid(separator + 1);
    switch (code) {
    case 0:
        m_bConnected = true;
        qDebug().noquote() << "连接成功：";
        emit recordMessage(0);
        break;
    case 1:
        qDebug().noquote() << "录屏成功：" + info;
        m_deadline.stop();
        m_launch = Launch::Idle;
        m_recordingFile.clear();
        emit recordMessage(1, info);
        launchWaiting();
        break;
    case 2:
        qDebug().noquote() << "开始录屏";
        // After a stop asked before the start, the file's deadline holds.
        if (m_launch == Launch::AwaitingConnect || m_launch == Launch::AwaitingStart) {
            m_launch = Launch::Started;
            m_deadline.stop();
        }
        emit recordMessage(2);
        break;
    case 3:
        qDebug().noquote() << "开始录屏失败";
        m_deadline.stop();
        m_launch = Launch::Idle;
        // The recorder made no file, or removed it.
        m_recordingFile.clear();
        // A failed start says why in its info.
        emit recordMessage(3, info);
        launchWaiting();
        break;
    default:
        break;
    }
}

void ITcpServer::onDisconnectedSlot()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket && m_pending.contains(socket)) {
        dropPending(socket);
        return;
    }
    if (socket && socket == m_pClient) {
        const bool beforeStart = m_launch == Launch::AwaitingStart;
        releaseClient();
        if (beforeStart) {
            failStart("link dropped before the recording started");
        } else {
            // Nothing more can come from this recorder.
            m_deadline.stop();
            m_launch = Launch::Idle;
            m_recordingFile.clear();
            emit recordMessage(4);
            launchWaiting();
        }
    }
    qDebug() << "DeskCapture disconnect.";
}

void ITcpServer::releaseClient()
{
    m_bConnected = false;
    if (!m_pClient)
        return;
    QTcpSocket* socket = m_pClient;
    m_pClient = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ITcpServer::onDeadline()
{
    switch (m_launch) {
    case Launch::AwaitingConnect:
        failStart("no token in time");
        break;
    case Launch::AwaitingStart:
        failStart("no start reply in time", true);
        break;
    case Launch::Finishing:
        abandonRecording();
        break;
    default:
        break;
    }
}

void ITcpServer::failStart(const char* why, bool silent)
{
    if (m_launch != Launch::AwaitingConnect && m_launch != Launch::AwaitingStart)
        return;
    qDebug() << "the screen recorder did not start:" << why;
    m_deadline.stop();
    m_launch = Launch::Idle;
    m_token.clear();
    releaseClient();
    endProcess(true);
    // The user is told no recording started: none may appear, whole or in part.
    if (!m_recordingFile.isEmpty() && QFile::exists(m_recordingFile)) {
        const bool removed = QFile::remove(m_recordingFile);
        qDebug().noquote() << "recording file of a recorder that did not start" << (removed ? "removed:" : "kept:")
                           << m_recordingFile;
    }
    m_recordingFile.clear();
    emit recorderNotStarted(silent);
}

void ITcpServer::abandonRecording()
{
    qDebug() << "the screen recorder did not name its file in time: ended";
    m_deadline.stop();
    m_launch = Launch::Idle;
    // It has not answered for the whole deadline: not asked to terminate and waited for again.
    releaseClient();
    endProcess(true);
    // What reached the disk is the user's when a player can show it; a file that shows nothing is
    // no recording.
    QString kept;
    if (!m_recordingFile.isEmpty() && QFile::exists(m_recordingFile)) {
        // Also when it could not be read to tell: only a file read whole may be found empty.
        if (playablevideo::content(m_recordingFile) != playablevideo::Content::NoPicture) {
            kept = m_recordingFile;
            qDebug().noquote() << "recording file of a recorder that did not finish kept:" << kept;
        } else {
            const bool removed = QFile::remove(m_recordingFile);
            qDebug().noquote() << "recording file of a recorder that did not finish, without a picture,"
                               << (removed ? "removed:" : "could not be removed:") << m_recordingFile;
        }
    }
    m_recordingFile.clear();
    emit recorderNotFinished(kept);
    launchWaiting();
}

QByteArray ITcpServer::packMessage(const QByteArray& payload) const
{
    return LinkFrameParser::pack(payload);
}

bool ITcpServer::sendMessage(const QByteArray& payload)
{
    if (!m_pClient)
        return false;
    const qint64 written = m_pClient->write(packMessage(payload));
    qDebug().noquote() << QString::fromUtf8(payload) + QStringLiteral("socket send data len:%1").arg(written);
    return true;
}

bool ITcpServer::sendStop()
{
    if (!m_bConnected)
        return true;
    sendMessage("1");
    if (m_launch == Launch::Started || m_launch == Launch::AwaitingStart) {
        m_launch = Launch::Finishing;
        m_deadline.start(m_fileReplyTimeoutMs);
    }
    return true;
}

bool ITcpServer::sendPause(const bool& pause)
{
    if (m_bConnected)
        sendMessage(pause ? "2" : "3");
    return true;
}

bool ITcpServer::isConnected() const
{
    return m_bConnected;
}

bool ITcpServer::startRecorder(const QString& file, const QRect& area)
{
    // A recorder still recording or writing its file is heard out first: its file named, or its end
    // at the file's deadline told, before the next one starts.
    if (m_launch == Launch::Started || m_launch == Launch::AwaitingStart)
        sendStop();
    if (m_launch == Launch::Finishing) {
        qDebug().noquote() << "the next recording waits for the last one's file:" << file;
        m_waitingFile = file;
        m_waitingArea = area;
        return true;
    }
    launch(file, area);
    return true;
}

void ITcpServer::launchWaiting()
{
    if (m_waitingFile.isEmpty())
        return;
    const QString file = m_waitingFile;
    m_waitingFile.clear();
    launch(file, m_waitingArea);
}

void ITcpServer::launch(const QString& file, const QRect& area)
{
    const QStringList arguments { file, QString::number(area.left()), QString::number(area.top()),
        QString::number(area.width()), QString::number(area.height()), m_bFirstStart ? "1" : "0" };
    m_bFirstStart = false;

    // A recorder that has named its file is leaving by itself.
    endRecorder();

    m_token = freshToken();
    m_recordingFile = freefilename::firstFree(file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(portVariable, QString::number(serverPort()));
    environment.insert(tokenVariable, QString::fromLatin1(m_token));
    m_pProcess = new QProcess;
    m_pProcess->setProcessEnvironment(environment);
    m_pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_pProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
        [this] { failStart("the recorder exited"); });
    m_launch = Launch::AwaitingConnect;
    // Without a listening server the recorder could never connect.
    if (isListening())
        m_pProcess->start(m_program, arguments, QIODevice::ReadWrite);
    const bool started = isListening() && m_pProcess->waitForStarted(startWaitMs);
    qDebug().noquote() << (started ? "true" : "false") << arguments;
    if (!started) {
        // Reported once the caller has returned, as every other outcome of the launch.
        QTimer::singleShot(0, this, [this] { failStart("the program did not start"); });
        return;
    }
    m_deadline.start(m_startTimeoutMs);
}

void ITcpServer::closeRecorder(int stopWaitMs)
{
    m_waitingFile.clear();
    const bool stopSent = m_launch == Launch::Finishing;
    // The wait below is this call's own: no deadline ends the recorder under it.
    m_deadline.stop();
    m_launch = Launch::Idle;
    m_token.clear();
    m_recordingFile.clear();
    if (m_bConnected && isRecorderRunning() && stopWaitMs > 0) {
        if (!stopSent)
            sendMessage("1");
        // The event loop keeps running so that the recorder's last replies are handled.
        QDeadlineTimer deadline(stopWaitMs);
        while (isRecorderRunning() && !deadline.hasExpired()) {
            m_pProcess->waitForFinished(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    endRecorder();
}

void ITcpServer::endRecorder()
{
    m_deadline.stop();
    m_launch = Launch::Idle;
    m_token.clear();
    m_recordingFile.clear();
    endProcess();
    releaseClient();
}

void ITcpServer::endProcess(bool force)
{
    if (!m_pProcess)
        return;
    QProcess* process = m_pProcess;
    m_pProcess = nullptr;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // A stopped process would not even take the request to terminate.
        if (!force)
            process->terminate();
        if (force || !process->waitForFinished(terminateWaitMs)) {
            process->kill();
            process->waitForFinished(terminateWaitMs);
        }
        qDebug() << "recorder process ended";
    }
    delete process;
}
