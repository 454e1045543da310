#include "wifi/IWifiRtspThread.h"

#include "app/LogRepeatLimiter.h"
#include "app/SettingsVariables.h"
#include "camera/base/CameraCodes.h"
#include "camera/base/DocumentOutlineDetection.h"
#include "camera/base/ImageConversion.h"
#include "wifi/ITcpSocket.h"
#include "wifi/RtspProbe.h"
#include "wifi/WifiProtocol.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTime>
#include <QTimer>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

const QByteArray noticeId = QByteArray::fromHex("0f0f");
const char noticeCode = 0x10;

QString hex(const QByteArray& bytes)
{
    return wifiHex(bytes);
}

const int lastLampState = 4;
// A stream that fails this long is opened anew.
const int outageMs = 5000;
// A read that fails at once (the stream ended) is not retried in a busy loop.
const int failedReadPauseMs = 100;
const int runningReportMs = 500;

} // namespace

IWifiRtspThread::IWifiRtspThread(QObject* parent)
    : QThread(parent)
    , photoEffect(IMAGE_EFFECT_COLOR)
{
    supportedSizes = { QSizeF(320, 240), QSizeF(480, 272), QSizeF(640, 480), QSizeF(800, 600), QSizeF(1024, 768),
        QSizeF(1280, 720), QSizeF(1280, 960), QSizeF(1600, 1200), QSizeF(1920, 1080), QSizeF(2592, 1944),
        QSizeF(3264, 2448) };
    controls = new WifiControlState(
        supportedSizes,
        [this](int link, int type, const QByteArray& payload) { return sendOnBoundLink(link, type, payload); },
        [this](int link) { return writtenOn(link); }, this);
    connect(controls, &WifiControlState::sgParametersReported, this, &IWifiRtspThread::sgParametersReported);
    linkTimer = new QTimer(this);
    linkTimer->setSingleShot(true);
    // A coarse timer may end a wait up to 5 % early.
    linkTimer->setTimerType(Qt::PreciseTimer);
    connect(linkTimer, &QTimer::timeout, this, &IWifiRtspThread::linkTimedOut);
    photoTimer = new QTimer(this);
    photoTimer->setSingleShot(true);
    photoTimer->setTimerType(Qt::PreciseTimer);
    photoTimer->setInterval(photoTimeout);
    connect(photoTimer, &QTimer::timeout, this, &IWifiRtspThread::photoTimedOut);
}

IWifiRtspThread::~IWifiRtspThread()
{
    {
        QMutexLocker locker(&mutex);
        stopRequested = true;
    }
    // No link is made or given up any more, and nothing waits to be sent.
    linkTimer->stop();
    // The stream's interrupt callback ends a blocked read or open at once.
    requestInterruption();
    quit();
    wait();
    // The link's destructor waits for a parse in progress, so no reply is handled after this.
    delete socket;
    socket = nullptr;
    // Nothing reaches the controls any more; they send through this object.
    delete controls;
    controls = nullptr;
    if (flushTimer)
        flushTimer->stop();
    delete flushTimer;
    flushTimer = nullptr;
    delete photoTimer;
    photoTimer = nullptr;
    // Nothing is left when the loop ended; this covers a thread that never ran.
    releaseStream();
}

void IWifiRtspThread::start()
{
    QThread::start(QThread::InheritPriority);
    flushTimer = new QTimer();
    flushTimer->setInterval(flushInterval);
    connect(flushTimer, &QTimer::timeout, this, &IWifiRtspThread::slTimeOut);
    flushTimer->start();
}

void IWifiRtspThread::setFlushInterval(int msecs)
{
    flushInterval = msecs;
    if (flushTimer)
        flushTimer->setInterval(msecs);
}

void IWifiRtspThread::setPhotoTimeout(int msecs)
{
    photoTimeout = msecs;
    photoTimer->setInterval(msecs);
}

void IWifiRtspThread::setReconnectPauses(int firstMs, int longestMs)
{
    QMutexLocker locker(&mutex);
    firstReconnectPause = firstMs;
    longestReconnectPause = longestMs;
    reconnectPause = firstMs;
}

void IWifiRtspThread::setCurrentValuesWait(int msecs)
{
    inOwnThread([this, msecs]() { controls->setCurrentValuesWait(msecs); });
}

void IWifiRtspThread::setBindingWait(int msecs)
{
    QMutexLocker locker(&mutex);
    bindingWait = msecs;
}

void IWifiRtspThread::slTimeOut()
{
    QMutexLocker locker(&mutex);
    flushRequested = true;
}

QString IWifiRtspThread::rtspUrl()
{
    return ::rtspUrl;
}

void IWifiRtspThread::setRtspUrl(const QString& url)
{
    ::rtspUrl = url;
}

QByteArray IWifiRtspThread::protocolWhitelist() const
{
    return QByteArrayLiteral("rtsp,rtp,udp,tcp");
}

int IWifiRtspThread::interruptRequested(void* thread)
{
    return static_cast<IWifiRtspThread*>(thread)->stopRequested ? 1 : 0;
}

