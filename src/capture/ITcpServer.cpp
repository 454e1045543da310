#include "capture/ITcpServer.h"

#include "capture/FreeFileName.h"
#include "capture/LinkMoment.h"
#include "capture/RecordingCheck.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpSocket>

namespace {

// A connection that does not show the token within this time is closed.
constexpr int tokenWaitMs = 5000;
// How long a recorder that named its file gets to leave once asked to, before it is killed; at the
// program's close, whose wait it holds, less.
constexpr int leaveWaitMs = 5000;
constexpr int closeLeaveWaitMs = 1000;
// How long reading what a recorder wrote may take before it is kept unread.
constexpr int checkBoundMs = 10000;
// At the program's close, past its wait, how often a recorder still finishing is looked at: one that
// has not said so within this time (four times what it says it at) has stopped answering.
constexpr int closeLookMs = 4 * ITcpServer::finishingIntervalMs;
// How long the link of a recorder whose process has ended may take to hand over its last replies
// and drop, which the system does right after.
constexpr int lastWordsWaitMs = 2000;
// How often the recorder is told how far commands have been sent: what it captures waits about this
// long before it goes to its file, well under the 100 ms between its pictures.
constexpr int allSentIntervalMs = 20;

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
    // A bound is kept to the millisecond: a coarse timer may end a wait up to 5 % early.
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &ITcpServer::onDeadline);
    m_allSent.setInterval(allSentIntervalMs);
    connect(&m_allSent, &QTimer::timeout, this, &ITcpServer::sayAllSent);
    startServer();
}

ITcpServer::~ITcpServer()
{
    delete m_pCheck;
    // Released at the exit, once waitUntilClosed has heard every recording out: whatever still runs
    // (nothing, unless a recorder did not go when killed) is killed and left to the system. Waiting
    // for it would hold the exit, and so would deleting it: QProcess waits 30 s for its process.
    takeProcess();
    const auto left = findChildren<QProcess*>();
    for (QProcess* process : left) {
        process->disconnect();
        if (process->state() != QProcess::NotRunning)
            abandon(process);
    }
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
    const bool valid = m_state == State::Launching && !m_pClient && separator >= 0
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
    m_state = State::AwaitingStart;
    m_allSent.start();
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
    case 1: {
        qDebug().noquote() << "录屏成功：" + info;
        if (m_state != State::AwaitingStart && m_state != State::Recording && m_state != State::Finishing
            && m_state != State::FinishingAtClose)
            break;
        // Its last word: nothing more is wanted from it, and its leaving is no news.
        const bool onShow = m_state == State::AwaitingStart || m_state == State::Recording;
        m_deadline.stop();
        releaseClient();
        m_namedFile = info;
        m_state = State::CheckingNamed;
        // Named unasked: the recording on show has ended.
        if (onShow)
            emit recordMessage(4);
        if (m_state != State::CheckingNamed)
            break;
        if (info.isEmpty() || !QFileInfo::exists(info)) {
            // "Open file" could not open it: no recording to show.
            qDebug().noquote() << "the file the recorder named is not there:" << info;
            m_namedFile.clear();
            m_state = State::Idle;
            m_recordingFile.clear();
            emit recorderNotFinished(QString(), false);
            launchWaiting();
            break;
        }
        // A recording stopped as it started may hold no picture: such a file is no recording.
        m_pCheck = new RecordingCheck(info, checkBoundMs, this);
        connect(m_pCheck, &RecordingCheck::checked, this, &ITcpServer::onNamedChecked);
        break;
    }
    case 2:
        qDebug().noquote() << "开始录屏";
        // After a stop asked before the start the file's deadline holds, and the user, who stopped
        // it, is not shown a recording again.
        if (m_state != State::AwaitingStart)
            break;
        m_state = State::Recording;
        m_deadline.stop();
        emit recordMessage(2);
        break;
    case 3:
        qDebug().noquote() << "开始录屏失败";
        if (m_state != State::AwaitingStart && m_state != State::Finishing)
            break;
        m_deadline.stop();
        m_state = State::Idle;
        // The recorder made no file, or removed it.
        m_recordingFile.clear();
        // A failed start says why in its info.
        emit recordMessage(3, info);
        launchWaiting();
        break;
    case finishingCode:
        // Not logged: said several times a second.
        if (m_state == State::Finishing || m_state == State::FinishingAtClose)
            m_finishingSaidAt = m_sinceStop.elapsed();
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
        switch (m_state) {
        case State::AwaitingStart:
            failStart("link dropped before the recording started");
            break;
        case State::Recording:
        case State::Finishing:
        case State::FinishingAtClose:
            endUnfinished("its link dropped", false);
            break;
        default:
            // A recorder whose start failed leaves.
            releaseClient();
            emit recordMessage(4);
            break;
        }
    }
    qDebug() << "DeskCapture disconnect.";
}

