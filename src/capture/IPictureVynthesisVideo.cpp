/*
 * Encodes a queue of pictures into a video file on its own thread. Callers set the file, size and
 * rate with setParams, start the thread, feed pictures with addImage and then call finish. run
 * opens the encoder, converts each picture to YUV 4:2:0, encodes it, flushes and writes the
 * trailer. The queue and the failure, open, stop and end flags are shared under queueMutex, and
 * queueChanged wakes whichever side waits: a producer held by a full queue, finish waiting for the
 * open attempt, or run waiting for pictures. A failure found after finish has returned the path is
 * reported through sgFailedAfterFinish.
 */
#include "capture/IPictureVynthesisVideo.h"

#include <QDebug>

#include <algorithm>
#include <future>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

IPictureVynthesisVideo::IPictureVynthesisVideo(QObject* parent)
    : QThread(parent)
    , frameCount(0)
    , firstPicture(true)
    , stopRequested(false)
    , frameWidth(0)
    , frameHeight(0)
    , frameRate(0)
    , openTried(false)
    , hasFailed(false)
    , ended(false)
    , finishReported(false)
    , streamIndex(0)
    , encoder(nullptr)
    , stream(nullptr)
    , codecId(AV_CODEC_ID_H264)
    , formatContext(nullptr)
    , codecContext(nullptr)
    , converter(nullptr)
    , frameIndex(0)
{
}

IPictureVynthesisVideo::~IPictureVynthesisVideo()
{
    releaseEncoder();
}

void IPictureVynthesisVideo::setParams(const QString& file, const int& width, const int& height, const int& fps)
{
    filePath = file;
    // Sizes are rounded down to even numbers, which 4:2:0 chroma needs: 1921 by 1081 becomes 1920
    // by 1080.
    frameWidth = width & ~1;
    frameHeight = height & ~1;
    frameRate = fps;
}

void IPictureVynthesisVideo::addImage(const QImage& image)
{
    QMutexLocker locker(&queueMutex);
    // A full queue holds the caller back instead of growing: nothing is dropped.
    while (pictures.size() >= queueCapacity && !hasFailed && !ended)
        queueChanged.wait(&queueMutex);
    // After a failure or the end of the thread, the picture is dropped and not counted in
    // frameCount.
    if (hasFailed || ended)
        return;
    if (firstPicture) {
        frameCount = 1;
        firstPicture = false;
    } else {
        ++frameCount;
    }
    pictures.append(image);
    queueChanged.wakeAll();
}

QString IPictureVynthesisVideo::finish(int* seconds)
{
    QMutexLocker locker(&queueMutex);
    stopRequested = true;
    queueChanged.wakeAll();
    // A failed opening must be known before the file is reported as made.
    while (!openTried && isRunning())
        queueChanged.wait(&queueMutex, 50);
    // A thread that was never started is not running, so the wait ends at once and no file is
    // reported.
    const bool made = openTried && !hasFailed;
    // This tells run whether a later failure must be signalled, since the caller then already
    // holds the path.
    finishReported = made;
    // Seconds are computed in integers from the accepted pictures: 95 pictures at 25 fps give 3.
    if (seconds)
        *seconds = made && frameRate > 0 ? frameCount / frameRate : 0;
    return made ? filePath : QString();
}

bool IPictureVynthesisVideo::failed() const
{
    QMutexLocker locker(&queueMutex);
    return hasFailed;
}

int IPictureVynthesisVideo::queuedPictures() const
{
    QMutexLocker locker(&queueMutex);
    return pictures.size();
}

