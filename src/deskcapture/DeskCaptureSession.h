#pragma once

#include "capture/LinkFrameParser.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// One run of the screen recorder: connects to the application over the loopback link, shows the
// token, records the area into the file through the in-process recorder and obeys stop, pause and
// resume, each at the moment the application gave it when it says so: what came after a stop or a
// pause is not recorded, however late this recorder reads it. What is captured waits until the
// application has said it sent every command given up to its moment, or until this recorder has
// read its link up to a short hold after that moment, which a command flushed as it is given
// reaches well within: an application that is busy, stopped or hung costs the recording nothing.
// While it finishes its file, and only while it gets on with it (the sound up to the stop still
// awaited, or the file taking packets), it says so several times a second. The run ends once the
// file is finished, also when the link drops or the process is asked to terminate; with its link
// gone, within a bound, and a file without a picture is removed, as nobody else is left to.
class DeskCaptureSession : public QObject
{
    Q_OBJECT
public:
    DeskCaptureSession(const QString& file, const QRect& area, quint16 port, const QByteArray& token);

    void start();
    // Finishes a running recording as from `at` (the capture's clock; now when negative) and ends
    // the run.
    void finish(qint64 at = -1);

Q_SIGNALS:
    void sgDone(int exitCode);

private:
    void onConnected();
    void onReadyRead();
    void onLinkEnded();
    // The link has been gone for the bound and the file is still not finished.
    void giveUp();
    void onRecorded(const QString& path);
    void onRecordError(const QString& message);
    void send(const QByteArray& payload);
    void end(int exitCode);
    // Removes a file that has taken no picture, once nobody is linked to be told of it.
    void removeIfNoPicture(const QString& path);
    // Says the recorder is finishing its file, while it is getting on with it.
    void sayFinishing();
    // Tells the capture the link has been read up to now, when no byte waits to be read.
    void noteLinkRead();

    QString m_file;
    QRect m_area;
    quint16 m_port;
    QByteArray m_token;
    QTcpSocket m_socket;
    LinkFrameParser m_frames;
    bool m_bRecording = false;
    bool m_bEnded = false;
    bool m_bLinked = false;
    bool m_bLinkEnded = false;
    // The moment the application gave with the next command, on the capture's clock; -1 for none.
    qint64 m_nextCommandAt = -1;
    // How long after its moment that command was read, in microseconds.
    qint64 m_nextCommandLag = 0;
    QTimer m_orphanBound;
    // While linked: how far the link has been read.
    QTimer m_linkRead;
    // While the file is being finished: tells the application the recorder is still at work.
    QTimer m_finishing;
    // Packets the file had at the last word; -1 before the first.
    qint64 m_packetsSaid = 0;
};
