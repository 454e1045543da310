#pragma once

#include "capture/CommandClearance.h"
#include "capture/HeldFrames.h"
#include "capture/PictureSchedule.h"
#include "capture/RecordingSpans.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QString>
#include <QWaitCondition>

#include <atomic>

class IStreamThread;
struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVInputFormat;
struct AVPacket;

// Capture side of the in-process screen recorder: grabs a screen area (x11grab) and the
// microphone (PulseAudio, or Qt's microphone object), stamps each picture and sound frame with the
// time since the start, less the pauses, and hands it on by a signal that must be received
// directly. Of the pictures and the sound it hands on what was seen and heard while recording,
// whenever it was read: a pause, a resume or a stop takes effect at the moment it was given, which
// may lie before it reaches here. Held for commands, what is read waits, while its reader goes on
// reading, until no command can still come for its moment, or for the hold's bound at the most.
class ICAVInputStream : public QObject
{
    Q_OBJECT
public:
    explicit ICAVInputStream(QObject* parent = nullptr);
    ~ICAVInputStream() override;

    void setVideoDevice(const QString& name);
    void setAudioDevice(const QString& name);
    void init();
    bool openInputDevices(const QRect& area);
    bool getVideoParameters(int* width, int* height, int* fps, int* pixFmt);
    bool getAudioParameters(int* sampleFormat, int* sampleRate, int* channels);
    bool start();
    void pause(const bool& paused);
    // Pauses or resumes as from `at` (on clock()), not later than now.
    void pauseAt(bool paused, qint64 at);
    void stop();
    // Stops as from `at` (on clock()), not later than now: nothing seen or heard after it is handed
    // on. Returns once the readers have ended, the sound's once it has read what was heard up to
    // the stop.
    void stopAt(qint64 at);
    // As stopAt without waiting: sgCaptureEnded comes once the readers have ended, and stop() then
    // finishes at once.
    void requestStopAt(qint64 at);
    // After requestStopAt, until sgCaptureEnded: the sound heard up to the stop is still awaited
    // (a few seconds at most).
    bool isEnding() const { return m_bEndAwaited; }
    void destroyAudio();

    // The clock pictures and sound are read by, and commands given on: microseconds.
    static qint64 clock();
    // From the next start, pictures and sound wait until no pause or stop can still come for their
    // moment (CommandClearance): the program has said so, or the link has been read up to the
    // hold after it. Off by default.
    void holdForCommands(bool on) { m_bHeldForCommands = on; }
    // The program has sent every command given before `at`.
    void clearUntil(qint64 at);
    // The recorder has read every byte its link brought before `at`.
    void linkReadUntil(qint64 at);

