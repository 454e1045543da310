#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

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
    // Ends the recorder program this process started, if it still runs. Nothing else is ended.
    virtual void quit();
    // The time-lapse video; there is no encoder yet, so no video is made: start reports false,
    // finish an empty path and 0 seconds, and frames are not kept.
    virtual bool startSynthesis(const QString& folder, const QSize& size, const int& fps);
    virtual QString finishSynthesis(int* seconds);
    virtual void addSynthesisImage(const QImage& image);

private:
    IFFmpegApi();

    QTcpServer* recorderLink;
    QProcess* recorderProcess;
};
