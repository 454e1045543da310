#pragma once

#include "capture/LinkFrameParser.h"
#include "capture/PlayableVideo.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QProcess;
class QTcpSocket;
class RecordingCheck;

// Our end of the link to the screen-recorder program: a server on the loopback address, the
// launcher of the recorder and its framed commands and replies. A connection counts as the
// recorder only once its first message is "0;<token>" with the token of the last launch; the
// port and the token reach the recorder through its environment. Each command goes with the
// moment it was given (LinkMoment), so that a recorder slow to read it acts on it where it was
// given; it leaves this program as it is given, and between commands the recorder is told how far
// this program has sent, so that it holds what it captured while this program is too busy to send.
//
// One recorder at a time, in one state, with one deadline for the wait in hand: its token, its
// start reply, after a stop its file, the end of a process ended by us. Every recording ends with
// one outcome told: its start failed, its file named, or the recorder ended without naming it (at
// the deadline, because it died or its link dropped, or at the program's close), and then what it
// wrote is kept when it shows a picture or could not be read, and removed when it was read and
// shows none; a named file that shows no picture is removed too. Reading a file runs off this
// thread, and a process ended by us is reaped without this thread waiting for it. A start while the
// last recording is in hand waits for its outcome.
class ITcpServer : public QTcpServer
{
    Q_OBJECT
public:
    // Environment variables that carry the link to the recorder.
    static constexpr const char* portVariable = "LUMIDRA_RECORDER_PORT";
    static constexpr const char* tokenVariable = "LUMIDRA_RECORDER_TOKEN";
    // The recorder's reply while it writes out its file after a stop: it still answers. Said at
    // least this often.
    static constexpr int finishingCode = 5;
    static constexpr int finishingIntervalMs = 250;

    explicit ITcpServer(QObject* parent = nullptr);
    ~ITcpServer() override;

    void startServer();
    void setAddress(const QString& address);
    // 0 lets the system pick a free port.
    void setPort(const int& port);
    void stopServer();

    QByteArray packMessage(const QByteArray& payload) const;
    bool sendMessage(const QByteArray& payload);

    // The recorder program; by default DeskCapture/DeskCapture beside the application.
    void setRecorderProgram(const QString& program);
    QString recorderProgram() const { return m_program; }
    // How long a launched recorder has to connect with its token; 10 s unless a test asks less.
    void setStartTimeout(int ms) { m_startTimeoutMs = ms; }
    // How long a recorder that showed its token has to say how its start went; 30 s unless a test
    // asks less.
    void setStartReplyTimeout(int ms) { m_startReplyTimeoutMs = ms; }
    // How long a recorder told to stop has to name its finished file; 30 s unless a test asks less.
    void setFileReplyTimeout(int ms) { m_fileReplyTimeoutMs = ms; }
    // Our recorder process is running; its process id, 0 when none runs.
    bool isRecorderRunning() const;
    qint64 recorderProcessId() const;
    // A recording has not had its outcome told yet.
    bool hasRecordingInHand() const { return m_state != State::Idle; }

    // Launches a recorder, once the last recording's outcome has been told.
    virtual bool startRecorder(const QString& file, const QRect& area);
    // Tells the recorder to stop as from `givenAt` (linkmoment's clock; now when negative), which
    // must be on this thread's current pass; from then it has the file deadline to name its file.
    virtual bool sendStop(qint64 givenAt = -1);
    virtual bool sendPause(const bool& pause);
    virtual bool isConnected() const;
    // The program closes; returns at once. A recorder still starting is ended; one that records is
    // told to stop. It has `stopWaitMs` from its stop to name its file; past that it is ended as at
    // the deadline, unless it keeps saying it is finishing its file: it is then given up to its file
    // deadline from the stop. A start waiting for it is dropped.
    virtual void closeRecorder(int stopWaitMs = 0);
    // Handles events until the last recording's outcome has been told, closing first what would not
    // end by itself; then ends a recorder that named its file and has not left yet.
    void waitUntilClosed();

Q_SIGNALS:
    void error(QString text);
    // Replies 0 to 3, and 4 when the link drops; info: the file of 1, the reason of 3.
    void recordMessage(int code, QString info = QString());
    // The launched recorder failed, never connected with its token in time, or went away before
    // saying whether the recording started; `silent`: it linked and then did not say in time. It
    // has been ended and the file it may have made for the recording removed.
    void recorderNotStarted(bool silent);
    // The recorder ended without naming its file: `silent`, it did not name it within its deadline
    // (or the close's wait) and was ended; otherwise it died or its link dropped. `keptFile` is what
    // it wrote when that shows a picture or could not be read; empty when nothing was written or
    // what was written shows no picture and was removed.
    void recorderNotFinished(QString keptFile, bool silent);
    // The recorder named `file`, which shows no picture (stopped before the first): it has been
    // removed.
    void recordingEmpty(QString file);

public Q_SLOTS:
    void onDisconnectedSlot();
    void onReadMessageSlot();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    enum class State {
        Idle,
        // Started, its token not shown yet.
        Launching,
        // Linked, its start reply not come yet.
        AwaitingStart,
        Recording,
        // Told to stop, its file not named yet.
        Finishing,
        // As Finishing, the program closing: the close's wait from the stop, then, while the
        // recorder says it is still finishing its file, up to its file deadline.
        FinishingAtClose,
        // Its start failed; its process, ended, is being reaped before what it made is removed.
        EndingStart,
        // Ended without naming its file; its process is being reaped before what it wrote is read.
        EndingRecording,
        // Ended without naming its file; what it wrote is being read.
        Checking,
        // Its file named; whether it shows a picture is being read.
        CheckingNamed,
    };