    // Set only by tests: crop the whole screen with a filter graph, or take the sound from Qt.
    void setCropMode(bool on) { m_bCropMode = on; }
    void setUseQtAudio(bool on) { m_bUseQtAudio = on; }
    // Set only by tests: the FFmpeg input format the sound device is opened with (a scripted
    // source), in place of the sound server's.
    void setSoundInputFormat(const QByteArray& format) { m_soundInputFormat = format; }
    // Pictures a second asked of the grabber; 10 unless a benchmark asks for another rate.
    void setFrameRate(int fps) { m_frameRate = fps; }
    QRect captureArea() const { return QRect(m_offsetX, m_offsetY, m_width, m_height); }
    // Places in the grabber's schedule left without a picture because the capture was held back
    // for more than a second.
    qint64 skippedPictures() const { return m_skippedPictures; }
    QString audioDevice() const { return m_audioDevice; }

Q_SIGNALS:
    void sgWriteVideoFrame(AVFrame* pframe, qlonglong lTimeStamp);
    void sgWriteAudioFrame(AVFrame* pframe, qlonglong lTimeStamp);
    void sgAVEncode();
    // After requestStopAt: the readers have ended.
    void sgCaptureEnded();

public Q_SLOTS:
    int slReadVideoPackets();
    int slReadAudioPackets();
    void slReadAudioData(QByteArray data, int size, int channels, int sampleFormat, int sampleRate);

private:
    bool openDevicesX11();
    bool openVideoDevice();
    bool openAudioDevice();
    bool openAudioInput(const char* channels);
    void dropAudio();
    // Hands on the parts of a sound frame heard while recording, by when they were heard. Notes how
    // far the sound read so far reaches.
    void emitHeardWhileRecording(AVFrame* frame);
    // Hands on the sound held whose moment is decided.
    void releaseSound();
    void handOnSound(AVFrame* frame);
    // After a stop: whether the sound read reaches the end of the recorded time, or the reader has
    // waited long enough.
    bool soundReachesStop() const;
    void closeInputs();
    int initFilters(int sarNum, int sarDen, int pixFmt, int timeBaseNum, int timeBaseDen, int width, int height,
        const QString& description);
    // The stop's own part: from then on nothing more is recorded.
    void markStopped(qint64 at);
    void onReaderEnded();
    // The recording's clock now: the time recorded so far.
    qint64 stamp() const;
    bool decided(qint64 moment) const;
    // Holds the picture read at `readAt`, then hands on those decided.
    void emitStamped(AVFrame* picture, qint64 readAt);
    void releasePictures();
    // Hands on the picture read at `readAt` when that lies in the recorded time.
    void handOnPicture(AVFrame* picture, qint64 readAt);
    int emitPicture(AVFrame* picture, qint64 readAt);
    // After a failed read: logs the first failure and one note that it repeats, then waits
    // longer each time, until stop.
    void readFailed(const char* what, int error, int* failures);
    void readSucceeded(int* failures);

    QString m_videoDevice;
    QString m_audioDevice;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    int m_frameRate = 10;
    AVFormatContext* m_pVideoFormatCtx = nullptr;
    AVFormatContext* m_pAudioFormatCtx = nullptr;
    const AVInputFormat* m_pInputFormat = nullptr;
    AVCodecContext* m_pVideoCodecCtx = nullptr;
    AVCodecContext* m_pAudioCodecCtx = nullptr;
    AVPacket* m_pVideoPacket = nullptr;
    IStreamThread* m_pCapVideoThread = nullptr;
    IStreamThread* m_pCapAudioThread = nullptr;
    IStreamThread* m_pEncodeThread = nullptr;
    std::atomic_bool m_bStopped { true };
    std::atomic_bool m_bPaused { false };
    // When the last stop reached the capture (not the moment it was given); 0 while recording.
    std::atomic<qint64> m_stopTime { 0 };
    // When the capture recorded, on the wall clock the sound server stamps its sound with.
    RecordingSpans m_recorded;
    // The stretch of recorded time the last picture handed on lay in; the screen reader restarts
    // its schedule in each new one.
    int m_pictureSpan = -1;
    bool m_bHeldForCommands = false;
    // requestStopAt is waiting for the readers to end.
    bool m_bEndAwaited = false;
    CommandClearance m_clearance;
    // Each of its reader's, until its moment is decided.
    HeldFrames m_heldPictures;
    HeldFrames m_heldSound;
    // Wall-clock microseconds up to which the sound read so far was heard; the sound thread's.
    qint64 m_soundUntil = 0;
    AVFilterContext* m_pBufferSinkCtx = nullptr;
    AVFilterContext* m_pBufferSrcCtx = nullptr;
    AVFilterGraph* m_pFilterGraph = nullptr;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_width = -1;
    int m_height = -1;
    bool m_bCropMode = false;
    bool m_bUseQtAudio = false;
    QByteArray m_soundInputFormat = "pulse";

    // The screen reader skips the grabber's backlog until a read has to wait for its picture.
    bool m_bCatchingUp = false;
    // Used by the screen reader only.
    PictureSchedule m_schedule;
    std::atomic<qint64> m_skippedPictures { 0 };
    int m_videoReadFailures = 0;
    int m_audioReadFailures = 0;
    // Wakes readers backing off after failures when the capture stops.
    QMutex m_backOffMutex;
    QWaitCondition m_stopped;
};