void ITcpServer::onProcessFinished()
{
    switch (m_state) {
    case State::Launching:
        failStart("the recorder exited");
        break;
    case State::AwaitingStart:
    case State::Recording:
    case State::Finishing: {
        // Its last replies (why its start failed, its file) may still be on their way over the
        // link, which the system drops right after them: the drop decides.
        const int left = m_deadline.isActive() ? m_deadline.remainingTime() : lastWordsWaitMs;
        m_deadline.start(qMin(left, lastWordsWaitMs));
        break;
    }
    case State::FinishingAtClose: {
        // As above, within its file deadline: the close's looks bound no one that has gone, and the
        // file it has just named may still be on its way.
        const qint64 left = m_fileReplyTimeoutMs - m_sinceStop.elapsed();
        m_deadline.start(int(qBound<qint64>(0, left, lastWordsWaitMs)));
        break;
    }
    case State::EndingStart:
    case State::EndingRecording:
        processEnded();
        break;
    default:
        break;
    }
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

void ITcpServer::takeWhatCame()
{
    switch (m_state) {
    case State::Launching: {
        waitForNewConnection(0);
        const auto pending = m_pending.keys();
        for (QTcpSocket* socket : pending) {
            if (m_state != State::Launching)
                break;
            if (m_pending.contains(socket))
                socket->waitForReadyRead(0);
        }
        break;
    }
    case State::AwaitingStart:
    case State::Recording:
    case State::Finishing:
    case State::FinishingAtClose:
        if (m_pClient)
            m_pClient->waitForReadyRead(0);
        break;
    default:
        break;
    }
}

void ITcpServer::onDeadline()
{
    // This thread held past the deadline finds it due together with what the recorder said
    // meanwhile: what came in time counts, and may have settled the wait or started another.
    const State state = m_state;
    takeWhatCame();
    if (m_state != state || m_deadline.isActive())
        return;
    switch (m_state) {
    case State::Launching:
        failStart("no token in time");
        break;
    case State::AwaitingStart:
        if (isRecorderRunning())
            failStart("no start reply in time", true);
        else
            failStart("the recorder exited");
        break;
    case State::Recording:
        endUnfinished("the recorder exited", false);
        break;
    case State::Finishing:
        if (isRecorderRunning())
            endUnfinished("no file named in time", true);
        else
            endUnfinished("the recorder exited", false);
        break;
    case State::FinishingAtClose:
        if (isRecorderRunning())
            lookAtTheClose();
        else
            endUnfinished("the recorder exited", false);
        break;
    case State::EndingStart:
    case State::EndingRecording:
        qDebug() << "recorder process not gone" << (m_bClosing ? closeLeaveWaitMs : leaveWaitMs)
                 << "ms after it was killed; left to end";
        processEnded();
        break;
    default:
        break;
    }
}

void ITcpServer::failStart(const char* why, bool silent)
{
    if (m_state != State::Launching && m_state != State::AwaitingStart)
        return;
    qDebug() << "the screen recorder did not start:" << why;
    m_deadline.stop();
    m_token.clear();
    releaseClient();
    m_bEndSilent = silent;
    m_state = State::EndingStart;
    endProcess();
}

void ITcpServer::endUnfinished(const char* why, bool silent)
{
    qDebug() << "the screen recorder ended without naming its file:" << why;
    m_deadline.stop();
    // Released first: an ended recorder can never report later.
    releaseClient();
    m_bEndSilent = silent;
    m_state = State::EndingRecording;
    // The recording on show lost its recorder; one the user stopped is no longer on show.
    if (!silent)
        emit recordMessage(4);
    if (m_state == State::EndingRecording)
        endProcess();
}

void ITcpServer::endProcess()
{
    if (!isRecorderRunning()) {
        processEnded();
        return;
    }
    // Its work is not wanted, or it does not answer: a stopped process would not even take a request
    // to terminate. Its file is read, or removed, once it is gone: not while it may still write.
    m_pProcess->kill();
    m_deadline.start(m_bClosing ? closeLeaveWaitMs : leaveWaitMs);
}

void ITcpServer::abandon(QProcess* process)
{
    qDebug() << "recorder process" << process->processId() << "not gone when killed; left to the system";
    process->kill();
    process->setParent(nullptr);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, &QObject::deleteLater);
}

