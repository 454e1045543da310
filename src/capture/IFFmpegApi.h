#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

class IPictureVynthesisVideo;
class QProcess;
class QTcpServer;

// The recording front end: the local link to the screen-recorder program and the time-lapse
// video. One instance, created on first use.
class IFFmpegApi : public QObject
{
    Q_OBJECT
public:
    static IFFmpegApi* instance();

    // The loopback port the recorder program is told to connect to; 0 until init has listened.
    quint16 recorderPort() const;

public Q_SLOTS:
    // Starts the recorder link: a server on 127.0.0.1 on a port the system picks, so that no
    // root rights are needed and parallel instances never clash. Once only; false when it
    // cannot listen.
    virtual bool init();
    // Ends the recorder program this process started, if it still runs, and waits until a
    // finishing time-lapse video is complete.
    virtual void quit();
    // A new time-lapse video "yyyyMMddhhmmss.mp4" in folder; waits until an earlier one is
    // complete. Opening failures come out through finishSynthesis.
    virtual bool startSynthesis(const QString& folder, const QSize& size, const int& fps);
    // The video's file and its length in seconds; "" and 0 without a video or once it has failed.
    virtual QString finishSynthesis(int* seconds);
    virtual void addSynthesisImage(const QImage& image);

Q_SIGNALS:
    // A video whose file finishSynthesis had returned failed while it was being completed.
    void sgSynthesisFailed(QString file);

private:
    IFFmpegApi();

    QTcpServer* recorderLink;
    QProcess* recorderProcess;
    IPictureVynthesisVideo* synthesiser;

    void endSynthesiser();
};