int IWifiRtspThread::openRtsp()
{
    const QString url = rtspUrl();
    if (url.isEmpty()) {
        qDebug() << "wifi rtsp url is null.";
        return -1;
    }
    avformat_network_init();
    formatContext = avformat_alloc_context();
    if (!formatContext)
        return -1;
    formatContext->interrupt_callback.callback = &IWifiRtspThread::interruptRequested;
    formatContext->interrupt_callback.opaque = this;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "buffer_size", "1024000", 0);
    av_dict_set(&options, "rtsp_transport", "udp", 0);
    // Microseconds; without it a silent camera holds every read.
    av_dict_set(&options, "timeout", "2000000", 0);
    av_dict_set(&options, "max_delay", "500000", 0);
    // The address is a setting: only the protocols the stream needs may be used.
    av_dict_set(&options, "protocol_whitelist", protocolWhitelist().constData(), 0);
    const QByteArray address = url.toLatin1();
    // Frees the context itself when it fails.
    const int opened = avformat_open_input(&formatContext, address.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened != 0) {
        qDebug().noquote() << "can't open the rtsp url." << urlWithoutCredentials(url);
        return -1;
    }
    if (avformat_find_stream_info(formatContext, nullptr) < 0) {
        qDebug() << "Could't find stream infomation.";
        return -1;
    }
    // The last video stream is the one shown.
    videoStreamIndex = -1;
    for (unsigned int i = 0; i < formatContext->nb_streams; ++i) {
        if (formatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            videoStreamIndex = int(i);
    }
    if (videoStreamIndex == -1) {
        qDebug() << "can not find a video stream.";
        return -1;
    }
    const AVCodecParameters* parameters = formatContext->streams[videoStreamIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        qDebug() << "Codec not found.";
        return -1;
    }
    codecContext = avcodec_alloc_context3(decoder);
    if (!codecContext || avcodec_parameters_to_context(codecContext, parameters) < 0) {
        qDebug() << "Could not open codec.";
        return -1;
    }
    codecContext->bit_rate = 0;
    codecContext->time_base = AVRational { 1, 10 };
    if (avcodec_open2(codecContext, decoder, nullptr) < 0) {
        qDebug() << "Could not open codec.";
        return -1;
    }
    return 0;
}

