/*
 * Captures the X11 screen through FFmpeg's x11grab and sound either from an FFmpeg input device or
 * from the Qt microphone, and hands each decoded picture and sound frame on by signal with a
 * recording-time stamp. openInputDevices opens the inputs and, in crop mode, a crop filter graph;
 * start launches one reader thread per FFmpeg input and a pacing encode thread; stopAt or
 * requestStopAt ends them. Readers call back into this object directly on their own threads.
 * Pictures and sound wait in m_heldPictures and m_heldSound until m_clearance has decided their
 * moment; then only what m_recorded counts as recorded goes on. Pictures are placed by m_schedule,
 * and sound frames are cut to the recorded spans.
 */
#include "capture/ICAVInputStream.h"

#include "capture/IAudioInputFromQt.h"
#include "capture/IStreamThread.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaType>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
}

// Together with qRegisterMetaType in the constructor, this lets AVFrame* be carried in signals and
// QVariant.
Q_DECLARE_METATYPE(AVFrame*)

namespace {

// Back-off after failed reads: a lost device is retried ever more slowly, up to once a second.
const int kFirstBackOffMs = 20;
// Caps the back-off in readFailed, which doubles from kFirstBackOffMs with each failure in a row.
const int kLongestBackOffMs = 1000;
// Longest the sound reader goes on after a stop for the sound heard up to it.
const qint64 kLongestSoundTailUs = 5000000;

// Returns an empty rectangle, width and height 0, when there is no primary screen.
QRect primaryScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

// Registering the devices is what lets av_find_input_format find x11grab and the sound input
// format later.
ICAVInputStream::ICAVInputStream(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<AVFrame*>("AVFrame*");
    avformat_network_init();
    avdevice_register_all();
}

// stop deletes the reader threads and closes the inputs before the encode thread and the video
// packet reused by the video reader are freed.
ICAVInputStream::~ICAVInputStream()
{
    stop();
    delete m_pEncodeThread;
    av_packet_free(&m_pVideoPacket);
}

void ICAVInputStream::setVideoDevice(const QString& name)
{
    m_videoDevice = name;
}

void ICAVInputStream::setAudioDevice(const QString& name)
{
    // With Qt audio the FFmpeg sound device name stays empty, so openDevicesX11 never opens an
    // FFmpeg sound input and start makes no sound reader.
    m_audioDevice = m_bUseQtAudio ? QString() : name;
}

// Connects only once: when Qt audio is used and the microphone is not yet initialized. A failed
// init leaves it uninitialized, so a later call tries again. Direct connection makes
// slReadAudioData run on the microphone's worker thread, inside its readData.
void ICAVInputStream::init()
{
    IAudioInputFromQt* microphone = IAudioInputFromQt::instance();
    if (!m_bUseQtAudio || microphone->isInitialized())
        return;
    if (microphone->init(QString()))
        connect(microphone, &IAudioInputFromQt::sgReadAudioData, this, &ICAVInputStream::slReadAudioData,
            Qt::DirectConnection);
}

// area is taken as inclusive on both edges: left 10 and right 109 give width 100. An odd width
// such as 101 becomes 102. The offset is then pulled back so that the area ends inside the screen:
// on a 1920-wide screen, width 400 at x 1700 moves to x 1520.
bool ICAVInputStream::openInputDevices(const QRect& area)
{
    if (m_videoDevice.isEmpty() && m_audioDevice.isEmpty()) {
        qDebug() << "you have not set any capture device \n";
        return false;
    }
    m_offsetX = area.left();
    m_offsetY = area.top();
    m_width = area.right() - area.left() + 1;
    m_height = area.bottom() - area.top() + 1;
    // The encoder's 4:2:0 pictures need even sizes.
    m_width += m_width % 2;
    m_height += m_height % 2;
    const QRect screen = primaryScreenGeometry();
    if (screen.width() < m_width + m_offsetX)
        m_offsetX = screen.width() - m_width;
    if (screen.height() < m_height + m_offsetY)
        m_offsetY = screen.height() - m_height;

    // Video failing to open is fatal; sound failing to open only drops the sound.
    if (!openDevicesX11())
        return false;
    // The filter graph is needed only in crop mode, where the whole screen is grabbed and the area
    // is cut out of each picture.
    if (m_videoDevice.isEmpty() || !m_bCropMode)
        return true;

    // For example, a 400×300 area at 1520,100 gives crop=400:300:1520:100.
    const QString description
        = QStringLiteral("crop=%1:%2:%3:%4").arg(m_width).arg(m_height).arg(m_offsetX).arg(m_offsetY);
    qDebug().noquote() << description;
    const AVStream* stream = m_pVideoFormatCtx->streams[m_videoIndex];
    if (initFilters(m_pVideoCodecCtx->sample_aspect_ratio.num, m_pVideoCodecCtx->sample_aspect_ratio.den,
            m_pVideoCodecCtx->pix_fmt, stream->time_base.num, stream->time_base.den, m_pVideoCodecCtx->width,
            m_pVideoCodecCtx->height, description)
        < 0) {
        qDebug() << "init filter error";
        return false;
    }
    return true;
}

// Each open first frees whatever the last open left.
bool ICAVInputStream::openDevicesX11()
{
    // A second open without a stop in between must not leak the first inputs.
    closeInputs();
    if (!m_videoDevice.isEmpty() && !openVideoDevice())
        return false;
    if (!m_audioDevice.isEmpty())
        openAudioDevice();
    return true;
}

// x11grab is asked for the requested frame rate. The url is the display (DISPLAY, or :0 when it is
// unset) plus the offset, such as :0+100,200, or +0,0 in crop mode.
bool ICAVInputStream::openVideoDevice()
{
    m_pInputFormat = av_find_input_format("x11grab");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "framerate", QByteArray::number(m_frameRate).constData(), 0);
    const QRect screen = primaryScreenGeometry();
    // In crop mode the full screen size is grabbed, so that the crop filter can cut any area of
    // it.
    const QSize size = m_bCropMode ? screen.size() : QSize(m_width, m_height);
    av_dict_set(&options, "video_size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1(), 0);
    const QString display = qEnvironmentVariable("DISPLAY", QStringLiteral(":0"));
    const QString url = m_bCropMode ? display + QStringLiteral("+0,0")
                                    : QStringLiteral("%1+%2,%3").arg(display).arg(m_offsetX).arg(m_offsetY);
    const int opened = avformat_open_input(&m_pVideoFormatCtx, url.toUtf8().constData(), m_pInputFormat, &options);
    av_dict_free(&options);
    if (opened != 0) {
        qDebug() << "Couldn't open input video stream.（无法打开输入流）\n";
        return false;
    }
    if (avformat_find_stream_info(m_pVideoFormatCtx, nullptr) < 0) {
        qDebug() << "Couldn't find video stream information.（无法获取流信息）\n";
        return false;
    }
    // Any negative result is stored as -1, the marker that start and getVideoParameters check for
    // "no video".
    m_videoIndex = av_find_best_stream(m_pVideoFormatCtx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0) {
        m_videoIndex = -1;
        qDebug() << "Couldn't find a video stream.（没有找到视频流）\n";
        return false;
    }
    const AVCodecParameters* parameters = m_pVideoFormatCtx->streams[m_videoIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    // A context that is allocated but fails to open stays in m_pVideoCodecCtx until closeInputs
    // frees it.
    m_pVideoCodecCtx = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!m_pVideoCodecCtx || avcodec_parameters_to_context(m_pVideoCodecCtx, parameters) < 0
        || avcodec_open2(m_pVideoCodecCtx, decoder, nullptr) < 0) {
        m_videoIndex = -1;
        qDebug() << "Could not open video codec.（无法打开解码器）\n";
        return false;
    }
    return true;
}

// channels is the option text, "1" or "2". The format named by m_soundInputFormat replaces x11grab
// in m_pInputFormat.
bool ICAVInputStream::openAudioInput(const char* channels)
{
    m_pInputFormat = av_find_input_format(m_soundInputFormat.constData());
    AVDictionary* options = nullptr;
    av_dict_set(&options, "channels", channels, 0);
    av_dict_set(&options, "sample_rate", "16000", 0);
    // The server's own fragments can last seconds: sound would come late and in lumps, and a stop
    // would lose the last one. A tenth of a second at most (bytes of 16-bit stereo).
    av_dict_set(&options, "fragment_size", "6400", 0);
    // 6400 bytes hold 0.1 s of sound at 16000 Hz with two 16-bit channels (64000 bytes/s), and 0.2
    // s with one channel.
    const int opened
        = avformat_open_input(&m_pAudioFormatCtx, m_audioDevice.toUtf8().constData(), m_pInputFormat, &options);
    av_dict_free(&options);
    return opened == 0;
}

// One channel is tried first, then two. Any failure drops the sound and leaves the recording as
// video only.
bool ICAVInputStream::openAudioDevice()
{
    if (!m_pInputFormat || !openAudioInput("1")) {
        qDebug() << "Couldn't open input audio stream. channel=1（无法打开输入流）\n";
        if (!openAudioInput("2")) {
            qDebug() << "Couldn't open input audio stream. channel=2（无法打开输入流）\n";
            dropAudio();
            return false;
        }
    }
    if (avformat_find_stream_info(m_pAudioFormatCtx, nullptr) < 0) {
        qDebug() << "Couldn't find audio stream information.（无法获取流信息）\n";
        dropAudio();
        return false;
    }
    m_audioIndex = av_find_best_stream(m_pAudioFormatCtx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_audioIndex < 0) {
        qDebug() << "Couldn't find a audio stream.（没有找到音频流）\n";
        dropAudio();
        return false;
    }
    const AVCodecParameters* parameters = m_pAudioFormatCtx->streams[m_audioIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    m_pAudioCodecCtx = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!m_pAudioCodecCtx || avcodec_parameters_to_context(m_pAudioCodecCtx, parameters) < 0
        || avcodec_open2(m_pAudioCodecCtx, decoder, nullptr) < 0) {
        qDebug() << "Could not open audio codec.（无法打开解码器）\n";
        dropAudio();
        return false;
    }
    return true;
}

// Clearing the device name keeps start from making a sound reader. The free calls accept and null
// empty pointers.
void ICAVInputStream::dropAudio()
{
    qDebug() << "Not recording audio";
    m_audioDevice.clear();
    avcodec_free_context(&m_pAudioCodecCtx);
    avformat_close_input(&m_pAudioFormatCtx);
    m_audioIndex = -1;
}

// In crop mode the size is the cropped area, not the grabbed screen. fps is the requested rate,
// not a measured one.
bool ICAVInputStream::getVideoParameters(int* width, int* height, int* fps, int* pixFmt)
{
    if (m_videoIndex == -1)
        return false;
    *width = m_bCropMode ? m_width : m_pVideoCodecCtx->width;
    *height = m_bCropMode ? m_height : m_pVideoCodecCtx->height;
    *pixFmt = m_pVideoCodecCtx->pix_fmt;
    *fps = m_frameRate;
    return true;
}

bool ICAVInputStream::getAudioParameters(int* sampleFormat, int* sampleRate, int* channels)
{
    // The Qt microphone's fixed parameters are always available, whether or not a device was
    // opened.
    if (m_bUseQtAudio) {
        IAudioInputFromQt::instance()->audioParameters(sampleFormat, sampleRate, channels);
        return true;
    }
    if (m_audioIndex == -1)
        return false;
    *sampleFormat = m_pAudioCodecCtx->sample_fmt;
    *sampleRate = m_pAudioCodecCtx->sample_rate;
    *channels = m_pAudioCodecCtx->ch_layout.nb_channels;
    return true;
}

// Wall-clock microseconds, the same clock that the sound input stamps its frames with and that
// pause and stop times use.
qint64 ICAVInputStream::clock()
{
    return av_gettime();
}

qint64 ICAVInputStream::stamp() const
{
    return m_recorded.recordedBefore(clock());
}

void ICAVInputStream::clearUntil(qint64 at)
{
    m_clearance.sentUntil(at);
}

void ICAVInputStream::linkReadUntil(qint64 at)
{
    m_clearance.readUntil(at);
}

bool ICAVInputStream::decided(qint64 moment) const
{
    return m_clearance.decided(moment);
}

// Refuses when no input is open, or when a capture is running. Every per-recording state is reset
// before the threads start.
bool ICAVInputStream::start()
{
    if (m_videoIndex == -1 && m_audioIndex == -1) {
        qDebug() << "错误：你没有打开设备 \n";
        return false;
    }
    if (!m_bStopped) {
        qDebug() << "capture already running";
        return false;
    }
    // Unless held for commands, every moment counts as decided at once, so pictures and sound are
    // handed on as soon as they are read.
    const qint64 now = clock();
    m_stopTime = 0;
    m_recorded.start(now);
    m_pictureSpan = -1;
    if (m_bHeldForCommands)
        m_clearance.holdFrom(now);
    else
        m_clearance.clearAll();
    m_soundUntil = 0;
    m_bStopped = false;
    m_bPaused = false;
    m_videoReadFailures = m_audioReadFailures = 0;
    m_bCatchingUp = true;
    m_schedule.start(m_frameRate, PictureSchedule::longestLagUs);
    m_skippedPictures = 0;
    if (!m_videoDevice.isEmpty()) {
        // Readers run their read slot directly on their own thread; their end reaches
        // onReaderEnded queued, on this object's thread.
        m_pCapVideoThread = new IStreamThread;
        connect(m_pCapVideoThread, &IStreamThread::sgReadStream, this, &ICAVInputStream::slReadVideoPackets,
            Qt::DirectConnection);
        connect(m_pCapVideoThread, &QThread::finished, this, &ICAVInputStream::onReaderEnded, Qt::QueuedConnection);
        m_pCapVideoThread->begin();
    }
    if (m_bUseQtAudio) {
        IAudioInputFromQt::instance()->start();
    } else if (!m_audioDevice.isEmpty()) {
        m_pCapAudioThread = new IStreamThread;
        connect(m_pCapAudioThread, &IStreamThread::sgReadStream, this, &ICAVInputStream::slReadAudioPackets,
            Qt::DirectConnection);
        connect(m_pCapAudioThread, &QThread::finished, this, &ICAVInputStream::onReaderEnded, Qt::QueuedConnection);
        m_pCapAudioThread->begin();
    }
    // The encode thread is made once and reused by later recordings.
    if (!m_videoDevice.isEmpty() || !m_audioDevice.isEmpty() || m_bUseQtAudio) {
        if (!m_pEncodeThread) {
            m_pEncodeThread = new IStreamThread;
            connect(m_pEncodeThread, &IStreamThread::sgReadStream, this, &ICAVInputStream::sgAVEncode,
                Qt::DirectConnection);
        }
        // The last recording's pacing may still be in its final pass; a start on a running
        // thread would be lost.
        m_pEncodeThread->wait();
        m_pEncodeThread->setInterval(10);
        m_pEncodeThread->begin();
    }
    return true;
}

void ICAVInputStream::pause(const bool& paused)
{
    pauseAt(paused, clock());
}

// A time in the future is clamped to now: a pause given for now plus 5 s is placed at now. With Qt
// audio the device itself is suspended. FFmpeg sound is read on and cut to the recorded spans
// instead.
void ICAVInputStream::pauseAt(bool paused, qint64 at)
{
    // A second pause would restart the pause: the time in between would count as not recorded.
    if (paused == m_bPaused)
        return;
    at = std::min(at, clock());
    if (paused)
        m_recorded.pause(at);
    else
        m_recorded.resume(at);
    m_bPaused = paused;
    if (m_bUseQtAudio) {
        if (paused)
            IAudioInputFromQt::instance()->suspend();
        else
            IAudioInputFromQt::instance()->resume();
    }
    qDebug() << "pause: " << (paused ? "true" : "false");
}

void ICAVInputStream::stop()
{
    stopAt(clock());
}

// Only the first stop counts. The recorded end is the earlier of the given time and now.
void ICAVInputStream::markStopped(qint64 at)
{
    if (m_bStopped)
        return;
    // The sound heard up to the stop is waited for from when the stop came, however long ago it was
    // given.
    m_stopTime = clock();
    m_recorded.stop(std::min<qint64>(at, m_stopTime));
    // The end is known: nothing waits for the link any more.
    m_clearance.clearAll();
    {
        // m_bStopped is set under the back-off mutex, and every waiter is woken, so that a reader
        // sleeping in readFailed ends its wait at once and does not sleep up to a second.
        QMutexLocker locker(&m_backOffMutex);
        m_bStopped = true;
        m_stopped.wakeAll();
    }
    // Whole seconds recorded, rounded down: 2999999 µs logs as 2.
    qDebug().noquote() << QStringLiteral("采集用时：%1 秒")
                              .arg(m_recorded.recordedBefore(std::numeric_limits<qint64>::max()) / 1000000);
}

// Asynchronous stop. The readers end on their own, the sound reader after reading the sound up to
// the stop. sgCaptureEnded follows once both have finished. The direct onReaderEnded call covers a
// capture with no reader thread, or with readers that have already finished.
void ICAVInputStream::requestStopAt(qint64 at)
{
    markStopped(at);
    m_bEndAwaited = true;
    for (IStreamThread* reader : { m_pCapVideoThread, m_pCapAudioThread }) {
        if (reader)
            reader->requestStop();
    }
    onReaderEnded();
}

// Runs on each reader's end. It emits only when every existing reader has finished and an end is
// awaited. Clearing the flag makes the emit happen once per requestStopAt.
void ICAVInputStream::onReaderEnded()
{
    for (const IStreamThread* reader : { m_pCapVideoThread, m_pCapAudioThread }) {
        if (reader && !reader->isFinished())
            return;
    }
    if (!m_bEndAwaited)
        return;
    m_bEndAwaited = false;
    Q_EMIT sgCaptureEnded();
}

// Synchronous stop: no sgCaptureEnded is emitted. The inputs are closed last, after the reader
// threads that use them are deleted.
void ICAVInputStream::stopAt(qint64 at)
{
    markStopped(at);
    m_bEndAwaited = false;
    delete m_pCapVideoThread;
    m_pCapVideoThread = nullptr;
    if (m_pCapAudioThread) {
        delete m_pCapAudioThread;
        m_pCapAudioThread = nullptr;
        qDebug() << "delete m_pCapAudioThread-->1";
    }
    if (m_bUseQtAudio)
        IAudioInputFromQt::instance()->stop();
    // Its readers handed on all they held as they ended, the stop having decided every moment.
    m_heldPictures.clear();
    m_heldSound.clear();
    if (m_skippedPictures > 0)
        qDebug() << "pictures left out while the capture was held back:" << m_skippedPictures;
    if (m_pEncodeThread)
        m_pEncodeThread->requestStop();
    closeInputs();
}

// The free functions null their pointers, so repeated calls are harmless. The filter contexts
// belong to the graph and are only forgotten.
void ICAVInputStream::closeInputs()
{
    avfilter_graph_free(&m_pFilterGraph);
    m_pBufferSrcCtx = m_pBufferSinkCtx = nullptr;
    avcodec_free_context(&m_pVideoCodecCtx);
    avcodec_free_context(&m_pAudioCodecCtx);
    avformat_close_input(&m_pVideoFormatCtx);
    avformat_close_input(&m_pAudioFormatCtx);
    m_pInputFormat = nullptr;
    m_videoIndex = -1;
    m_audioIndex = -1;
}

// Only the Qt path has a microphone to tear down.
void ICAVInputStream::destroyAudio()
{
    if (m_bUseQtAudio)
        IAudioInputFromQt::instance()->destroy();
}

// The first failure is logged, the second with a note, and later ones are not logged.
void ICAVInputStream::readFailed(const char* what, int error, int* failures)
{
    if (*failures == 0)
        qDebug() << what << error;
    else if (*failures == 1)
        qDebug() << what << error << "(repeats; not logged again until a read succeeds)";
    // 20 ms after the first failure, then 40, 80, 160, 320, 640; from the seventh failure on it is
    // 1000 ms, since 20 << 6 is 1280.
    const int backOff = std::min(kLongestBackOffMs, kFirstBackOffMs << std::min(*failures, 10));
    ++*failures;
    // The wait ends early on a stop, and is skipped once stopped.
    QMutexLocker locker(&m_backOffMutex);
    if (!m_bStopped)
        m_stopped.wait(&m_backOffMutex, static_cast<unsigned long>(backOff));
}

// A recovery is logged only after more than one failure, matching the note printed on the second
// one.
void ICAVInputStream::readSucceeded(int* failures)
{
    if (*failures > 1)
        qDebug() << "reading again after" << *failures << "failed reads";
    *failures = 0;
}

// A picture that cannot be held is dropped; then everything already decided is handed on.
void ICAVInputStream::emitStamped(AVFrame* picture, qint64 readAt)
{
    // Whether it was seen while recording is known once no pause or stop can still come for its
    // moment; the screen is read on meanwhile.
    if (!m_heldPictures.hold(picture, readAt))
        qDebug() << "no memory to hold a picture: left out";
    releasePictures();
}

void ICAVInputStream::releasePictures()
{
    m_heldPictures.release([this](qint64 moment) { return decided(moment); },
        [this](AVFrame* picture, qint64 readAt) { handOnPicture(picture, readAt); });
}

// A negative span means the picture was read outside any recorded span, while paused or outside
// start and stop, so it is dropped.
void ICAVInputStream::handOnPicture(AVFrame* picture, qint64 readAt)
{
    const int span = m_recorded.spanAt(readAt);
    if (span < 0)
        return;
    // Entering a new span after a resume resumes the schedule. The first span of a recording,
    // entered from -1, does not.
    if (span != m_pictureSpan) {
        if (m_pictureSpan >= 0)
            m_schedule.resume();
        m_pictureSpan = span;
    }
    // The schedule places the picture by recorded time. A negative place drops it. Its count of
    // empty places is logged at stop.
    const qint64 placed = m_schedule.place(m_recorded.recordedBefore(readAt));
    m_skippedPictures = m_schedule.emptyPlaces();
    if (placed >= 0)
        Q_EMIT sgWriteVideoFrame(picture, placed);
}

// Returns 0, a negative error from the filter, or ENOMEM. The caller still owns and unrefs
// picture.
int ICAVInputStream::emitPicture(AVFrame* picture, qint64 readAt)
{
    if (!m_bCropMode) {
        emitStamped(picture, readAt);
        return 0;
    }
    // The filter needs a timestamp on each frame, and the decoder's best-effort one is used.
    picture->pts = picture->best_effort_timestamp;
    // KEEP_REF leaves the caller's reference in place, so the caller can unref the decoded frame
    // after this call.
    if (av_buffersrc_add_frame_flags(m_pBufferSrcCtx, picture, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Error while feeding the filtergraph\n");
        qDebug() << "Error while feeding the filtergraph";
        return -1;
    }
    AVFrame* cropped = av_frame_alloc();
    if (!cropped)
        return AVERROR(ENOMEM);
    // One input can yield zero or more cropped frames. EAGAIN or EOF means nothing more for now.
    for (;;) {
        const int pulled = av_buffersink_get_frame_flags(m_pBufferSinkCtx, cropped, 0);
        if (pulled == AVERROR(EAGAIN) || pulled == AVERROR_EOF)
            break;
        if (pulled < 0) {
            av_frame_free(&cropped);
            return pulled;
        }
        emitStamped(cropped, readAt);
        av_frame_unref(cropped);
    }
    av_frame_free(&cropped);
    return 0;
}

// The packet is allocated once, reused on every call and freed in the destructor. Each return ends
// this call: at end of file, after a backed-off failed read, on a decode error, or after a stop.
int ICAVInputStream::slReadVideoPackets()
{
    if (!m_pVideoPacket)
        m_pVideoPacket = av_packet_alloc();
    if (!m_pVideoPacket || !m_pVideoFormatCtx)
        return AVERROR(ENOMEM);
    // Also what a stop has decided, and what waited out a failed read.
    const auto releaseOnReturn = qScopeGuard([this] { releasePictures(); });
    while (!m_bStopped) {
        const qint64 before = clock();
        const int read = av_read_frame(m_pVideoFormatCtx, m_pVideoPacket);
        if (read == AVERROR_EOF)
            return 0;
        if (read < 0) {
            readFailed("Could not read video frame", read, &m_videoReadFailures);
            return 0;
        }
        readSucceeded(&m_videoReadFailures);
        const qint64 readAt = clock();
        // The grabber keeps time from the open: the pictures it owes for the time up to the start
        // come at once and would crowd the first second of the file.
        if (m_bCatchingUp && readAt - before < 250000 / m_frameRate) {
            av_packet_unref(m_pVideoPacket);
            continue;
        }
        // At 25 fps the limit is 250000 / 25 = 10000 µs. A read that returned within 10 ms was
        // already waiting, so it is backlog and is dropped. The first read that had to wait ends
        // the catching-up, and from then on every packet is decoded.
        m_bCatchingUp = false;
        AVFrame* frame = av_frame_alloc();
        if (!frame) {
            av_packet_unref(m_pVideoPacket);
            return AVERROR(ENOMEM);
        }
        int result = avcodec_send_packet(m_pVideoCodecCtx, m_pVideoPacket);
        av_packet_unref(m_pVideoPacket);
        if (result < 0) {
            av_frame_free(&frame);
            av_log(nullptr, AV_LOG_ERROR, "Decoding failed\n");
            return 0;
        }
        // Every frame the packet produces is handed on; a failure in emitPicture ends the call.
        while ((result = avcodec_receive_frame(m_pVideoCodecCtx, frame)) == 0) {
            const int emitted = emitPicture(frame, readAt);
            av_frame_unref(frame);
            if (emitted < 0) {
                av_frame_free(&frame);
                return 0;
            }
        }
        av_frame_free(&frame);
    }
    return 0;
}

// Unlike video, reading goes on after a stop until soundReachesStop. A failed read backs off and
// ends the call with its error.
int ICAVInputStream::slReadAudioPackets()
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int result = 0;
    const auto releaseOnReturn = qScopeGuard([this] { releaseSound(); });
    while (packet && frame && !(m_bStopped && soundReachesStop())) {
        const int read = av_read_frame(m_pAudioFormatCtx, packet);
        if (read < 0 && read != AVERROR_EOF) {
            readFailed("Could not read audio frame", read, &m_audioReadFailures);
            result = read;
            break;
        }
        readSucceeded(&m_audioReadFailures);
        // At the end an empty packet drains the decoder.
        result = avcodec_send_packet(m_pAudioCodecCtx, read == AVERROR_EOF ? nullptr : packet);
        av_packet_unref(packet);
        if (result < 0 && result != AVERROR_EOF) {
            qDebug() << "Could not decode audio frame\n";
            break;
        }
        while (avcodec_receive_frame(m_pAudioCodecCtx, frame) == 0) {
            emitHeardWhileRecording(frame);
            av_frame_unref(frame);
        }
        // A decoder error of EOF after draining is not a failure.
        result = 0;
        if (read == AVERROR_EOF)
            break;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    return packet || frame ? result : AVERROR(ENOMEM);
}

// Reached when the sound read covers the recorded end, or when 5 s have passed since the stop
// came. For example, if the last lump so far ends 0.3 s before the stop, reading goes on for up to
// five seconds after it.
bool ICAVInputStream::soundReachesStop() const
{
    return m_soundUntil >= m_recorded.end() || clock() - m_stopTime >= kLongestSoundTailUs;
}

void ICAVInputStream::emitHeardWhileRecording(AVFrame* frame)
{
    // The server hands sound over late and in lumps of up to seconds, stamped with the wall clock
    // when it was heard: a lump read at the start also holds sound from before it, one read while
    // paused sound from before the pause, one read after a resume or a stop sound from the pause or
    // from up to the stop. When it was read tells nothing; each frame is cut to what was heard while
    // recording.
    if (frame->pts == AV_NOPTS_VALUE || frame->sample_rate <= 0) {
        // A frame with no time cannot be cut. The reader counts all sound as read, so its wait
        // after a stop ends, and the frame goes on whole unless paused.
        m_soundUntil = std::numeric_limits<qint64>::max();
        if (!m_bPaused)
            Q_EMIT sgWriteAudioFrame(frame, stamp());
        return;
    }
    const AVRational timeBase = m_pAudioFormatCtx->streams[m_audioIndex]->time_base;
    const qint64 heardAt = av_rescale_q(frame->pts, timeBase, AVRational { 1, 1000000 });
    // For example, 1024 samples at 16000 Hz last 64000 µs.
    const qint64 heardUntil = heardAt + av_rescale(frame->nb_samples, 1000000, frame->sample_rate);
    // Kept rising, since a lump may end before one already read.
    m_soundUntil = std::max(m_soundUntil, heardUntil);
    // Held by the moment its last sample was heard, so that it goes on only once its whole time is
    // decided.
    if (!m_heldSound.hold(frame, heardUntil))
        qDebug() << "no memory to hold sound: left out";
    releaseSound();
}

void ICAVInputStream::releaseSound()
{
    m_heldSound.release(
        [this](qint64 moment) { return decided(moment); }, [this](AVFrame* frame, qint64) { handOnSound(frame); });
}

// For each recorded span overlapping the frame, the span's bounds become sample indexes, clamped
// to the frame. A frame heard from 1000000 µs with 1600 samples at 16000 Hz, and a span starting
// at 1025000 µs, keeps samples 400 to 1600. The pts of that part moves 400 samples on.
void ICAVInputStream::handOnSound(AVFrame* frame)
{
    const AVRational timeBase = m_pAudioFormatCtx->streams[m_audioIndex]->time_base;
    const qint64 heardAt = av_rescale_q(frame->pts, timeBase, AVRational { 1, 1000000 });
    const qint64 heardUntil = heardAt + av_rescale(frame->nb_samples, 1000000, frame->sample_rate);
    const auto sampleAt = [frame, heardAt](qint64 time) {
        return int(std::clamp<int64_t>(av_rescale(time - heardAt, frame->sample_rate, 1000000), 0, frame->nb_samples));
    };
    // Several spans can cut one frame into several parts, each emitted on its own.
    for (const RecordingSpans::Span& span : m_recorded.within(heardAt, heardUntil)) {
        const int first = sampleAt(span.from);
        const int end = sampleAt(span.to);
        if (end <= first)
            continue;
        // A span covering the whole frame sends the frame itself, with no copy.
        if (first == 0 && end == frame->nb_samples) {
            Q_EMIT sgWriteAudioFrame(frame, stamp());
            continue;
        }
        // A copy: the decoder may share the frame's buffer.
        AVFrame* part = av_frame_alloc();
        // Without memory the remaining spans of this frame are lost.
        if (!part)
            return;
        part->format = frame->format;
        part->sample_rate = frame->sample_rate;
        part->nb_samples = end - first;
        if (av_channel_layout_copy(&part->ch_layout, &frame->ch_layout) >= 0 && av_frame_get_buffer(part, 0) >= 0
            && av_samples_copy(part->extended_data, frame->extended_data, 0, first, part->nb_samples,
                   frame->ch_layout.nb_channels, static_cast<AVSampleFormat>(frame->format))
                >= 0) {
            part->pts = frame->pts + av_rescale_q(first, AVRational { 1, frame->sample_rate }, timeBase);
            Q_EMIT sgWriteAudioFrame(part, stamp());
        }
        av_frame_free(&part);
    }
}

// Runs on the microphone's worker thread and is not emitted after a stop. Pause is handled by
// suspending the device, not here. The frame is freed as soon as the signal returns.
void ICAVInputStream::slReadAudioData(QByteArray data, int size, int channels, int sampleFormat, int sampleRate)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return;
    const auto format = static_cast<AVSampleFormat>(sampleFormat);
    frame->sample_rate = sampleRate;
    av_channel_layout_default(&frame->ch_layout, channels);
    frame->format = format;
    // For example, 4096 bytes of one 16-bit channel give 2048 samples, 256 ms at 8000 Hz.
    frame->nb_samples = size / channels / av_get_bytes_per_sample(format);
    // The frame points into the array; nothing is copied.
    const int filled = avcodec_fill_audio_frame(
        frame, channels, format, reinterpret_cast<const uint8_t*>(data.constData()), size, 1);
    if (filled < 0)
        qDebug() << "Create Audio AVFrame error code: " << filled;
    else if (!m_bStopped)
        Q_EMIT sgWriteAudioFrame(frame, stamp());
    av_frame_free(&frame);
}

// Builds buffer source → description → buffer sink, with the sink limited to YUV420P. Returns the
// first negative FFmpeg error, or 0 or more when the graph is configured.
int ICAVInputStream::initFilters(int sarNum, int sarDen, int pixFmt, int timeBaseNum, int timeBaseDen, int width,
    int height, const QString& description)
{
    const AVFilter* source = avfilter_get_by_name("buffer");
    const AVFilter* sink = avfilter_get_by_name("buffersink");
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // Any earlier graph is freed, so a repeated open replaces it.
    avfilter_graph_free(&m_pFilterGraph);
    m_pFilterGraph = avfilter_graph_alloc();
    int result = 0;
    char arguments[512];
    const enum AVPixelFormat pixelFormats[] = { AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE };
    if (!source || !sink || !outputs || !inputs || !m_pFilterGraph) {
        result = AVERROR(ENOMEM);
        goto end;
    }
    // A denominator below 1 is raised to 1, since a 0 there would make the aspect argument
    // invalid.
    snprintf(arguments, sizeof(arguments), "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", width,
        height, pixFmt, timeBaseNum, timeBaseDen, sarNum, std::max(sarDen, 1));
    result = avfilter_graph_create_filter(&m_pBufferSrcCtx, source, "in", arguments, nullptr, m_pFilterGraph);
    if (result < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Cannot create buffer source\n");
        goto end;
    }
    result = avfilter_graph_create_filter(&m_pBufferSinkCtx, sink, "out", nullptr, nullptr, m_pFilterGraph);
    if (result < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Cannot create buffer sink\n");
        goto end;
    }
    result = av_opt_set_int_list(m_pBufferSinkCtx, "pix_fmts", pixelFormats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
    if (result < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Cannot set output pixel format\n");
        goto end;
    }
    // The source's output is labelled "in" and the sink's input "out", so that the parsed
    // description is linked between them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = m_pBufferSrcCtx;
    outputs->pad_idx = 0;
    outputs->next = nullptr;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = m_pBufferSinkCtx;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    result = avfilter_graph_parse_ptr(m_pFilterGraph, description.toLatin1().constData(), &inputs, &outputs, nullptr);
    if (result >= 0)
        result = avfilter_graph_config(m_pFilterGraph, nullptr);
// Every path, success or failure, frees the in/out lists here; the parse may already have consumed
// them.
end:
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return result;
}