void ITcpServer::processEnded()
{
    m_deadline.stop();
    if (QProcess* process = takeProcess()) {
        if (process->state() == QProcess::NotRunning) {
            qDebug() << "recorder process ended";
            // It may be the sender of the signal being handled.
            process->deleteLater();
        } else {
            // Stuck in the system (a stalled disk): reaped whenever it goes, and never waited for.
            abandon(process);
        }
    }
    if (m_state == State::EndingStart) {
        // The user is told no recording started: none may appear, whole or in part.
        if (!m_recordingFile.isEmpty() && QFile::exists(m_recordingFile)) {
            const bool removed = QFile::remove(m_recordingFile);
            qDebug().noquote() << "recording file of a recorder that did not start" << (removed ? "removed:" : "kept:")
                               << m_recordingFile;
        }
        m_recordingFile.clear();
        m_state = State::Idle;
        emit recorderNotStarted(m_bEndSilent);
        launchWaiting();
        return;
    }
    if (m_state != State::EndingRecording)
        return;
    m_state = State::Checking;
    if (m_recordingFile.isEmpty() || !QFileInfo::exists(m_recordingFile)) {
        onChecked(playablevideo::Content::NoPicture);
        return;
    }
    m_pCheck = new RecordingCheck(m_recordingFile, checkBoundMs, this);
    connect(m_pCheck, &RecordingCheck::checked, this, &ITcpServer::onChecked);
}

void ITcpServer::onChecked(playablevideo::Content content)
{
    const QString file = m_recordingFile;
    if (m_pCheck) {
        m_pCheck->deleteLater();
        m_pCheck = nullptr;
    }
    // What reached the disk is the user's when a player can show it, or when it could not be read
    // to tell; a file read whole that shows nothing is no recording.
    QString kept;
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        switch (content) {
        case playablevideo::Content::Picture:
            kept = file;
            qDebug().noquote() << "recording file of a recorder that did not finish kept:" << kept;
            break;
        case playablevideo::Content::Unknown:
            kept = file;
            qDebug().noquote() << "recording file of a recorder that did not finish, not read through, kept:" << kept;
            break;
        case playablevideo::Content::NoPicture: {
            const bool removed = QFile::remove(file);
            qDebug().noquote() << "recording file of a recorder that did not finish, without a picture,"
                               << (removed ? "removed:" : "could not be removed:") << file;
            break;
        }
        }
    }
    m_state = State::Idle;
    m_recordingFile.clear();
    emit recorderNotFinished(kept, m_bEndSilent);
    launchWaiting();
}