void IWifiRtspThread::allocFrameBuffers(const int& width, const int& height)
{
    lastWidth = width;
    lastHeight = height;
    sws_freeContext(swsContext);
    swsContext = nullptr;
    av_freep(&rgbBuffer);
    av_frame_free(&rgbFrame);
    // A stream that names no size yet gets its buffers with the first decoded frame.
    if (width <= 0 || height <= 0 || !codecContext)
        return;

    swsContext = sws_getContext(
        width, height, codecContext->pix_fmt, width, height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    const int size = av_image_get_buffer_size(AV_PIX_FMT_BGRA, width, height, 1);
    rgbBuffer = size > 0 ? static_cast<uint8_t*>(av_malloc(size_t(size))) : nullptr;
    rgbFrame = av_frame_alloc();
    if (!rgbBuffer || !rgbFrame) {
        av_freep(&rgbBuffer);
        av_frame_free(&rgbFrame);
        return;
    }
    av_image_fill_arrays(rgbFrame->data, rgbFrame->linesize, rgbBuffer, AV_PIX_FMT_BGRA, width, height, 1);
}

void IWifiRtspThread::closeInput()
{
    avcodec_free_context(&codecContext);
    avformat_close_input(&formatContext);
    videoStreamIndex = -1;
}

void IWifiRtspThread::releaseStream()
{
    closeInput();
    sws_freeContext(swsContext);
    swsContext = nullptr;
    av_freep(&rgbBuffer);
    av_frame_free(&rgbFrame);
    av_frame_free(&decodedFrame);
    av_packet_free(&packet);
}

bool IWifiRtspThread::reopenRtsp()
{
    closeInput();
    if (openRtsp() != 0) {
        qDebug() << "reopen rtsp error,exit application";
        return false;
    }
    frameShown = false;
    allocFrameBuffers(codecContext->width, codecContext->height);
    qDebug().noquote() << "reopen rtsp " + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    return true;
}

void IWifiRtspThread::pauseAfterFailedRead()
{
    for (int waited = 0; waited < failedReadPauseMs && !stopRequested; waited += 10)
        msleep(10);
}

void IWifiRtspThread::run()
{
    if (openRtsp() != 0) {
        releaseStream();
        // An open cut short by the deletion is no lost camera.
        if (!stopRequested)
            emit sgError(CAMERA_ERROR_NO_DEVICE);
        return;
    }
    // Fires in the thread this object lives in; dropped if the object goes first.
    QTimer::singleShot(runningReportMs, this, [this]() { emit sgError(CAMERA_ERROR_RUNNING); });

    decodedFrame = av_frame_alloc();
    packet = av_packet_alloc();
    allocFrameBuffers(codecContext->width, codecContext->height);
    // Links are made and ended in this object's thread only, where the photo and the binding are
    // decided too.
    QMetaObject::invokeMethod(
        this, [this]() { connectTcp(); }, Qt::QueuedConnection);

    forever
    {
        if (stopRequested || !decodedFrame || !packet) {
            releaseStream();
            qDebug() << "exit rtsp stream";
            return;
        }

        const int ret = av_read_frame(formatContext, packet);
        if (stopRequested) {
            av_packet_unref(packet);
            continue;
        }
        bool preview = true;
        {
            QMutexLocker locker(&mutex);
            preview = previewEnabled;
        }
        if (!preview) {
            av_packet_unref(packet);
            if (ret < 0)
                pauseAfterFailedRead();
            continue;
        }

        if (ret < 0) {
            if (!outageClock.isValid())
                outageClock.start();
            const qint64 elapsed = outageClock.elapsed();
            qDebug().noquote() << QStringLiteral("av_read_frame: %1 %2").arg(ret).arg(elapsed);
            if (elapsed > outageMs) {
                if (!reopenRtsp() && !stopRequested) {
                    emit sgError(CAMERA_ERROR_NO_DEVICE);
                    stopRequested = true;
                }
            } else {
                pauseAfterFailedRead();
            }
            continue;
        }
        outageClock.invalidate();

        bool checkFlush = true;
        if (packet->stream_index != videoStreamIndex)
            qDebug() << "packet->stream_index not video stream";
        else
            checkFlush = decodePacket();

        const bool keyFrame = packet->flags & AV_PKT_FLAG_KEY;
        av_packet_unref(packet);
        if (!checkFlush || !keyFrame)
            continue;
        bool flush = false;
        {
            QMutexLocker locker(&mutex);
            flush = flushRequested;
            flushRequested = false;
        }
        if (flush) {
            avformat_flush(formatContext);
            qDebug().noquote() << "I frame avformat_flush cache. "
                    + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        }
    }
}

bool IWifiRtspThread::decodePacket()
{
    if (avcodec_send_packet(codecContext, packet) < 0) {
        qDebug() << "decode error.\n";
        return false;
    }
    int pictures = 0;
    forever
    {
        const int received = avcodec_receive_frame(codecContext, decodedFrame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        if (received < 0) {
            qDebug() << "decode error.\n";
            return false;
        }
        ++pictures;
        showFrame(decodedFrame);
        av_frame_unref(decodedFrame);
    }
    if (pictures == 0)
        qDebug().noquote() << QStringLiteral("got_picture < 0 %1").arg(pictures);
    return true;
}

void IWifiRtspThread::showFrame(AVFrame* decoded)
{
    const int width = decoded->width;
    const int height = decoded->height;
    // A change of resolution shows first on a decoded frame: remake the conversion and keep it.
    // The stream's announced size may differ from its first frame; that is no change.
    if (width != lastWidth || height != lastHeight) {
        const bool change = frameShown;
        if (change)
            qDebug().noquote()
                << QStringLiteral("rtsp resolution change before size: %1 %2").arg(lastWidth).arg(lastHeight);
        allocFrameBuffers(width, height);
        if (change)
            qDebug().noquote() << QStringLiteral("rtsp resolution change after size: %1 %2").arg(width).arg(height);
    }
    if (!rgbBuffer)
        return;
    swsContext = sws_getCachedContext(swsContext, width, height, AVPixelFormat(decoded->format), width, height,
        AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!swsContext)
        return;
    applyColourDetails(decoded);
    sws_scale(swsContext, decoded->data, decoded->linesize, 0, height, rgbFrame->data, rgbFrame->linesize);

    // The buffer is overwritten by the next frame: one copy of it is shared by the stored frame
    // and the live picture, and the matrix is a view of that copy's pixels.
    const QImage picture = QImage(rgbBuffer, width, height, rgbFrame->linesize[0], QImage::Format_RGB32).copy();
    const cv::Mat pixels = qImageToMat(picture);
    bool detect = false;
    {
        QMutexLocker locker(&mutex);
        detect = outlineDetection;
    }
    // The outline is drawn on the live picture only; photos take the clean frame.
    QImage live = picture;
    DocumentOutline found;
    if (detect) {
        cv::Mat drawn = pixels.clone();
        found = detectDocumentOutline(drawn);
        live = matToQImage(drawn).copy();
    }
    {
        QMutexLocker locker(&mutex);
        framePixels = picture;
        frame = pixels;
        if (detect)
            outline = found;
    }
    frameShown = true;
    lastImage = live;
    emit sgCameraFrame(lastImage);
}

// The converter's default is BT.601 limited range; HD streams are commonly BT.709 and some
// full range. The frame's own tags decide, and a converter remade on a new size starts over
// from the default, so this is checked on every frame.
void IWifiRtspThread::applyColourDetails(const AVFrame* decoded)
{
    int* sourceTable = nullptr;
    int sourceRange = 0;
    int* targetTable = nullptr;
    int targetRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    if (sws_getColorspaceDetails(
            swsContext, &sourceTable, &sourceRange, &targetTable, &targetRange, &brightness, &contrast, &saturation)
        < 0)
        return;
    // Untagged and RGB-tagged streams keep the default matrix, as the reference decoder does.
    const int space = decoded->colorspace == AVCOL_SPC_UNSPECIFIED || decoded->colorspace == AVCOL_SPC_RGB
        ? SWS_CS_DEFAULT
        : int(decoded->colorspace);
    const int* wanted = sws_getCoefficients(space);
    const AVPixelFormat format = AVPixelFormat(decoded->format);
    const bool fullRange = decoded->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P
        || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P
        || format == AV_PIX_FMT_YUVJ411P;
    if (std::equal(wanted, wanted + 4, sourceTable) && (sourceRange != 0) == fullRange)
        return;
    sws_setColorspaceDetails(swsContext, wanted, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, brightness,
        contrast, saturation);
}

QImage IWifiRtspThread::image(int effect)
{
    cv::Mat picture;
    QImage pixels;
    {
        QMutexLocker locker(&mutex);
        if (frame.empty())
            return QImage();
        picture = frame;
        // Keeps the matrix's pixels alive while the picture is converted.
        pixels = framePixels;
    }
    return convertImage(effect, picture);
}

QVariant IWifiRtspThread::contrast()
{
    return controls->parameters().contrast.currentValue;
}

QVariant IWifiRtspThread::saturation()
{
    return controls->parameters().saturation.currentValue;
}

QVariant IWifiRtspThread::brightness()
{
    return controls->parameters().brightness.currentValue;
}

QVariant IWifiRtspThread::resolution()
{
    return controls->resolution();
}

DocumentOutline IWifiRtspThread::documentOutline()
{
    QMutexLocker locker(&mutex);
    return outline;
}

CameraParameterSet IWifiRtspThread::parameters()
{
    return controls->parameters();
}

QList<QSizeF> IWifiRtspThread::supportedResolutions()
{
    QMutexLocker locker(&mutex);
    return supportedSizes;
}

void IWifiRtspThread::setVideoFilter(int filter)
{
    QMutexLocker locker(&mutex);
    videoFilter = filter;
}

void IWifiRtspThread::setWifiMode(int mode)
{
    QMutexLocker locker(&mutex);
    wifiMode = mode;
}

void IWifiRtspThread::nextWifiMode()
{
    QMutexLocker locker(&mutex);
    wifiMode = wifiMode + 1 > 2 ? 0 : wifiMode + 1;
}

void IWifiRtspThread::setPreviewEnabled(const bool& enabled)
{
    QMutexLocker locker(&mutex);
    previewEnabled = enabled;
}

void IWifiRtspThread::setOutlineDetection(const bool& enabled)
{
    QMutexLocker locker(&mutex);
    outlineDetection = enabled;
}

bool IWifiRtspThread::isBound()
{
    QMutexLocker locker(&mutex);
    return socket && !clientId.isEmpty();
}

template<typename Event> void IWifiRtspThread::inOwnThread(Event event)
{
    if (QThread::currentThread() == controls->thread())
        event();
    else
        QMetaObject::invokeMethod(controls, std::move(event), Qt::QueuedConnection);
}

void IWifiRtspThread::setContrast(const QVariant& value)
{
    inOwnThread([this, value]() { controls->choose(WifiControlState::Control::Contrast, value); });
}

void IWifiRtspThread::setSaturation(const QVariant& value)
{
    inOwnThread([this, value]() { controls->choose(WifiControlState::Control::Saturation, value); });
}

void IWifiRtspThread::setBrightness(const QVariant& value)
{
    inOwnThread([this, value]() { controls->choose(WifiControlState::Control::Brightness, value); });
}

void IWifiRtspThread::setFocus(const QVariant& value)
{
    inOwnThread([this, value]() { controls->choose(WifiControlState::Control::Focus, value); });
}

void IWifiRtspThread::setExposure(const QVariant& value)
{
    // Nothing to send, and nothing to replace a value still held.
    if (value.toInt() == CAMERA_AUTOMATIC_VALUE)
        return;
    inOwnThread([this, value]() { controls->choose(WifiControlState::Control::Exposure, value); });
}

void IWifiRtspThread::setResolution(const QVariant& size)
{
    inOwnThread([this, size]() { controls->chooseResolution(size); });
}

int IWifiRtspThread::switchLamp()
{
    int state;
    {
        QMutexLocker locker(&mutex);
        // Before the camera named the client a request would carry no id, and it ignores those.
        if (!socket || clientId.isEmpty())
            return -1;
        lampState = lampState + 1 > lastLampState ? 0 : lampState + 1;
        state = lampState;
        lampOwed = false;
    }
    sendLamp(state);
    return state;
}

void IWifiRtspThread::sendLamp(int state)
{
    int number = 0;
    {
        QMutexLocker locker(&mutex);
        number = linkNumber;
    }
    quint64 place = 0;
    // Top lamp on, the wall lamp's three levels, then both off.
    switch (state) {
    case 1:
        place = sendOnBoundLink(number, 2, QByteArray::fromHex("01"));
        break;
    case 0:
        sendOnBoundLink(number, 2, QByteArray::fromHex("00"));
        place = sendOnBoundLink(number, 3, QByteArray::fromHex("00"));
        break;
    default:
        place = sendOnBoundLink(number, 3, QByteArray(1, char(state - 1)));
        break;
    }
    QMutexLocker locker(&mutex);
    lampLink = number;
    lampSent = place;
}

bool IWifiRtspThread::takePicture(int effect)
{
    ITcpSocket* link = nullptr;
    QByteArray request;
    {
        QMutexLocker locker(&mutex);
        if (photo.pending()) {
            locker.unlock();
            qDebug().noquote() << QStringLiteral("上次拍照还未结束，不处理。。。");
            return false;
        }
        photoEffect = effect;
        if (!socket || clientId.isEmpty())
            return false;
        // Pending before the request leaves, so that its answer, however quick, finds it; and
        // bound to this link, so that the binding of this link, handled after, does not ask again.
        photo.ask(linkNumber);
        link = socket;
        request = wifiRequest(clientId, 10, QByteArray());
    }
    qDebug().noquote() << "tcp socket take image request.";
    link->send(request);
    photoTimer->start();
    return true;
}

bool IWifiRtspThread::isPhotoPending()
{
    QMutexLocker locker(&mutex);
    return photo.pending();
}

// The wait is for the camera's answer to begin: a picture announced by then is left to the read's
// own bounds. Which came first is decided under `mutex`, where the link thread marks the picture.
void IWifiRtspThread::photoTimedOut()
{
    bool pending = false;
    bool givenUp = false;
    bool arriving = false;
    int link = 0;
    {
        QMutexLocker locker(&mutex);
        pending = photo.pending();
        link = photo.link();
        arriving = photo.arriving();
        givenUp = photo.waitEnded() == WifiPhotoRequest::Outcome::GivenUp;
    }
    qDebug() << "10秒定时器---------------->" << pending;
    if (!pending)
        return;
    if (!givenUp) {
        qDebug().noquote() << (arriving
                ? QStringLiteral("photo wait passed with its picture arriving: the read decides")
                : QStringLiteral("photo wait passed with its answer begun: its rest decides"));
        return;
    }
    photoUnanswered(link);
}

// In this object's thread, the photo given up with no answer begun to it on the link numbered `link`.
void IWifiRtspThread::photoUnanswered(int link)
{
    bool owedOnThisLink = false;
    {
        QMutexLocker locker(&mutex);
        owedOnThisLink = socket && link == linkNumber;
    }
    photoGivenUp(QStringLiteral("no answer within %1 ms").arg(photoTimer->interval()));
    if (!owedOnThisLink)
        return;
    // The camera answers a connection's requests in order but may never answer one: a picture
    // still owed could come at any time and be taken for the next one's. The connection goes with
    // the request, and a new one is made for the next.
    qDebug().noquote()
        << QStringLiteral("photo not answered within %1 ms: the command link is made anew").arg(photoTimer->interval());
    releaseLink();
    replaceLostLink();
}

// In this object's thread, once the photo is no longer pending: the user is told once.
void IWifiRtspThread::photoGivenUp(const QString& why)
{
    photoTimer->stop();
    qDebug() << "一次拍照失败，提示!" << false;
    qDebug().noquote() << QStringLiteral("photo given up: ") + why;
    emit sgCaptureImage(QImage());
}

void IWifiRtspThread::photoDamaged(int link)
{
    WifiPhotoRequest::Outcome outcome;
    {
        QMutexLocker locker(&mutex);
        outcome = photo.damaged(link);
    }
    if (outcome == WifiPhotoRequest::Outcome::GivenUp) {
        photoGivenUp(QStringLiteral("its picture does not decode"));
        // The link stays: bound for this photo, it asks for the camera's settings now.
        controls->photoDone(link);
    } else if (outcome == WifiPhotoRequest::Outcome::AskAgain) {
        qDebug().noquote() << QStringLiteral("拍照超时：TCP接收数据包不全，重新发送拍照命令!");
        sendOnBoundLink(link, 10, QByteArray());
        photoTimer->start();
    }
}

ITcpSocket* IWifiRtspThread::createLink()
{
    return new ITcpSocket(wifiHost, wifiPort);
}

// The first link is made by the decoding thread while the caller's thread may already read
// `socket`, so the pointer changes under `mutex`.
void IWifiRtspThread::connectTcp()
{
    releaseLink();
    ITcpSocket* link = createLink();
    int number = 0;
    {
        QMutexLocker locker(&mutex);
        link->setPreviousFailure(lastConnectFailure);
        clientId.clear();
        awaitingClientId = true;
        linkAnswered = false;
        socket = link;
        number = ++linkNumber;
    }
    // No link thread runs now: the next one reads a stream of its own from its first byte.
    replies.restart();
    connect(link, &ITcpSocket::sgError, this, &IWifiRtspThread::slTcpError);
    // The link's reports come queued, and may come after it was ended: each names its link.
    connect(link, &ITcpSocket::sgConnectFailed, this,
        [this, number](const QString& reason) { connectFailed(number, reason); });
    connect(link, &ITcpSocket::sgDisconnect, this, [this, number]() { linkClosed(number); });
    connect(link, &ITcpSocket::sgReceivePacket, this, &IWifiRtspThread::slTcpReceivePacket, Qt::DirectConnection);
    connect(this, &IWifiRtspThread::sgTcpDisconnect, this, &IWifiRtspThread::slTcpDisconnect, Qt::QueuedConnection);
    // Queued into this object's thread, where the wait for the client id runs.
    connect(link, &ITcpSocket::sgConnected, this, [this, number]() { awaitBinding(number); });
    // Before the link runs, so that its binding reaches the controls after this.
    inOwnThread([this, number]() { controls->linkMade(number); });
    link->start(QThread::InheritPriority);
}

void IWifiRtspThread::releaseLink()
{
    ITcpSocket* old = nullptr;
    int number = 0;
    {
        QMutexLocker locker(&mutex);
        old = socket;
        number = linkNumber;
    }
    if (!old)
        return;
    // The link's reports that are still queued are dropped by their link's number.
    disconnect(old, nullptr, this, nullptr);
    disconnect(this, &IWifiRtspThread::sgTcpDisconnect, this, &IWifiRtspThread::slTcpDisconnect);
    {
        QMutexLocker locker(&mutex);
        socket = nullptr;
        clientId.clear();
    }
    // Not under `mutex`: this waits for a parse in progress, which may need the lock. Once the
    // thread has ended nothing more is written.
    old->requestInterruption();
    old->quit();
    old->wait();
    const quint64 written = old->written();
    delete old;
    bool givenUp = false;
    {
        QMutexLocker locker(&mutex);
        if (lampLink == number && lampSent > written)
            lampOwed = true;
        givenUp = photo.linkEnded(number) == WifiPhotoRequest::Outcome::GivenUp;
    }
    if (givenUp)
        photoGivenUp(QStringLiteral("its link ended"));
    // What never reached the camera is chosen again for the next link.
    inOwnThread([this, number, written]() { controls->linkEnded(number, written); });
}

// A camera answers the opening at once; one that does not is given up like one that closed.
void IWifiRtspThread::awaitBinding(int link)
{
    int wait = 0;
    {
        QMutexLocker locker(&mutex);
        if (stopRequested || link != linkNumber || !clientId.isEmpty())
            return;
        wait = bindingWait;
    }
    bindingLink = link;
    linkTimer->start(wait);
}

void IWifiRtspThread::bindingDone(int link)
{
    bool askAgain = false;
    int lamp = -1;
    {
        QMutexLocker locker(&mutex);
        if (link != linkNumber || !socket || clientId.isEmpty())
            return;
        // Decided here, in the one thread that takes photos and makes links: a photo asked for on
        // this link already is not asked again; one whose link was lost is, once.
        askAgain = photo.linkBound(link);
        if (lampOwed) {
            lampOwed = false;
            lamp = lampState;
        }
    }
    if (bindingLink == link) {
        bindingLink = 0;
        linkTimer->stop();
    }
    if (askAgain) {
        // The connection was remade while a photo was outstanding: ask for it again, with a wait
        // of its own.
        qDebug().noquote() << QStringLiteral("拍照超时：重连成功，发送拍照命令!");
        sendOnBoundLink(link, 10, QByteArray());
        photoTimer->start();
    }
    if (lamp >= 0)
        sendLamp(lamp);
    // The controls ask for the camera's settings, and send the choices once they are in.
    controls->linkBound(link, askAgain);
}

void IWifiRtspThread::linkTimedOut()
{
    const int waiting = bindingLink;
    bindingLink = 0;
    if (waiting == 0) {
        if (!stopRequested)
            connectTcp();
        return;
    }
    QString reason;
    bool logged = false;
    {
        QMutexLocker locker(&mutex);
        if (stopRequested || waiting != linkNumber || !clientId.isEmpty())
            return;
        reason = QStringLiteral("no client id within %1 ms").arg(bindingWait);
        // A camera that keeps silent says so once, as one that keeps refusing.
        logged = reason != lastConnectFailure;
        lastConnectFailure = reason;
    }
    if (logged)
        qDebug().noquote() << QStringLiteral("tcp bind error: ") + reason;
    releaseLink();
    scheduleReconnect();
}

void IWifiRtspThread::slTcpDisconnect()
{
    linkClosed(currentLinkNumber());
}

void IWifiRtspThread::linkClosed(int link)
{
    {
        QMutexLocker locker(&mutex);
        // A link given up since says so too late: the one made in its place stays.
        if (link != linkNumber || !socket)
            return;
    }
    releaseLink();
    replaceLostLink();
}

void IWifiRtspThread::replaceLostLink()
{
    bool answered = false;
    {
        QMutexLocker locker(&mutex);
        answered = linkAnswered;
    }
    // One that never answered, however it bound, waits the pause, so that a camera that drops
    // every connection is not flooded with new ones.
    if (answered)
        connectTcp();
    else
        scheduleReconnect();
}

void IWifiRtspThread::slTcpConnectFailed(QString reason)
{
    connectFailed(currentLinkNumber(), reason);
}

void IWifiRtspThread::connectFailed(int link, const QString& reason)
{
    {
        QMutexLocker locker(&mutex);
        // A link replaced since reports too late to count.
        if (link != linkNumber || !socket)
            return;
        lastConnectFailure = reason;
    }
    scheduleReconnect();
}

// In the thread this object lives in, where the reports of the links arrive.
void IWifiRtspThread::scheduleReconnect()
{
    int pause = 0;
    bool logPause = false;
    {
        QMutexLocker locker(&mutex);
        if (stopRequested)
            return;
        pause = reconnectPause;
        reconnectPause = qMin(reconnectPause * 2, longestReconnectPause);
        logPause = pause != loggedReconnectPause;
        loggedReconnectPause = pause;
    }
    if (logPause)
        qDebug().noquote() << QStringLiteral("tcp connect again in %1 ms").arg(pause);
    bindingLink = 0;
    linkTimer->start(pause);
}

void IWifiRtspThread::slTcpError(QString message)
{
    qDebug().noquote() << QStringLiteral("wifi tcp socket error: ") + message;
}

void IWifiRtspThread::slTcpReceivePacket(QByteArray packet)
{
    parseReply(packet);
}

quint64 IWifiRtspThread::sendOnBoundLink(int link, int type, const QByteArray& payload)
{
    ITcpSocket* target = nullptr;
    QByteArray id;
    {
        QMutexLocker locker(&mutex);
        if (link != linkNumber || !socket || awaitingClientId || clientId.isEmpty())
            return 0;
        target = socket;
        id = clientId;
    }
    return target->send(wifiRequest(id, type, payload));
}

quint64 IWifiRtspThread::writtenOn(int link)
{
    ITcpSocket* target = nullptr;
    {
        QMutexLocker locker(&mutex);
        if (link != linkNumber || !socket)
            return 0;
        target = socket;
    }
    // The link changes only in this object's thread, the one asking.
    return target->written();
}

QByteArray IWifiRtspThread::buildCommand(int type, const QVariant& payload)
{
    QByteArray id;
    {
        QMutexLocker locker(&mutex);
        id = clientId;
    }
    return wifiRequest(id, type, payload);
}

QByteArray IWifiRtspThread::parseReply(QByteArray packet)
{
    ITcpSocket* link = nullptr;
    int number = 0;
    {
        QMutexLocker locker(&mutex);
        // A link being ended says nothing more.
        if (!socket)
            return packet;
        link = socket;
        number = linkNumber;
    }
    replies.feed(packet);
    WifiReplyStream::Piece piece;
    bool connected = true;
    while (connected && replies.next(&piece)) {
        // What the photo took for the beginning of its answer was not.
        if (piece.kind != WifiReplyStream::Kind::Picture)
            answerNotBegun(number, link);
        switch (piece.kind) {
        case WifiReplyStream::Kind::ClientId:
            bindClient(piece.bytes, link);
            break;
        case WifiReplyStream::Kind::NoClientId: {
            QMutexLocker locker(&mutex);
            if (socket == link)
                awaitingClientId = false;
            locker.unlock();
            qDebug().noquote() << "bind port error.";
            break;
        }
        case WifiReplyStream::Kind::Reply:
            handleReply(piece.bytes, link);
            break;
        case WifiReplyStream::Kind::Picture:
            connected = handlePictureReply(piece, link);
            break;
        case WifiReplyStream::Kind::Dropped:
            logDropped(piece.bytes);
            break;
        }
    }
    // The camera's answer to a photo begins with its first byte, even when the network holds back
    // the rest of its header past the photo wait.
    if (connected && replies.pictureMayBegin()) {
        QMutexLocker locker(&mutex);
        if (socket == link)
            photo.begun(number);
    }
    // A reply begun waits for its rest, with the bound of a picture's bytes.
    link->awaitRest(connected ? replies.heldBytes() : 0, replies.wholeBytes());
    return packet;
}

void IWifiRtspThread::answerNotBegun(int number, ITcpSocket* link)
{
    WifiPhotoRequest::Outcome outcome = WifiPhotoRequest::Outcome::Nothing;
    {
        QMutexLocker locker(&mutex);
        if (socket == link)
            outcome = photo.anotherReply(number);
    }
    if (outcome == WifiPhotoRequest::Outcome::GivenUp)
        inOwnThread([this, number]() { photoUnanswered(number); });
}

void IWifiRtspThread::bindClient(const QByteArray& id, ITcpSocket* link)
{
    int number = 0;
    {
        QMutexLocker locker(&mutex);
        // Released meanwhile: it binds nothing, and no report of it may pass for the next link's.
        if (socket != link)
            return;
        awaitingClientId = false;
        clientId = id;
        number = linkNumber;
        // The next failure to connect or bind is told again.
        lastConnectFailure.clear();
    }
    qDebug().noquote() << QStringLiteral("bind port success: ") + hex(id);
    inOwnThread([this, number]() { bindingDone(number); });
}

void IWifiRtspThread::handleReply(const QByteArray& reply, ITcpSocket* link)
{
    if (reply.at(2) == noticeCode) {
        handleNotice(reply);
        return;
    }
    noteAnswered(link);
    if (logWifiAcknowledgement(reply))
        return;
    if (reply.at(2) == 0x06)
        handleEncoderReply(reply);
    else
        handleQualityReply(reply);
}

void IWifiRtspThread::logDropped(const QByteArray& bytes)
{
    QByteArray boundId;
    {
        QMutexLocker locker(&mutex);
        boundId = clientId;
    }
    const QByteArray id = bytes.left(2);
    if (id != boundId && id != noticeId)
        logInvalidPacket(QStringLiteral("invalid tcp packet. clientid: "), id, bytes);
    else
        logInvalidPacket(QStringLiteral("invalid tcp packet. cmdindex: "), bytes.mid(2, 2), bytes);
}

// A peer's stream of bad packets, or a reply split over many reads, would otherwise cost a line
// per read; the line is made only when it is written.
void IWifiRtspThread::logInvalidPacket(const QString& reason, const QByteArray& field, const QByteArray& packet)
{
    int held = 0;
    {
        QMutexLocker locker(&mutex);
        if (!invalidPacketClock.isValid())
            invalidPacketClock.start();
        if (!invalidPacketLog.admit(reason, invalidPacketClock.elapsed(), &held))
            return;
    }
    const QString dump = wifiPacketDump(packet);
    qDebug().noquote() << reason + hex(field) << LogRepeatLimiter::withRepeats(dump, held);
}

void IWifiRtspThread::handleEncoderReply(const QByteArray& reply)
{
    const WifiEncodeState fields = wifiEncoderFields(reply);
    qDebug().noquote() << QStringLiteral("image encod state: ") + hex(reply.mid(4, 1));

    const int number = currentLinkNumber();
    reportResolution(resolutionIndexToSize(fields.ResIndex).toSize(), false, number);

    qDebug().noquote() << "RateCtrl:" << hex(fields.RateCtrl) << "IDR:" << hex(fields.IDR)
                       << "FrameRate:" << hex(fields.FrameRate) << "ResIndex:" << hex(fields.ResIndex)
                       << "BitRate:" << hex(fields.BitRate);

    inOwnThread([this, number, fields]() {
        if (linkStands(number))
            controls->encoderReported(number, fields);
    });
}

void IWifiRtspThread::handleQualityReply(const QByteArray& reply)
{
    const WifiQualityState received = wifiQualityFields(reply);
    qDebug().noquote() << QStringLiteral("image quality state: ") + hex(reply.mid(4, 1));
    qDebug().noquote() << "brightness:" << hex(received.brightness) << "saturation:" << hex(received.saturation)
                       << "contrast:" << hex(received.contrast) << "definition:" << hex(received.definition)
                       << "antiflash:" << hex(received.antiflash) << "exposure:" << hex(received.exposure)
                       << "focus:" << hex(received.focus) << "reserve:" << hex(received.reserve);

    const int number = currentLinkNumber();
    inOwnThread([this, number, received, reply]() {
        if (linkStands(number))
            controls->qualityReported(number, received, reply);
    });
}

int IWifiRtspThread::currentLinkNumber()
{
    QMutexLocker locker(&mutex);
    return linkNumber;
}

bool IWifiRtspThread::linkStands(int link)
{
    QMutexLocker locker(&mutex);
    return link == linkNumber && socket;
}

void IWifiRtspThread::noteAnswered(ITcpSocket* link)
{
    QMutexLocker locker(&mutex);
    if (linkAnswered || socket != link)
        return;
    linkAnswered = true;
    // The next outage starts again from the shortest pause, and says so.
    reconnectPause = firstReconnectPause;
    loggedReconnectPause = 0;
}

bool IWifiRtspThread::handlePictureReply(const WifiReplyStream::Piece& reply, ITcpSocket* link)
{
    int number = 0;
    bool awaited = false;
    {
        QMutexLocker locker(&mutex);
        number = linkNumber;
        // From here the read's own bounds decide, not the photo wait.
        awaited = socket == link && photo.announced(number);
    }
    const QImage picture = link->readImage(reply.pictureSize, reply.pictureBytes);
    // A read cut short took the connection with it: the link's end decides what becomes of the photo.
    if (picture.isNull() && !link->connectionUp())
        return false;
    noteAnswered(link);
    if (picture.isNull()) {
        // Read whole but no picture: the connection is still in step.
        if (awaited)
            inOwnThread([this, number]() { photoDamaged(number); });
        return true;
    }
    if (!awaited) {
        dropPicture(reply.pictureSize);
        return true;
    }
    int effect = IMAGE_EFFECT_COLOR;
    {
        QMutexLocker locker(&mutex);
        effect = photoEffect;
    }
    qDebug().noquote() << QStringLiteral("picture state: ") + hex(reply.bytes.mid(4, 1))
                       << QStringLiteral("data size: %1").arg(reply.pictureSize);
    // A grey JPEG decodes to a format the matrix conversion does not take.
    QImage colour = picture.convertToFormat(QImage::Format_RGB32);
    cv::Mat matrix = qImageToMat(colour);
    const QImage shot = convertImage(effect, matrix);
    const qint64 size = reply.pictureSize;
    // Whether it answers the photo is decided in this object's thread, where photos are asked for
    // and time out: the photo stays pending until the picture is handed on there, so no Space can
    // be taken in between and given this picture.
    inOwnThread([this, number, shot, size]() { deliverPicture(number, shot, size); });
    return true;
}

void IWifiRtspThread::deliverPicture(int link, const QImage& shot, qint64 size)
{
    bool answers = false;
    {
        QMutexLocker locker(&mutex);
        answers = photo.answered(link);
    }
    if (!answers) {
        dropPicture(size);
        return;
    }
    photoTimer->stop();
    controls->photoDone(link);
    emit sgCaptureImage(shot);
}

void IWifiRtspThread::dropPicture(qint64 size)
{
    // Late for a photo given up, or never asked for: it stands for no press.
    qDebug().noquote() << QStringLiteral("picture answering no photo asked for, dropped: %1 bytes").arg(size);
}

void IWifiRtspThread::handleNotice(const QByteArray& reply)
{
    reportResolution(resolutionIndexToSize(reply.mid(8, 1)).toSize(), true, currentLinkNumber());
}

// cameraResolution belongs to the thread this object lives in; compare and replace it there.
void IWifiRtspThread::reportResolution(const QSize& size, bool fromNotice, int link)
{
    QMetaObject::invokeMethod(
        this,
        [this, size, fromNotice, link]() {
            if (size == cameraResolution || !linkStands(link))
                return;
            if (fromNotice) {
                qDebug().noquote() << "other app chaneg resolution:" << cameraResolution << size;
                cameraResolution = size;
                emit sgChangeResolutionFromOtherApp(size);
                return;
            }
            cameraResolution = size;
            emit sgChangeResolutionFromOtherApp(size);
            qDebug().noquote() << "start app sync resolution:" << size;
        },
        Qt::QueuedConnection);
}

QImage IWifiRtspThread::convertImage(int effect, cv::Mat& picture)
{
    if (effect != IMAGE_EFFECT_COLOR && !applyPictureEffect(effect, picture))
        return QImage();
    return ownedPicture(picture);
}

QByteArray IWifiRtspThread::sizeToResolutionIndex(const QVariant& size)
{
    return wifiResolutionIndex(supportedSizes, size);
}

QVariant IWifiRtspThread::resolutionIndexToSize(const QByteArray& index)
{
    return wifiIndexResolution(supportedSizes, index);
}

int IWifiRtspThread::bytesToInt(QByteArray& bytes, bool bigEndian)
{
    return wifiBytesToInt(bytes, bigEndian);
}
