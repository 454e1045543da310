#pragma once

#include "capture/LinkFrameParser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QProcess;
class QTcpSocket;

// Our end of the link to the screen-recorder program: a server on the loopback address, the
// launcher of the recorder and its framed commands and replies. A connection counts as the
// recorder only once its first message is "0;<token>" with the token of the last launch; the
// port and the token reach the recorder through its environment. Every wait on the recorder has a
// deadline, one at a time: its token, its start reply, and after a stop its file. One recorder runs
// at a time: a start while the last one still owes its file waits for that file, or its deadline.
class ITcpServer : public QTcpServer
{
    Q_OBJECT
public:
    // Environment variables that carry the link to the recorder.
    static constexpr const char* portVariable = "LUMIDRA_RECORDER_PORT";
    static constexpr const char* tokenVariable = "LUMIDRA_RECORDER_TOKEN";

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

    // Launches a recorder, once the previous one has named its file or been ended at its deadline.
    virtual bool startRecorder(const QString& file, const QRect& area);
    // Tells the recorder to stop; from then it has the file deadline to name its file.
    virtual bool sendStop();
    virtual bool sendPause(const bool& pause);
    virtual bool isConnected() const;
    // Ends our recorder: asked to stop when connected and given `stopWaitMs` to finish its file
    // (replies still handled), then terminated, then killed. A start waiting for it is dropped.
    virtual void closeRecorder(int stopWaitMs = 0);

Q_SIGNALS:
    void error(QString text);
    // Replies 0 to 3, and 4 when the link drops; info: the file of 1, the reason of 3.
    void recordMessage(int code, QString info = QString());
    // The launched recorder failed, never connected with its token in time, or went away before
    // saying whether the recording started; `silent`: it linked and then did not say in time. It
    // has been ended and the file it may have made for the recording removed.
    void recorderNotStarted(bool silent);
    // The recorder, told to stop, did not name its file in time. It has been ended; `keptFile` is
    // what it wrote when a player can show it, else empty and what it wrote removed.
    void recorderNotFinished(QString keptFile);

public Q_SLOTS:
    void onDisconnectedSlot();
    void onReadMessageSlot();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    // Finishing: told to stop, its file not yet named.
    enum class Launch { Idle, AwaitingConnect, AwaitingStart, Started, Finishing };

    void launch(const QString& file, const QRect& area);
    void launchWaiting();
    void handleReply(const QByteArray& payload);
    void readPending(QTcpSocket* socket);
    void dropPending(QTcpSocket* socket);
    void releaseClient();
    void onDeadline();
    void failStart(const char* why, bool silent = false);
    void abandonRecording();
    // Ends the recorder and its link without a word; the waiting start stays.
    void endRecorder();
    // `force`: the recorder's work is not wanted, so it is not given time to finish it.
    void endProcess(bool force = false);

    QString m_address;
    int m_port = 0;
    LinkFrameParser m_clientFrames;
    QTcpSocket* m_pClient = nullptr;
    bool m_bConnected = false;
    bool m_bFirstStart = true;
    QProcess* m_pProcess = nullptr;
    QString m_program;
    QByteArray m_token;
    Launch m_launch = Launch::Idle;
    int m_startTimeoutMs = 10000;
    int m_startReplyTimeoutMs = 30000;
    int m_fileReplyTimeoutMs = 30000;
    // The deadline of the wait in hand: the token's, the start reply's or the file's.
    QTimer m_deadline;
    // The name the launched recorder takes for its file, the first one free at the launch; until
    // the recorder names it or says it failed.
    QString m_recordingFile;
    // A start asked for while the previous recorder finished its file; empty for none.
    QString m_waitingFile;
    QRect m_waitingArea;
    // Connections that have not yet shown the token.
    QHash<QTcpSocket*, LinkFrameParser> m_pending;
};
