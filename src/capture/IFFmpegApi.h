#pragma once

#include "capture/ICAVInputStream.h"
#include "capture/ICAVOutputStream.h"
#include "capture/RecordStartFailure.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>

class IPictureVynthesisVideo;
class ITcpServer;
struct AVFrame;

// The recording front end: screen recordings, through the recorder program over the local link
// or in this process, and the time-lapse video. One instance, created on first use.
class IFFmpegApi : public QObject
{
    Q_OBJECT
public:
    static IFFmpegApi* instance();

    // The loopback port the recorder program is told to connect to; 0 until init has listened.
    quint16 recorderPort() const;
    // The link to the recorder program; null until init (and in the recorder program itself).
    ITcpServer* recorderLink() const { return m_pTcpServer; }
    // Only the recorder program records in its own process; before init.
    void setExternalRecorder(bool external) { m_bExternalRecorder = external; }
    // In-process: records into `file` (a free "_N" name when it is taken); false when the
    // capture did not start, startFailure says why. Shows nothing: the recorder program runs it.
    bool startRecordTo(const QString& file, const QRect& area);
    // Why the last in-process start failed; None after a start that worked.
    RecordStartFailure startFailure() const { return m_startFailure; }
    // The file of the current or last screen recording.
    QString recordPath() const { return m_recordPath; }
    // In-process: a capture runs or its file is still being finished.
    bool isRecording() const { return m_bRecording || m_bFinishing; }
    // Through the recorder program: the last recording has not had its outcome told yet (its file
    // named, or what became of it), so a next one would have to wait for it.
    bool lastRecordingPending() const;
    // In-process, for the recorder program: a stop or a pause given at `at` (the capture's clock),
    // before it reached here; nothing seen or heard after it is recorded.
    bool stopRecordAt(qint64 at);
    bool pauseRecordAt(bool pause, qint64 at);
    // In-process, for the recorder program: pictures and sound wait until the application has said
    // it sent every command given up to their moment (clearCaptureUntil), or the link has been read
    // up to a short hold after it (captureLinkReadUntil), so that a command given before it is
    // known in time.
    void holdCaptureForCommands(bool on) { m_input.holdForCommands(on); }
    void clearCaptureUntil(qint64 at) { m_input.clearUntil(at); }
    void captureLinkReadUntil(qint64 at) { m_input.linkReadUntil(at); }
    // In-process, after a stop: the capture still awaits the sound up to it, and how many packets
    // the file has taken so far; what a recorder finishing its file shows of its work.
    bool isCaptureEnding() const { return m_input.isEnding(); }
    qint64 packetsWritten() const { return m_output.packetsWritten(); }
    // In-process: the file of the current or last recording has taken a picture.
    bool pictureWritten() const { return m_output.pictureWritten(); }

Q_SIGNALS:
    // A screen recording has been written whole to `path`.
    void sgRecordVideo(QString path);
    // 2 recording started, 3 recording failed to start, 4 the recorder's connection dropped.
    void recordMessage(int code);
    // A recording failed or could not start; `message` is for the user and says why.
    void sgRecordError(QString message);
    // A video whose file finishSynthesis had returned failed while it was being completed.
    void sgSynthesisFailed(QString file);
    // quit has begun: the program closes, and nobody is left to read a box.
    void sgClosing();

public Q_SLOTS:
    void slWriteVideoFrame(AVFrame* pframe, qlonglong lTimeStamp);
    void slWriteAudioFrame(AVFrame* pframe, qlonglong lTimeStamp);
    void slAVEncode();

    // Through the recorder program: starts the link, a server on 127.0.0.1 on a port the system
    // picks. In-process: chooses the devices and prepares the capture. Once only; false when
    // the link cannot listen.
    virtual bool init();
    // The program closes: a recording is stopped and given a short wait from its stop to finish its
    // file, a recorder past it is ended at once. Returns without waiting for the recorder program
    // (the link's release at exit does, within that wait), once a finishing time-lapse video is
    // complete.
    virtual void quit();
    virtual void setVideoDevice(const QString& name);
    virtual void setAudioDevice(const QString& name);
    // A recording of `area` (global screen coordinates) into "yyyyMMddhhmmss.<videoFormat>" in
    // folder. Through the recorder program the outcome comes later as recordMessage; returns
    // false then. In-process: true when the capture started.
    virtual bool startRecord(const QString& folder, const QRect& area);
    virtual bool stopRecord();
    virtual bool pauseRecord(const bool& pause);
    virtual bool selectAudioDevice();
    virtual bool useExternalRecorder() const;
    // A new time-lapse video "yyyyMMddhhmmss.mp4" in folder; waits until an earlier one is
    // complete. Opening failures come out through finishSynthesis.
    virtual bool startSynthesis(const QString& folder, const QSize& size, const int& fps);
    // The video's file and its length in seconds; "" and 0 without a video or once it has failed.
    virtual QString finishSynthesis(int* seconds);
    virtual void addSynthesisImage(const QImage& image);

private:
    IFFmpegApi();

    void onRecorderMessage(int code, const QString& info);
    void onRecorderNotStarted(bool silent = false);
    void onRecorderNotFinished(const QString& keptFile, bool silent);
    void onOutputClosed(bool allWritten);
    QString recordFileName(const QString& folder) const;
    void endSynthesiser();

    QString m_recordPath;
    ICAVInputStream m_input;
    ICAVOutputStream m_output;
    bool m_bExternalRecorder = true;
    ITcpServer* m_pTcpServer = nullptr;
    IPictureVynthesisVideo* synthesiser = nullptr;

    QString m_videoDevice;
    QString m_audioDevice;
    bool m_bInitialised = false;
    RecordStartFailure m_startFailure;
    bool m_bRecording = false;
    std::atomic_bool m_bFinishing { false };
};
