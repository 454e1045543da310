#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwsContext;

// Encodes the pictures of one time-lapse into an H.264 video, one picture a frame, on its own
// thread. The GUI thread queues pictures; the thread converts the next picture while the encoder
// works on the current one, and writes the trailer once told to finish and the queue is drained.
class IPictureVynthesisVideo : public QThread
{
    Q_OBJECT
public:
    explicit IPictureVynthesisVideo(QObject* parent = nullptr);
    ~IPictureVynthesisVideo() override;

    // Before start. Odd sizes are rounded down to even: 4:2:0 needs whole chroma pairs.
    void setParams(const QString& file, const int& width, const int& height, const int& fps);
    // Waits while the queue is full; keeps nothing once the thread has failed or ended.
    void addImage(const QImage& image);
    // Asks the thread to end once everything queued is in the file; waits only until the output has
    // been opened (or has failed to). Returns the file and frames ÷ rate seconds, or "" and 0 once
    // the video has failed.
    QString finish(int* seconds);

    bool openEncoder(const QString& file);
    void closeEncoder();

    // The thread met a failure: no complete file.
    bool failed() const;
    int queuedPictures() const;

    // How many pictures the queue holds at most before addImage waits.
    static constexpr int queueCapacity = 3;

Q_SIGNALS:
    // Sent from the worker thread when a failure came after finish had already returned the file.
    void sgFailedAfterFinish(QString file);

protected:
    void run() override;

private:
    bool takePicture(QImage* picture, bool wait);
    bool convertPicture(const QImage& picture, AVFrame* frame);
    bool sendFrame(const AVFrame* frame);
    bool writePackets();
    void fail();
    void releaseEncoder();

    int frameCount;
    bool firstPicture;
    QString filePath;
    bool stopRequested;
    int frameWidth;
    int frameHeight;
    int frameRate;
    mutable QMutex queueMutex;
    QWaitCondition queueChanged;
    QVector<QImage> pictures;
    bool openTried;
    bool hasFailed;
    bool ended;
    bool finishReported;
    int streamIndex;
    const AVCodec* encoder;
    AVStream* stream;
    AVCodecID codecId;
    AVFormatContext* formatContext;
    AVCodecContext* codecContext;
    SwsContext* converter;
    QSize converterSource;
    qint64 frameIndex;
};