bool IPictureVynthesisVideo::openEncoder(const QString& file)
{
    filePath = file;
    const QByteArray path = file.toUtf8();
    if (frameWidth < 2 || frameHeight < 2 || frameRate <= 0) {
        qDebug() << "time-lapse frame size or rate unusable:" << frameWidth << frameHeight << frameRate;
        return false;
    }
    // The container is chosen from the file name's extension; an unknown extension fails here.
    if (avformat_alloc_output_context2(&formatContext, nullptr, nullptr, path.constData()) < 0 || !formatContext) {
        qDebug() << "no container for the file name" << file;
        return false;
    }
    encoder = avcodec_find_encoder(codecId);
    if (!encoder) {
        qDebug() << "Can not find output video encoder! (没有找到合适的编码器！)\n";
        // Every failure after allocation releases what was built so far, leaving the pointers
        // null.
        releaseEncoder();
        return false;
    }
    codecContext = avcodec_alloc_context3(encoder);
    if (!codecContext) {
        releaseEncoder();
        return false;
    }
    // The time base of one frame makes each pts a frame number.
    codecContext->bit_rate = 4000000;
    codecContext->time_base = AVRational { 1, frameRate };
    codecContext->framerate = AVRational { frameRate, 1 };
    codecContext->width = frameWidth;
    codecContext->height = frameHeight;
    codecContext->gop_size = 100;
    codecContext->pix_fmt = AV_PIX_FMT_YUV420P;
    // Every core, as the encoder's own default would have it; the library's default is one.
    codecContext->thread_count = 0;
    // Containers that keep codec headers globally need the encoder to put them in extradata rather
    // than in the stream.
    if (formatContext->oformat->flags & AVFMT_GLOBALHEADER)
        codecContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codecId == AV_CODEC_ID_H264) {
        codecContext->qmin = 10;
        codecContext->qmax = 51;
        // With no B-frames, packets leave the encoder in presentation order.
        codecContext->max_b_frames = 0;
        codecContext->keyint_min = 25;
        codecContext->b_quant_factor = 1.0f;
        codecContext->refs = 3;
        codecContext->me_subpel_quality = 7;
        codecContext->trellis = 1;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "profile", "high", 0);
    // avcodec_open2 leaves the options the encoder did not use in the dictionary, which is freed
    // either way.
    const int opened = avcodec_open2(codecContext, encoder, &options);
    av_dict_free(&options);
    if (opened < 0) {
        qDebug() << "Failed to open output video encoder! (编码器打开失败！)\n";
        releaseEncoder();
        return false;
    }
    stream = avformat_new_stream(formatContext, encoder);
    if (!stream) {
        releaseEncoder();
        return false;
    }
    stream->time_base = codecContext->time_base;
    if (avcodec_parameters_from_context(stream->codecpar, codecContext) < 0) {
        releaseEncoder();
        return false;
    }
    streamIndex = stream->index;
    // Formats that write no file of their own skip opening one.
    if (!(formatContext->oformat->flags & AVFMT_NOFILE)
        && avio_open(&formatContext->pb, path.constData(), AVIO_FLAG_READ_WRITE) < 0) {
        qDebug() << "Failed to open output file! (输出文件打开失败！)\n";
        releaseEncoder();
        return false;
    }
    av_dump_format(formatContext, 0, path.constData(), 1);
    if (avformat_write_header(formatContext, nullptr) < 0) {
        qDebug() << "Failed to write the output header:" << file;
        releaseEncoder();
        return false;
    }
    return true;
}

void IPictureVynthesisVideo::closeEncoder()
{
    // Write errors may surface only when the trailer flushes the output, so both the trailer's
    // result and the I/O context's error flag mark the video failed.
    if (formatContext && av_write_trailer(formatContext) < 0) {
        qDebug() << "writing the trailer failed:" << filePath;
        fail();
    }
    if (formatContext && formatContext->pb && formatContext->pb->error < 0)
        fail();
    releaseEncoder();
    qDebug() << "closeOutputStream";
}

void IPictureVynthesisVideo::releaseEncoder()
{
    // Every pointer is left null, so the destructor's call after closeEncoder frees nothing twice;
    // the library's free functions accept null.
    sws_freeContext(converter);
    converter = nullptr;
    converterSource = QSize();
    // The file is closed before the context that owns pb is freed.
    if (formatContext && !(formatContext->oformat->flags & AVFMT_NOFILE))
        avio_closep(&formatContext->pb);
    avcodec_free_context(&codecContext);
    avformat_free_context(formatContext);
    formatContext = nullptr;
    stream = nullptr;
    encoder = nullptr;
}

void IPictureVynthesisVideo::fail()
{
    QMutexLocker locker(&queueMutex);
    hasFailed = true;
    // Nothing queued can reach a file any more.
    pictures.clear();
    queueChanged.wakeAll();
}

bool IPictureVynthesisVideo::takePicture(QImage* picture, bool wait)
{
    QMutexLocker locker(&queueMutex);
    // With wait false, an empty queue returns at once; with wait true, it blocks until a picture
    // comes or a stop is requested. A stop does not discard queued pictures, which are still
    // handed out until the queue is empty.
    while (pictures.isEmpty()) {
        if (stopRequested || !wait)
            return false;
        queueChanged.wait(&queueMutex);
    }
    *picture = pictures.takeFirst();
    // Taking a picture frees a place for a producer held back by a full queue.
    queueChanged.wakeAll();
    return true;
}

