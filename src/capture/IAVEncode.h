#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <deque>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

// Records one file in process: H.264 pictures that a producer hands in and the sound of the
// default microphone, AAC (MP2 in AVI), container by extension. Three threads meet here: the
// producer (AddVideoFrame), a sound reader calling AddAudioFrame again and again, and the encoding
// worker blocked in EncodeLoop until StopEncode and everything queued is in the file.
class IAVEncode : public QObject
{
    Q_OBJECT
public:
    static IAVEncode* instance();
    ~IAVEncode() override;

    // 0 when the file is open and its header written, 1 on any failure. presetChoice packs the
    // x264 preset (bits 16-23), tune (8-15) and profile (0-7) indexes.
    virtual int OpenOutputFile(const char* path, int frameRate, int width, int height, int presetChoice,
        int bitRateKbps, bool withAudio, int sampleRate, int channels, int bitsPerSample);
    // 0 when the file was finished whole; 1 when its trailer or an earlier write failed.
    virtual int CloseOutputFile();
    // 0 when the picture (the encoder's size, any pixel format) was queued, 1 when refused.
    virtual int AddVideoFrame(AVFrame* frame, int64_t timeStamp);
    // Reads and queues one packet of sound; waits (without spinning) until the first picture
    // has come. After a stop it goes on until the sound heard up to the stop is read (5 s at
    // most). 1 when nothing more is to be read: no open file, no sound, stopped and the sound
    // read, decode error.
    virtual int AddAudioFrame();
    // Encodes until StopEncode, the sound up to the stop has come and both queues are empty,
    // drains the encoders, closes the file.
    // 0 when every packet was written, 1 when a write failed and the recording ended early.
    virtual int EncodeLoop();
    virtual void StopEncode();

    bool isOpen() const { return opened; }
    int queuedPictures() const;
    qint64 droppedPictures() const { return m_droppedPictures; }

private:
    IAVEncode();
    bool openVideo(int frameRate, int width, int height, int presetChoice, int bitRateKbps);
    bool openMicrophone(int sampleRate, int channels);
    bool openAudio(int sampleRate, int channels, int bitsPerSample);
    int readSound();
    // After a stop: whether the sound read reaches it, or the reader has gone on long enough.
    bool soundReachesStop() const;
    // Queues the samples of `frame` that lie between the two times (microseconds from its start).
    bool queueSound(AVFrame* frame, qint64 fromUs, qint64 untilUs);
    void wakeEncoder();
    bool videoStep();
    void audioStep(bool lastFrame);
    void encode(AVCodecContext* codec, AVFrame* frame);
    void releaseAll();
    // Waits up to `ms` or until a stop or close; false when the reader should give up.
    bool waitForReader(unsigned long ms);

    mutable QMutex videoQueueMutex;
    QMutex audioQueueMutex;
    int pictureSize = -1;
    int videoSlotSize = -1;
    AVFrame* encoderPicture = nullptr;
    AVFormatContext* microphoneInput = nullptr;
    AVFormatContext* output = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVCodecContext* audioEncoder = nullptr;
    const int videoQueueFrames = 200;
    std::deque<QByteArray> videoQueue;
    AVAudioFifo* audioQueue = nullptr;
    int videoStreamIndex = -1;
    int audioStreamIndex = -1;
    int64_t videoFrameCount = 0;
    int64_t audioFrameCount = 0;
    std::atomic_bool opened { false };
    std::atomic_bool videoStarted { false };
    const int timeStampSize = 8;
    bool withAudio = true;
    std::atomic_bool stopRequested { false };

    int m_frameRate = 25;
    int m_width = 0;
    int m_height = 0;
    AVCodecContext* m_videoEncoder = nullptr;
    AVCodecContext* m_microphoneDecoder = nullptr;
    int m_microphoneStream = -1;
    // Converters of the producer's pictures and of the microphone's samples, kept for the file.
    SwsContext* m_scaler = nullptr;
    SwrContext* m_resampler = nullptr;
    // Held by the producer while it converts and by the sound reader while it reads, so that a
    // closing worker never frees what they use.
    QMutex m_producerMutex;
    QMutex m_readerMutex;
    std::atomic<qint64> m_droppedPictures { 0 };
    // Wall-clock microseconds of the first picture and of the stop (0: not yet).
    int64_t m_firstPictureTime = 0;
    std::atomic<int64_t> m_stopTime { 0 };
    // Wall-clock microseconds up to which the sound read so far was heard; the reader's.
    int64_t m_soundUntil = 0;
    // The reader has ended: no more sound comes for this file.
    std::atomic_bool m_soundEnded { true };
    int m_readFailures = 0;
    bool m_waitLogged = false;
    bool m_headerWritten = false;
    std::atomic_bool m_writeFailed { false };
    int64_t m_lastVideoTime = 0;
    int64_t m_lastAudioTime = 0;

    // The worker and a waiting sound reader sleep here until input, the first picture or a stop.
    QMutex m_waitMutex;
    QWaitCondition m_wake;
    quint64 m_wakeSerial = 0;
};