void ITcpServer::onNamedChecked(playablevideo::Content content)
{
    const QString file = m_namedFile;
    if (m_pCheck) {
        m_pCheck->deleteLater();
        m_pCheck = nullptr;
    }
    m_namedFile.clear();
    m_state = State::Idle;
    m_recordingFile.clear();
    if (content == playablevideo::Content::NoPicture) {
        const bool removed = QFile::remove(file);
        qDebug().noquote() << "recording file named by the recorder, without a picture,"
                           << (removed ? "removed:" : "could not be removed:") << file;
        emit recordingEmpty(file);
    } else {
        emit recordMessage(1, file);
    }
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
    m_pClient->flush();
    qDebug().noquote() << QString::fromUtf8(payload) + QStringLiteral("socket send data len:%1").arg(written);
    return true;
}

bool ITcpServer::sendCommand(const QByteArray& command, qint64 givenAt)
{
    if (!m_pClient)
        return false;
    // The moment first, in the same write: the recorder has it when it reads the command.
    const qint64 moment = givenAt < 0 ? linkmoment::now() : givenAt;
    const QByteArray frames = packMessage(linkmoment::payload(moment)) + packMessage(command);
    const qint64 written = m_pClient->write(frames);
    // Out now, not on a later pass of the event loop: till then the recorder would go on recording.
    m_pClient->flush();
    qDebug().noquote() << QString::fromUtf8(command) + QStringLiteral("socket send data len:%1").arg(written);
    return true;
}

void ITcpServer::sayAllSent()
{
    // Commands are given and sent on this thread: when this runs, each given before now has gone.
    if (!m_pClient || (m_state != State::AwaitingStart && m_state != State::Recording)) {
        m_allSent.stop();
        return;
    }
    m_pClient->write(packMessage(linkmoment::sentPayload(linkmoment::now())));
    m_pClient->flush();
}

bool ITcpServer::sendStop(qint64 givenAt)
{
    // A recorder already told, or not linked yet, is not told.
    if (m_state == State::AwaitingStart || m_state == State::Recording)
        stopRecording(givenAt);
    return true;
}

void ITcpServer::stopRecording(qint64 givenAt)
{
    sendCommand("1", givenAt);
    m_state = State::Finishing;
    m_sinceStop.start();
    m_finishingSaidAt = -1;
    m_deadline.start(m_fileReplyTimeoutMs);
}

bool ITcpServer::sendPause(const bool& pause)
{
    if (m_state == State::AwaitingStart || m_state == State::Recording)
        sendCommand(pause ? "2" : "3");
    return true;
}

bool ITcpServer::isConnected() const
{
    return m_bConnected;
}

bool ITcpServer::startRecorder(const QString& file, const QRect& area)
{
    if (m_state == State::Idle) {
        launch(file, area);
        return true;
    }
    // The last recording is heard out first: its file named, or its end told.
    qDebug().noquote() << "the next recording waits for the last one's outcome:" << file;
    m_waitingFile = file;
    m_waitingArea = area;
    if (m_state == State::Launching)
        failStart("a next recording was asked for before it linked");
    else if (m_state == State::AwaitingStart || m_state == State::Recording)
        stopRecording();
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
    m_bClosing = false;

    retireProcess();
    releaseClient();

    m_token = freshToken();
    m_recordingFile = freefilename::firstFree(file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(portVariable, QString::number(serverPort()));
    environment.insert(tokenVariable, QString::fromLatin1(m_token));
    m_pProcess = new QProcess(this);
    m_pProcess->setProcessEnvironment(environment);
    m_pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcess* process = m_pProcess;
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &ITcpServer::onProcessFinished);
    connect(process, &QProcess::started, this, [arguments] { qDebug().noquote() << "true" << arguments; });
    // Told once the caller has returned, as every other outcome of the launch.
    connect(
        process, &QProcess::errorOccurred, process,
        [this, process, arguments](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart || process != m_pProcess)
                return;
            qDebug().noquote() << "false" << arguments;
            failStart("the program did not start");
        },
        Qt::QueuedConnection);
    m_state = State::Launching;
    m_deadline.start(m_startTimeoutMs);
    // Without a listening server the recorder could never connect.
    if (!isListening()) {
        QTimer::singleShot(0, process, [this] { failStart("the link does not listen"); });
        return;
    }
    process->start(m_program, arguments, QIODevice::ReadWrite);
}