bool IPictureVynthesisVideo::convertPicture(const QImage& image, AVFrame* frame)
{
    // Memory order blue, green, red, alpha; anything else is brought to it first.
    const QImage picture = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
            || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    // The scaler is rebuilt only when the picture size changes. It stretches any size to the frame
    // size, so a 1280 by 720 picture fills a 1920 by 1080 frame.
    if (!converter || converterSource != picture.size()) {
        sws_freeContext(converter);
        converter = sws_alloc_context();
        if (!converter)
            return false;
        av_opt_set_int(converter, "srcw", picture.width(), 0);
        av_opt_set_int(converter, "srch", picture.height(), 0);
        av_opt_set_int(converter, "src_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(converter, "dstw", frameWidth, 0);
        av_opt_set_int(converter, "dsth", frameHeight, 0);
        av_opt_set_int(converter, "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(converter, "sws_flags", SWS_BICUBIC, 0);
        // Slices on several threads keep the conversion shorter than the encoding it overlaps.
        av_opt_set_int(converter, "threads", std::clamp(QThread::idealThreadCount(), 1, 8), 0);
        if (sws_init_context(converter, nullptr, nullptr) < 0) {
            sws_freeContext(converter);
            converter = nullptr;
            converterSource = QSize();
            return false;
        }
        converterSource = picture.size();
        qDebug() << "init video_convert_ctx";
    }
    // The encoder may still hold the buffer of an earlier frame.
    if (av_frame_make_writable(frame) < 0)
        return false;
    // The packed source has one plane, and its stride is the QImage line length, which may include
    // padding.
    const uint8_t* const source[4] = { picture.constBits(), nullptr, nullptr, nullptr };
    const int sourceStride[4] = { int(picture.bytesPerLine()), 0, 0, 0 };
    // sws_scale returns the number of output lines written, so any positive result counts as
    // converted.
    return sws_scale(converter, source, sourceStride, 0, picture.height(), frame->data, frame->linesize) > 0;
}

bool IPictureVynthesisVideo::sendFrame(const AVFrame* frame)
{
    const int sent = avcodec_send_frame(codecContext, frame);
    if (sent < 0) {
        qDebug() << "h264 avcodec_encode_video2 error " << sent;
        return false;
    }
    return writePackets();
}

bool IPictureVynthesisVideo::writePackets()
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    bool written = true;
    int received;
    // The loop drains every packet the encoder has ready. EAGAIN (it wants more input) or EOF
    // (after the flush) ends it normally, and any other code is a failure.
    while ((received = avcodec_receive_packet(codecContext, packet)) == 0) {
        // Every picture lasts one frame; without it the container's edit list cuts off the last.
        packet->duration = 1;
        // Read after the header: the muxer may have chosen its own clock.
        av_packet_rescale_ts(packet, codecContext->time_base, stream->time_base);
        packet->stream_index = streamIndex;
        const int result = av_interleaved_write_frame(formatContext, packet);
        qDebug() << "encode video pts:" << result;
        av_packet_unref(packet);
        if (result < 0) {
            written = false;
            break;
        }
    }
    av_packet_free(&packet);
    return written && (received == AVERROR(EAGAIN) || received == AVERROR_EOF);
}

void IPictureVynthesisVideo::run()
{
    // The output opens on this thread, so a failure is only known once run has started; openTried
    // tells finish that the outcome is known.
    const bool opened = openEncoder(filePath);
    if (!opened)
        qDebug() << "init ffmpeg error.";
    {
        QMutexLocker locker(&queueMutex);
        openTried = true;
        if (!opened) {
            hasFailed = true;
            // Nothing can be written, so the queue is emptied and waiting producers are woken to
            // give up.
            pictures.clear();
        }
        queueChanged.wakeAll();
    }
    if (opened) {
        // Two frames alternate: one is encoded while the other receives the next picture.
        AVFrame* frames[2] = { av_frame_alloc(), av_frame_alloc() };
        bool ok = frames[0] && frames[1];
        for (AVFrame* frame : frames) {
            if (!frame)
                continue;
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = frameWidth;
            frame->height = frameHeight;
            ok = ok && av_frame_get_buffer(frame, 0) >= 0;
        }
        int current = 0;
        QImage picture;
        bool haveFrame = false;
        // The first picture is waited for; a stop with an empty queue ends with no frame encoded.
        if (ok && takePicture(&picture, true)) {
            haveFrame = convertPicture(picture, frames[current]);
            ok = haveFrame;
        }
        // The next picture is converted while the encoder works on the current one.
        while (ok && haveFrame) {
            const int other = 1 - current;
            QImage next;
            std::future<bool> converting;
            if (takePicture(&next, false))
                converting = std::async(std::launch::async, [&] { return convertPicture(next, frames[other]); });
            // Frames are numbered from 0, so at the 1/frameRate time base frame n shows at
            // n/frameRate seconds.
            frames[current]->pts = frameIndex++;
            ok = sendFrame(frames[current]);
            if (converting.valid()) {
                haveFrame = converting.get() && ok;
                ok = ok && haveFrame;
            } else if (ok && takePicture(&next, true)) {
                haveFrame = convertPicture(next, frames[other]);
                ok = haveFrame;
            } else {
                haveFrame = false;
            }
            // The frame just converted is the one sent on the next pass.
            current = other;
        }
        // Whatever the encoder still holds goes into the file before the trailer.
        if (ok && avcodec_send_frame(codecContext, nullptr) >= 0)
            ok = writePackets();
        if (!ok)
            fail();
        av_frame_free(&frames[0]);
        av_frame_free(&frames[1]);
        qDebug() << "exit IPictureVynthesisVideo." << true;
        closeEncoder();
    }
    QString reportedFile;
    {
        QMutexLocker locker(&queueMutex);
        // ended releases any producer still waiting in addImage and makes later addImage calls
        // return at once.
        ended = true;
        pictures.clear();
        // Only a failure after finish has returned the path is signalled; before that, finish
        // itself returns an empty path.
        if (hasFailed && finishReported)
            reportedFile = filePath;
        queueChanged.wakeAll();
    }
    if (!reportedFile.isEmpty())
        Q_EMIT sgFailedAfterFinish(reportedFile);
}