    void launch(const QString& file, const QRect& area);
    void launchWaiting();
    void handleReply(const QByteArray& payload);
    void readPending(QTcpSocket* socket);
    void dropPending(QTcpSocket* socket);
    void releaseClient();
    // Reads what has come from the recorder, or connected as it, and waits unread in the system.
    void takeWhatCame();
    void onDeadline();
    void onProcessFinished();
    void failStart(const char* why, bool silent = false);
    // The recorder will not name its file: it is ended and what it wrote checked.
    void endUnfinished(const char* why, bool silent);
    // Kills the recorder's process without waiting; processEnded follows once it is reaped, or at
    // the bound.
    void endProcess();
    void processEnded();
    // Kills a process that may not go (stuck in the system) and lets it be: nothing waits for it,
    // its QProcess not even at the exit; deleted should it go.
    void abandon(QProcess* process);
    void onChecked(playablevideo::Content content);
    void onNamedChecked(playablevideo::Content content);
    bool sendCommand(const QByteArray& command, qint64 givenAt = -1);
    // Tells the recorder every command given up to now has been sent.
    void sayAllSent();
    void stopRecording(qint64 givenAt = -1);
    // At the close, past its wait: a recorder that says it is still finishing its file is given
    // more, up to its file deadline; one that does not is ended.
    void lookAtTheClose();
    // The launched process, no longer heard.
    QProcess* takeProcess();
    // Ends the process of a recorder that has named its file: it is leaving by itself.
    void retireProcess();

    QString m_address;
    int m_port = 0;
    LinkFrameParser m_clientFrames;
    QTcpSocket* m_pClient = nullptr;
    bool m_bConnected = false;
    bool m_bFirstStart = true;
    // The program closes: a killed recorder is waited for the close's short while only.
    bool m_bClosing = false;
    QProcess* m_pProcess = nullptr;
    QString m_program;
    QByteArray m_token;
    State m_state = State::Idle;
    int m_startTimeoutMs = 10000;
    int m_startReplyTimeoutMs = 30000;
    int m_fileReplyTimeoutMs = 30000;
    // The deadline of the wait in hand: the token's, the start reply's or the file's.
    QTimer m_deadline;
    // Since the stop was sent.
    QElapsedTimer m_sinceStop;
    // While the recorder may still be given a command.
    QTimer m_allSent;
    // The name the launched recorder takes for its file, the first one free at the launch; until
    // the recording's outcome is told.
    QString m_recordingFile;
    RecordingCheck* m_pCheck = nullptr;
    // How the recorder being ended is told: silent (ended by us for its silence, or at the close).
    bool m_bEndSilent = false;
    // The file the recorder named, while it is being checked.
    QString m_namedFile;
    // When the recorder last said it is finishing, on m_sinceStop; -1 since the stop.
    qint64 m_finishingSaidAt = -1;
    // A start asked for while the last recording was in hand; empty for none.
    QString m_waitingFile;
    QRect m_waitingArea;
    // Connections that have not yet shown the token.
    QHash<QTcpSocket*, LinkFrameParser> m_pending;
};