void ITcpServer::closeRecorder(int stopWaitMs)
{
    m_bClosing = true;
    m_waitingFile.clear();
    switch (m_state) {
    case State::Launching:
    case State::AwaitingStart:
        // Nothing is recorded yet.
        failStart("the program closes");
        break;
    case State::Recording:
        stopRecording();
        Q_FALLTHROUGH();
    case State::Finishing: {
        m_state = State::FinishingAtClose;
        // What is left of its wait since the stop: a recorder that has already let it pass is looked
        // at on the next pass, as at any deadline, once what it said meanwhile has been read.
        const qint64 left = qMin<qint64>(stopWaitMs - m_sinceStop.elapsed(), m_deadline.remainingTime());
        m_deadline.start(int(qMax<qint64>(left, 0)));
        break;
    }
    default:
        break;
    }
}

void ITcpServer::lookAtTheClose()
{
    // The close's short wait is meant for a recorder that has stopped answering. One that answers
    // may still be waiting for the last of the sound up to the stop (seconds on a busy machine, its
    // file and its processor time standing still meanwhile): it says so, and is given what it
    // would have had with the program running. The file deadline from its stop is the bound of any
    // recorder.
    const qint64 sinceStop = m_sinceStop.elapsed();
    const qint64 left = m_fileReplyTimeoutMs - sinceStop;
    const bool answering = m_finishingSaidAt >= 0 && sinceStop - m_finishingSaidAt <= closeLookMs;
    if (answering && left > 0) {
        qDebug() << "the program closes; the screen recorder is still finishing its file," << sinceStop
                 << "ms after its stop";
        m_deadline.start(int(qMin<qint64>(closeLookMs, left)));
        return;
    }
    endUnfinished("the program closes", true);
}

void ITcpServer::waitUntilClosed()
{
    if (m_state == State::Launching || m_state == State::AwaitingStart || m_state == State::Recording)
        closeRecorder();
    // Every state left ends at its deadline, or at the bound of the file's check.
    while (m_state != State::Idle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Recorders that named their files are leaving by themselves (asked to hurry): what is left of
    // them is killed after a short while, and reaped within a bound.
    retireProcess();
    // A process that has gone deletes itself meanwhile.
    QList<QPointer<QProcess>> leaving;
    const auto children = findChildren<QProcess*>();
    for (QProcess* process : children) {
        if (process->state() != QProcess::NotRunning)
            leaving << process;
    }
    const auto running = [&leaving] {
        for (const QPointer<QProcess>& process : qAsConst(leaving)) {
            if (process && process->state() != QProcess::NotRunning)
                return true;
        }
        return false;
    };
    const auto waitWhileRunning = [&running](int ms) {
        QTimer bound;
        bound.setSingleShot(true);
        bound.start(ms);
        while (running() && bound.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    waitWhileRunning(closeLeaveWaitMs);
    for (const QPointer<QProcess>& process : qAsConst(leaving)) {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    }
    waitWhileRunning(leaveWaitMs);
}

QProcess* ITcpServer::takeProcess()
{
    QProcess* process = m_pProcess;
    m_pProcess = nullptr;
    if (process)
        process->disconnect(this);
    return process;
}

void ITcpServer::retireProcess()
{
    QProcess* process = takeProcess();
    if (!process)
        return;
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // It has named its file: asked to hurry, then ended, without the window waiting for it.
    process->terminate();
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, &QObject::deleteLater);
    QTimer::singleShot(leaveWaitMs, process, [process] { process->kill(); });
}
