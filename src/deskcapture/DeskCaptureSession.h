#pragma once

#include "capture/LinkFrameParser.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QTcpSocket>

// One run of the screen recorder: connects to the application over the loopback link, shows the
// token, records the area into the file through the in-process recorder and obeys stop, pause and
// resume. The run ends once the file is finished, also when the link drops or the process is
// asked to terminate.
class DeskCaptureSession : public QObject
{
    Q_OBJECT
public:
    DeskCaptureSession(const QString& file, const QRect& area, quint16 port, const QByteArray& token);

    void start();
    // Finishes a running recording and ends the run.
    void finish();

Q_SIGNALS:
    void sgDone(int exitCode);

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onRecorded(const QString& path);
    void onRecordError(const QString& message);
    void send(const QByteArray& payload);
    void end(int exitCode);

    QString m_file;
    QRect m_area;
    quint16 m_port;
    QByteArray m_token;
    QTcpSocket m_socket;
    LinkFrameParser m_frames;
    bool m_bRecording = false;
    bool m_bEnded = false;
};
