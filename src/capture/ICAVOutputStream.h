#pragma once

#include "capture/SoundQueue.h"
#include "capture/VideoFrameEntry.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

// Encoder and muxer of the in-process screen recorder: H.264 pictures and AAC sound into a file
// whose container follows its extension. Pictures and sound are handed in from the capture threads;
// the encode loop runs on the pacing thread until a stop has been asked and everything queued is in
// the file.
class ICAVOutputStream : public QObject
{
    Q_OBJECT
public:
    explicit ICAVOutputStream(QObject* parent = nullptr);
    ~ICAVOutputStream() override;

    void setVideoParameters(int codecId, int fps, int bitRate, int gopSize, int width, int height, int pixFmt);
    void setAudioParameters(int codecId, int sampleRate, int channels, int bitRate);
    // Creates the file and writes its header. Refused while an earlier file is still being
    // finished.
    bool openOutputStream(const QString& file);
    // Both are called directly on the capture threads; the frame stays the caller's. A full
    // picture queue holds the caller back (at most a second) until the encoder takes a picture;
    // sound waits in its own queue for the pictures of its time.
    void writeVideoFrame(AVFrame* frame, qlonglong timestamp);
    void writeAudioFrame(AVFrame* frame, qlonglong timestamp);
    // The encode loop; returns once the file is closed, or at once when no file is open.
    int startEncode();
    void requestStop();
    int closeOutputStream();

    // Set only by tests: how long a capture thread waits for room in a full picture queue
    // before its picture is dropped (a second unless set). Set before the open, it lengthens the
    // sound queue as well.
    void setLongestQueueWait(int ms) { m_longestQueueWaitMs = ms; }
    // Pictures the queue holds (about a second's worth) once a file is open.
    int queueCapacity() const { return m_maxQueuedPictures; }

    // A file is open and not yet closed.
    bool isOpen() const { return m_bOpen; }
    int queuedPictures() const;
    qint64 droppedPictures() const { return m_droppedPictures; }
    // Packets written to the file so far, for anyone watching it make progress.
    qint64 packetsWritten() const { return m_packetsWritten; }
    // The file has taken a picture since it was opened.
    bool pictureWritten() const { return m_bVideoWritten; }

Q_SIGNALS:
    // Sent from the encode thread once the file is closed; false when a write failed, so the
    // file does not hold the whole recording.
    void sgOutputClosed(bool allWritten);

private:
    bool openVideo();
    bool openAudio();
    void releaseAll();
    void wakeEncoder();
    void videoStep();
    void audioStep(bool lastFrame);
    void encodeVideo(AVFrame* frame);
    void encodeAudio(AVFrame* frame);
    void receivePackets(AVCodecContext* codec, AVStream* stream, int64_t* lastPts);
    bool writePacket(AVPacket* packet, AVCodecContext* codec, AVStream* stream, int64_t* lastPts);
    bool makeScaler(const AVFrame* picture);

    int m_pixFmt = 0;
    int m_frameRate = 10;
    int m_videoBitRate = 0;
    int m_gopSize = 0;
    int m_width = 0;
    int m_height = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_audioBitRate = 0;
    int m_videoStreamIndex = 0;
    int m_audioStreamIndex = 1;
    int m_videoCodecId = 0;
    int m_audioCodecId = 0;
    SwsContext* m_pSwsCtx = nullptr;
    int m_swsSourceWidth = 0;
    int m_swsSourceHeight = 0;
    int m_swsSourceFormat = -1;
    SwrContext* m_pSwrCtx = nullptr;
    QString m_fileName;
    AVFormatContext* m_pOutputFormatCtx = nullptr;
    AVCodecContext* m_pVideoCodecCtx = nullptr;
    AVCodecContext* m_pAudioCodecCtx = nullptr;
    const AVCodec* m_pVideoCodec = nullptr;
    const AVCodec* m_pAudioCodec = nullptr;
    AVStream* m_pVideoStream = nullptr;
    AVStream* m_pAudioStream = nullptr;
    std::atomic_bool m_bStopRequested { false };
    std::atomic_bool m_bWaitFirstVideo { true };
    mutable QMutex m_videoMutex;
    // Guards the converter, used by the capture thread and freed by the closing encoder.
    QMutex m_scaleMutex;
    // Guards the sample converter and the sound encoder against a close while sound is handed in.
    QMutex m_audioMutex;
    int m_audioFrameSize = 0;
    bool m_bHasAudio = false;
    QVector<VideoFrameEntry> m_videoQueue;

    // Signalled when the encoder takes a picture or the file closes: a capture thread waits
    // here while the queue is full.
    QWaitCondition m_queueFreed;
    // Bound of the picture queue (about a second).
    int m_maxQueuedPictures = 10;
    int m_longestQueueWaitMs = 1000;
    std::atomic<qint64> m_droppedPictures { 0 };
    std::atomic<qint64> m_packetsWritten { 0 };
    // Converted sound waiting for the encoder; bounded by time, see openAudio.
    SoundQueue m_soundQueue;
    std::atomic_bool m_bOpen { false };
    // Input is taken only between a successful open and the close.
    std::atomic_bool m_bAccepting { false };
    bool m_bHeaderWritten = false;
    bool m_bWriteFailed = false;
    int64_t m_audioFrameCounter = 0;
    int64_t m_lastVideoPts = 0;
    int64_t m_lastAudioPts = 0;
    int64_t m_lastWrittenVideoDts = 0;
    int64_t m_lastWrittenAudioDts = 0;
    std::atomic_bool m_bVideoWritten { false };
    bool m_bVideoSent = false;
    int64_t m_lastSentVideoPts = 0;
    bool m_bAudioWritten = false;

    // The encode loop sleeps here until input arrives or a stop is asked.
    QMutex m_waitMutex;
    QWaitCondition m_inputArrived;
    quint64 m_inputSerial = 0;
};
