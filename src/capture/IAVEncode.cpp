/*
 * Records pictures and microphone sound into one file through FFmpeg, using one shared encoder:
 * OpenOutputFile creates the H.264 stream, a sound stream (AAC, or MP2 for AVI) and, when sound is
 * wanted, the PulseAudio input. Producer threads call AddVideoFrame, which converts each picture
 * to YUV420P and queues it, while a sound thread calls AddAudioFrame again and again to read,
 * decode, resample and trim microphone sound into a sample FIFO. EncodeLoop runs on a worker
 * thread and encodes whichever stream's written time lags behind. It sleeps on one condition that
 * producers, StopEncode and CloseOutputFile wake by bumping a serial number. After StopEncode it
 * drains both queues, flushes the encoders and closes the file itself; the producer and reader
 * mutexes stop a close from freeing what a conversion or read is still using.
 */
#include "capture/IAVEncode.h"

#include "capture/SoundFrames.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Each table is indexed by one byte of presetChoice in openVideo; a byte past the end of a table
// makes pick return null, and the open then fails.
const char* const kPresets[]
    = { "ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow", "placebo" };
const char* const kTunes[]
    = { "film", "animation", "grain", "stillimage", "psnr", "ssim", "fastdecode", "zerolatency" };
const char* const kProfiles[] = { "baseline", "main", "high", "high10", "high422", "high444" };

// N is deduced from the array reference, so the bound is the table's real length; negative indexes
// are refused as well.
template<size_t N> const char* pick(const char* const (&names)[N], int index)
{
    return index >= 0 && index < int(N) ? names[index] : nullptr;
}

// Back-off after failed microphone reads: a lost device is retried ever more slowly.
const int kFirstBackOffMs = 20;
// Used with kFirstBackOffMs in readSound's back-off, which doubles on each failure up to this cap.
const int kLongestBackOffMs = 1000;
// Longest the sound reader goes on after a stop for the sound heard up to it.
const int64_t kLongestSoundTailUs = 5000000;

} // namespace

// Built on the first call as a function-local static, which is initialised once even with several
// threads, and destroyed at exit, when the destructor closes any open file.
IAVEncode* IAVEncode::instance()
{
    static IAVEncode encoder;
    return &encoder;
}

IAVEncode::IAVEncode()
    : QObject(nullptr)
{
    // Registers the capture devices; without this, av_find_input_format("pulse") in openMicrophone
    // finds nothing.
    avdevice_register_all();
}

IAVEncode::~IAVEncode()
{
    // A file still open at exit is finished rather than left without its trailer.
    if (output)
        CloseOutputFile();
}

// Returns 0 when the file is open with its header written, and 1 otherwise. Once the output
// context exists, every failure goes through releaseAll, so a failed open leaves nothing half made
// and a later open can start fresh.
int IAVEncode::OpenOutputFile(const char* path, int frameRate, int width, int height, int presetChoice, int bitRateKbps,
    bool withAudio, int sampleRate, int channels, int bitsPerSample)
{
    if (output) {
        qDebug() << "OpenOutputFile: the previous file is not closed yet";
        return 1;
    }
    if (!path || frameRate <= 0 || width <= 0 || height <= 0) {
        qDebug() << "OpenOutputFile: no path or no picture size";
        return 1;
    }
    // The object is reused for every recording, so each per-recording flag is reset here.
    // m_soundEnded starts true when there is no sound, so EncodeLoop never waits for a reader that
    // will not come.
    stopRequested = false;
    m_stopTime = 0;
    videoStarted = false;
    m_writeFailed = false;
    m_headerWritten = false;
    m_droppedPictures = 0;
    m_readFailures = 0;
    m_waitLogged = false;
    m_soundUntil = 0;
    m_soundEnded = !withAudio;
    m_frameRate = frameRate;
    m_width = width;
    m_height = height;
    this->withAudio = withAudio;

    // With no format given, FFmpeg picks the container from the path's extension. That choice also
    // decides between MP2 and AAC and whether the fragment options below apply.
    if (avformat_alloc_output_context2(&output, nullptr, nullptr, path) < 0 || !output) {
        output = nullptr;
        qDebug() << "avformat_alloc_output_context2()退出";
        return 1;
    }
    // openAudio runs even without a microphone, so the file always has a sound stream, which then
    // stays empty.
    if (!openVideo(frameRate, width, height, presetChoice, bitRateKbps)
        || (withAudio && !openMicrophone(sampleRate, channels)) || !openAudio(sampleRate, channels, bitsPerSample)) {
        releaseAll();
        return 1;
    }

    if (!(output->oformat->flags & AVFMT_NOFILE)) {
        // The "file:" prefix makes FFmpeg treat the path as a local file even when it contains a
        // colon that could read as a protocol name.
        const QByteArray url = QByteArrayLiteral("file:") + path;
        if (avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE) < 0) {
            std::fprintf(stderr, "Could not open '%s'\n", path);
            qDebug() << "avio_open()退出";
            releaseAll();
            return 1;
        }
    }
    // Every packet reaches the file at once, so a killed recorder leaves what it had; without
    // sound the empty sound stream would hold pictures back for ten seconds, so a second at most.
    output->flush_packets = 1;
    output->max_interleave_delta = 1000000;
    av_dump_format(output, 0, path, 1);
    AVDictionary* options = nullptr;
    const QByteArray container(output->oformat->name);
    if (container == "mp4" || container == "mov") {
        // Fragments of about a second: a recorder killed before its trailer loses only the last.
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        av_dict_set(&options, "frag_duration", "1000000", 0);
    }
    const int header = avformat_write_header(output, &options);
    av_dict_free(&options);
    if (header < 0) {
        qDebug() << "avformat_write_header()退出" << header;
        releaseAll();
        return 1;
    }
    // CloseOutputFile checks this flag and writes a trailer only after a header.
    m_headerWritten = true;
    opened = true;
    qDebug() << "OpenOutputFile(结束……)";
    return 0;
}

bool IAVEncode::openVideo(int frameRate, int width, int height, int presetChoice, int bitRateKbps)
{
    // presetChoice packs three table indexes: bits 16 to 23 pick the preset, bits 8 to 15 the tune
    // and bits 0 to 7 the profile. Example: 0x060701 gives preset 6 "slow", tune 7 "zerolatency"
    // and profile 1 "main".
    const char* preset = pick(kPresets, (presetChoice >> 16) & 0xff);
    const char* tune = pick(kTunes, (presetChoice >> 8) & 0xff);
    const char* profile = pick(kProfiles, presetChoice & 0xff);
    if (!preset || !tune || !profile) {
        qDebug() << "unknown x264 preset, tune or profile in" << Qt::hex << presetChoice;
        return false;
    }
    videoStream = avformat_new_stream(output, nullptr);
    if (!videoStream) {
        qDebug() << "Could not alloc stream";
        return false;
    }
    videoStreamIndex = videoStream->index;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        qDebug() << "codec not found";
        return false;
    }
    m_videoEncoder = avcodec_alloc_context3(codec);
    if (!m_videoEncoder) {
        qDebug() << "codec not found";
        return false;
    }
    AVCodecContext* c = m_videoEncoder;
    c->codec_id = AV_CODEC_ID_H264;
    c->bit_rate = int64_t(bitRateKbps) * 1000;
    // One tick per picture: videoStep stamps the n-th picture with n, so at 25 frames a second
    // picture 50 lands at 2 s.
    c->time_base = AVRational { 1, frameRate };
    c->framerate = AVRational { frameRate, 1 };
    c->width = width;
    c->height = height;
    c->gop_size = 250;
    c->keyint_min = 25;
    c->max_b_frames = 0;
    c->b_quant_factor = 1.0f;
    c->refs = 3;
    c->qmin = 10;
    c->qmax = 51;
    c->me_subpel_quality = 7;
    c->trellis = 1;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Zero lets the codec choose how many threads to use.
    c->thread_count = 0;
    // The flag must be set before avcodec_open2, which reads it to put codec setup data where such
    // containers expect it.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", preset, 0);
    av_dict_set(&options, "tune", tune, 0);
    av_dict_set(&options, "profile", profile, 0);
    av_dict_set(&options, "weightp", "2", 0);
    av_dict_set(&options, "mixed-refs", "1", 0);
    const int codecOpened = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (codecOpened < 0) {
        qDebug() << "could not open codec";
        return false;
    }
    // The muxer may choose another time base when the header is written, which is why encode
    // rescales every packet from the codec's time base to the stream's.
    videoStream->time_base = c->time_base;
    if (avcodec_parameters_from_context(videoStream->codecpar, c) < 0) {
        qDebug() << "could not open codec";
        return false;
    }
    // Planes are tightly packed (alignment 1): 1920 by 1080 gives 1920 × 1080 × 3 / 2 = 3,110,400
    // bytes, and each queued slot adds timeStampSize bytes after them.
    pictureSize = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, 1);
    encoderPicture = av_frame_alloc();
    if (pictureSize <= 0 || !encoderPicture) {
        qDebug() << "av_frame_alloc()退出";
        return false;
    }
    // The frame owns no buffers of its own; videoStep points its planes into each queued slot in
    // turn.
    encoderPicture->format = AV_PIX_FMT_YUV420P;
    encoderPicture->width = width;
    encoderPicture->height = height;
    encoderPicture->pts = 0;
    videoSlotSize = pictureSize + timeStampSize;
    return true;
}

bool IAVEncode::openMicrophone(int sampleRate, int channels)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "channels", QByteArray::number(channels).constData(), 0);
    // The fragment size set below works out, for example, at 48,000 Hz with 2 channels of 2-byte
    // samples, to 48,000 × 2 × 2 / 10 = 19,200 bytes, never less than 256.
    av_dict_set(&options, "sample_rate", QByteArray::number(sampleRate).constData(), 0);
    // The server's own fragments can last seconds: sound would come in lumps and a stop would wait
    // for the last one. A tenth of a second at most.
    av_dict_set(&options, "fragment_size", QByteArray::number(std::max(sampleRate * channels * 2 / 10, 256)), 0);
    // The server's default source: the microphone the user chose for the whole desktop.
    const int inputOpened = avformat_open_input(&microphoneInput, "default", av_find_input_format("pulse"), &options);
    av_dict_free(&options);
    if (inputOpened != 0) {
        // Cleared so that releaseAll's avformat_close_input finds nothing to close.
        microphoneInput = nullptr;
        qDebug() << "avformat_open_input()退出";
        return false;
    }
    if (avformat_find_stream_info(microphoneInput, nullptr) < 0) {
        qDebug() << "avformat_find_stream_info()退出";
        return false;
    }
    m_microphoneStream = av_find_best_stream(microphoneInput, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* decoder = m_microphoneStream >= 0
        ? avcodec_find_decoder(microphoneInput->streams[m_microphoneStream]->codecpar->codec_id)
        : nullptr;
    // A negative stream index leaves the decoder null, and the check below stops there before
    // streams is ever indexed with it.
    m_microphoneDecoder = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!m_microphoneDecoder
        || avcodec_parameters_to_context(m_microphoneDecoder, microphoneInput->streams[m_microphoneStream]->codecpar)
            < 0
        || avcodec_open2(m_microphoneDecoder, decoder, nullptr) < 0) {
        qDebug() << "avcodec_open2(pFmtCtx->streams[i]->codec)退出";
        return false;
    }
    av_dump_format(microphoneInput, 0, "default", 0);
    return true;
}

bool IAVEncode::openAudio(int sampleRate, int channels, int bitsPerSample)
{
    audioStream = avformat_new_stream(output, nullptr);
    if (!audioStream) {
        qDebug() << "Could not alloc stream";
        return false;
    }
    audioStreamIndex = audioStream->index;
    // AVI gets MP2 sound; every other container gets AAC.
    const bool avi = QByteArray(output->oformat->name) == "avi";
    const AVCodec* codec = avcodec_find_encoder(avi ? AV_CODEC_ID_MP2 : AV_CODEC_ID_AAC);
    audioEncoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!audioEncoder) {
        qDebug() << "avcodec_open2(pOutputCodecCtx)退出";
        return false;
    }
    // The caller's sample format when the encoder takes it; AAC takes planar float only, and the
    // microphone's samples are converted to it.
    auto format = static_cast<AVSampleFormat>(bitsPerSample / 16);
    bool supported = !codec->sample_fmts;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        supported = supported || *f == format;
    if (!supported)
        format = codec->sample_fmts[0];
    audioEncoder->codec_type = AVMEDIA_TYPE_AUDIO;
    audioEncoder->codec_tag = 0;
    audioEncoder->bit_rate = 64000;
    audioEncoder->sample_fmt = format;
    audioEncoder->sample_rate = sampleRate;
    av_channel_layout_default(&audioEncoder->ch_layout, channels);
    audioEncoder->time_base = AVRational { 1, sampleRate };
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        audioEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(audioEncoder, codec, nullptr) < 0) {
        qDebug() << "avcodec_open2(pOutputCodecCtx)退出";
        return false;
    }
    qDebug() << "avcodec_open2(音频打开……)";
    audioStream->time_base = AVRational { 1, sampleRate };
    if (avcodec_parameters_from_context(audioStream->codecpar, audioEncoder) < 0) {
        qDebug() << "avcodec_open2(pOutputCodecCtx)退出";
        return false;
    }
    // The FIFO starts with room for one sample and grows as queueSound writes. Its format and
    // channel count match the encoder's, which is what queueSound converts into.
    audioQueue = av_audio_fifo_alloc(format, channels, 1);
    audioFrameCount = 0;
    return audioQueue != nullptr;
}

// The serial is raised under the mutex the waiters hold, so a waiter that read it before checking
// its work still sees a wake that came before it slept. The worker and the sound reader both wait
// on m_wake, hence wakeAll.
void IAVEncode::wakeEncoder()
{
    QMutexLocker locker(&m_waitMutex);
    ++m_wakeSerial;
    m_wake.wakeAll();
}

int IAVEncode::queuedPictures() const
{
    QMutexLocker locker(&videoQueueMutex);
    return int(videoQueue.size());
}

// Returns 0 when the picture was queued, and 1 when the file is closed or stopping, the frame is
// null, the queue is full or the conversion fails; the frame is only read, never kept.
int IAVEncode::AddVideoFrame(AVFrame* frame, int64_t timeStamp)
{
    if (!opened || stopRequested)
        return 1;
    // The first call starts the recording even with a null frame: it empties the queue and takes
    // the wall-clock start that queueSound measures sound against.
    if (!videoStarted) {
        {
            QMutexLocker locker(&videoQueueMutex);
            videoQueue.clear();
            m_firstPictureTime = av_gettime();
        }
        videoStarted = true;
        // A sound reader waiting for the first picture starts now.
        wakeEncoder();
    }
    if (!frame) {
        qDebug() << "video frame is empty";
        return 1;
    }
    {
        QMutexLocker locker(&videoQueueMutex);
        if (int(videoQueue.size()) >= videoQueueFrames) {
            // Dropped rather than blocking the producer; the count is logged at the close.
            if (m_droppedPictures++ == 0)
                qDebug() << "Shortage of video buffer space";
            return 1;
        }
    }
    // Converted on the producer's thread: the worker only copies finished planes.
    QByteArray slot(videoSlotSize, Qt::Uninitialized);
    {
        QMutexLocker producer(&m_producerMutex);
        if (!opened)
            return 1;
        // The cached context is reused while the source size and pixel format stay the same and
        // rebuilt when they change, so pictures of any size are scaled to the file's size.
        m_scaler
            = sws_getCachedContext(m_scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                m_width, m_height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {};
        int lines[4] = {};
        if (!m_scaler
            || av_image_fill_arrays(
                   planes, lines, reinterpret_cast<uint8_t*>(slot.data()), AV_PIX_FMT_YUV420P, m_width, m_height, 1)
                < 0
            || sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, lines) <= 0) {
            qDebug() << "picture conversion failed";
            return 1;
        }
    }
    // A slot holds pictureSize bytes of YUV420P planes followed by the 8-byte timestamp, stored at
    // offset pictureSize.
    std::memcpy(slot.data() + pictureSize, &timeStamp, sizeof timeStamp);
    {
        QMutexLocker locker(&videoQueueMutex);
        // Checked again under the queue lock, so no slot is pushed after releaseAll has cleared
        // opened and emptied the queue under this same lock.
        if (!opened)
            return 1;
        videoQueue.push_back(std::move(slot));
    }
    qDebug() << "TAG: ---add video time: " << timeStamp;
    wakeEncoder();
    return 0;
}

// Waits up to ms for any wake and reports whether the recording goes on, so a stop or a close cuts
// a back-off short.
bool IAVEncode::waitForReader(unsigned long ms)
{
    QMutexLocker locker(&m_waitMutex);
    if (stopRequested || !opened)
        return false;
    m_wake.wait(&m_waitMutex, ms);
    return !stopRequested && opened;
}

// Meant to be called in a loop on the sound thread: 0 asks to be called again, and any other value
// means the reader is finished.
int IAVEncode::AddAudioFrame()
{
    const int result = readSound();
    if (result != 0) {
        // The reader calls no more: the worker need not wait for sound.
        m_soundEnded = true;
        wakeEncoder();
    }
    return result;
}

bool IAVEncode::soundReachesStop() const
{
    // True when no picture ever came, when the sound heard reaches the stop, or 5 s after the
    // stop. Example: a stop at T with sound heard up to T − 0.3 s keeps reading until a read
    // passes T or T + 5 s arrives.
    return !videoStarted || m_soundUntil >= m_stopTime || av_gettime() - m_stopTime >= kLongestSoundTailUs;
}

int IAVEncode::readSound()
{
    if (!opened || !withAudio || (stopRequested && soundReachesStop()))
        return 1;
    if (!videoStarted) {
        // Sound before the first picture is not taken: wait for it (or a stop) instead of
        // returning at once to a caller that calls again.
        if (!m_waitLogged) {
            qDebug() << "video first frame not come";
            m_waitLogged = true;
        }
        QMutexLocker locker(&m_waitMutex);
        // AddVideoFrame's first call, StopEncode and CloseOutputFile all wake this wait; returning
        // 0 sends the caller round again to look at the state afresh.
        while (!videoStarted && !stopRequested && opened)
            m_wake.wait(&m_waitMutex);
        return 0;
    }
    // Held through the read and the decode, so CloseOutputFile cannot close the input underneath
    // and EncodeLoop can wait for a read begun before the stop.
    QMutexLocker reader(&m_readerMutex);
    if (!opened || !microphoneInput)
        return 1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (!packet || !frame) {
        av_packet_free(&packet);
        av_frame_free(&frame);
        return 1;
    }
    const int read = av_read_frame(microphoneInput, packet);
    if (read < 0) {
        av_packet_free(&packet);
        av_frame_free(&frame);
        // Released before the back-off, so a close is not held up by the sleep.
        reader.unlock();
        // After the stop a failing source brings nothing more.
        if (stopRequested)
            return 1;
        if (m_readFailures == 0)
            qDebug() << "TAG: -----av_read_frame error ----" << read;
        else if (m_readFailures == 1)
            qDebug() << "TAG: -----av_read_frame error ----" << read << "(repeats; not logged again)";
        // The wait doubles with each failure up to a cap: 20, 40, 80 and so on to 640 ms, then
        // 1,280 ms is clamped to 1,000. The shift is limited to 10 so it never overflows.
        const int backOff = std::min(kLongestBackOffMs, kFirstBackOffMs << std::min(m_readFailures, 10));
        ++m_readFailures;
        waitForReader(static_cast<unsigned long>(backOff));
        return 0;
    }
    if (m_readFailures > 1)
        qDebug() << "reading sound again after" << m_readFailures << "failed reads";
    m_readFailures = 0;
    const int sent = avcodec_send_packet(m_microphoneDecoder, packet);
    av_packet_free(&packet);
    if (sent < 0) {
        av_frame_free(&frame);
        std::printf("can not decoder a frame\n");
        qDebug() << "can not decoder a frame";
        return 1;
    }
    int result = 0;
    const AVRational timeBase = microphoneInput->streams[m_microphoneStream]->time_base;
    while (avcodec_receive_frame(m_microphoneDecoder, frame) == 0) {
        // The file's sound runs from the first picture to the stop. The server hands over what it
        // kept while the reader waited, and may hand it over in lumps of seconds, the sound up to
        // the stop after it: what lies outside is cut off (stamps are the wall clock's
        // microseconds).
        qint64 from = 0;
        qint64 until = std::numeric_limits<qint64>::max();
        // Without stamps nothing tells how far the sound reaches: it counts as up to the stop.
        int64_t heardUntil = std::numeric_limits<int64_t>::max();
        if (frame->pts != AV_NOPTS_VALUE) {
            // Example: a first picture at 10,000,000 µs and a frame starting at 9,950,000 µs give
            // from = 50,000 µs, which at 48 kHz skips 2,400 samples. A stop at 10,500,000 µs with
            // a frame starting at 10,480,000 gives until = 20,000 µs, so samples up to 960 are
            // kept.
            const int64_t start = av_rescale_q(frame->pts, timeBase, AVRational { 1, 1000000 });
            from = std::max<int64_t>(0, m_firstPictureTime - start);
            if (m_stopTime > 0)
                until = std::max<int64_t>(0, m_stopTime - start);
            // Example: 1,024 samples at 48,000 Hz reach 21,333 µs past the frame's start.
            if (frame->sample_rate > 0)
                heardUntil = start + av_rescale(frame->nb_samples, 1000000, frame->sample_rate);
        }
        // The mark only rises, so a frame stamped earlier than one already seen cannot shorten how
        // far sound reaches.
        m_soundUntil = std::max(m_soundUntil, heardUntil);
        // A failure is returned after the loop, and AddAudioFrame then ends the sound.
        if (!queueSound(frame, from, until))
            result = 1;
        qDebug() << "TAG: -----add audio frame size:" << frame->nb_samples << audioEncoder->frame_size;
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    // New samples may complete a sound frame for the worker.
    wakeEncoder();
    return result;
}

// Converts the frame into the encoder's format with one resampler, built from the first frame that
// comes. It then keeps only the samples from fromUs to untilUs past the frame's start, counted at
// the encoder's rate, and appends them to the FIFO.
bool IAVEncode::queueSound(AVFrame* frame, qint64 fromUs, qint64 untilUs)
{
    QMutexLocker locker(&audioQueueMutex);
    if (!audioQueue)
        return false;
    if (!m_resampler && !soundframes::makeResampler(&m_resampler, audioEncoder, frame))
        return false;
    // An upper bound on what the conversion can produce for this input, including samples the
    // resampler still holds.
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    uint8_t** converted = nullptr;
    // Zero capacity counts as success with nothing to queue; a negative capacity or a failed
    // allocation is a failure.
    if (capacity <= 0
        || av_samples_alloc_array_and_samples(
               &converted, nullptr, audioEncoder->ch_layout.nb_channels, capacity, audioEncoder->sample_fmt, 0)
            < 0)
        return capacity == 0;
    const int count = swr_convert(
        m_resampler, converted, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    // Turns an offset in µs into a sample index at the encoder's rate, clamped to the converted
    // count (0 when the conversion failed); 50,000 µs at 48,000 Hz gives 2,400.
    const auto sampleAt = [this, count](qint64 us) {
        return int(std::clamp<qint64>(av_rescale(us, audioEncoder->sample_rate, 1000000), 0, std::max(count, 0)));
    };
    const int first = sampleAt(fromUs);
    const int kept = sampleAt(untilUs) - first;
    bool queued = count >= 0;
    if (queued && kept > 0) {
        const AVSampleFormat format = audioEncoder->sample_fmt;
        const int channels = audioEncoder->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format);
        // Planar samples move each plane on by first samples, while interleaved ones move the
        // single buffer on by first samples of every channel. Example: first = 2,400 skips 9,600
        // bytes per plane in planar float, and 2,400 × 2 × 2 = 9,600 bytes in interleaved 16-bit
        // stereo.
        const int offset = first * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
        std::vector<void*> planes(planar ? channels : 1);
        for (size_t p = 0; p < planes.size(); ++p)
            planes[p] = converted[p] + offset;
        queued = av_audio_fifo_write(audioQueue, planes.data(), kept) == kept;
    }
    // All planes share one buffer at converted[0], and the pointer array is a separate allocation,
    // so both are freed.
    av_freep(&converted[0]);
    av_freep(&converted);
    return queued;
}

// The stop moment is stored only if none is set yet, so repeated stops keep the first one and 0
// keeps meaning no stop, as readSound's until check needs. The time is stored before the flag is
// raised.
void IAVEncode::StopEncode()
{
    int64_t none = 0;
    m_stopTime.compare_exchange_strong(none, av_gettime());
    stopRequested = true;
    wakeEncoder();
}

// Runs on the worker until a stop has been drained or a write fails, then closes the file itself;
// it returns 0 only when everything was written and the close succeeded.
int IAVEncode::EncodeLoop()
{
    if (!opened) {
        qDebug() << "EncodeLoop: no file is open";
        return 1;
    }
    videoFrameCount = audioFrameCount = 0;
    m_lastVideoTime = m_lastAudioTime = 0;
    // Encoders that report no fixed frame size get frames of 1,024 samples.
    const int frameSize = audioEncoder->frame_size > 0 ? audioEncoder->frame_size : 1024;
    bool readerSettled = false;
    for (;;) {
        quint64 seen;
        {
            QMutexLocker locker(&m_waitMutex);
            // Read before the queues are checked: a wake that arrives after this makes the waits
            // below return at once, so none is lost between the check and the sleep.
            seen = m_wakeSerial;
        }
        if (m_writeFailed)
            break;
        const bool stopping = stopRequested;
        const bool videoReady = queuedPictures() > 0;
        int samples = 0;
        {
            QMutexLocker locker(&audioQueueMutex);
            samples = av_audio_fifo_size(audioQueue);
        }
        const bool audioReady = withAudio && samples >= frameSize;
        if (!videoReady && !audioReady) {
            // Time left of the sound tail. Example: a stop at T with the time now T + 1.2 s leaves
            // 3.8 s, a wait of at most 3,801 ms.
            const int64_t soundWaitUs = m_stopTime + kLongestSoundTailUs - av_gettime();
            if (stopping && !m_soundEnded && soundWaitUs > 0) {
                // The reader is still bringing the sound up to the stop.
                QMutexLocker locker(&m_waitMutex);
                if (m_wakeSerial == seen && !m_soundEnded)
                    m_wake.wait(&m_waitMutex, static_cast<unsigned long>(soundWaitUs / 1000 + 1));
                continue;
            }
            // Taking the reader mutex blocks until any readSound in progress has queued its
            // samples; the loop then checks the queues once more before it ends.
            if (stopping && withAudio && !readerSettled) {
                // A read begun before the stop still brings sound up to it: wait for that read.
                QMutexLocker reader(&m_readerMutex);
                readerSettled = true;
                continue;
            }
            // Reached only when no picture and no whole sound frame is queued; the part frame of
            // sound left over goes to the tail below.
            if (stopping) {
                qDebug() << "Judging whether to quit: "
                         << "true"
                         << " sizeAudio: " << samples << "/" << frameSize
                         << " sizeVideo: " << queuedPictures() * videoSlotSize << "/" << videoSlotSize;
                qDebug() << "none buffer break----------------------------------";
                break;
            }
            QMutexLocker locker(&m_waitMutex);
            while (m_wakeSerial == seen && !stopRequested)
                m_wake.wait(&m_waitMutex);
            continue;
        }
        // The stream whose last written stamp lies behind goes next, with ties going to video.
        // Example: video at 50 ticks of 1/25 s and sound at 96,000 ticks of 1/48,000 s both stand
        // at 2 s, so video goes.
        const bool videoFirst = !withAudio
            || av_compare_ts(m_lastVideoTime, videoStream->time_base, m_lastAudioTime, audioStream->time_base) <= 0;
        // When only one queue has work, that one goes whatever the other's time.
        if (videoReady && (videoFirst || !audioReady))
            videoStep();
        else
            audioStep(false);
    }
    if (!m_writeFailed) {
        // The tail: the short last sound frame, then whatever both encoders still hold.
        if (withAudio)
            audioStep(true);
        // A null frame drains each encoder; without it, packets for the last pictures and sound
        // would never be written.
        encode(m_videoEncoder, nullptr);
        encode(audioEncoder, nullptr);
    }
    qDebug() << "exit audio video encode....";
    const bool failed = m_writeFailed;
    // The file is closed even after a failed write, and either failure makes the result 1.
    return CloseOutputFile() != 0 || failed ? 1 : 0;
}

bool IAVEncode::videoStep()
{
    QByteArray slot;
    {
        QMutexLocker locker(&videoQueueMutex);
        if (videoQueue.empty())
            return false;
        // The slot is moved out under the lock and encoded without it, so producers are not held
        // up.
        slot = std::move(videoQueue.front());
        videoQueue.pop_front();
    }
    int64_t timeStamp = 0;
    std::memcpy(&timeStamp, slot.constData() + pictureSize, sizeof timeStamp);
    // The planes point into the slot, which stays alive until encode returns because it is a local
    // here.
    av_image_fill_arrays(encoderPicture->data, encoderPicture->linesize, reinterpret_cast<uint8_t*>(slot.data()),
        AV_PIX_FMT_YUV420P, m_width, m_height, 1);
    // The encoder numbers pictures itself, one tick of its clock each.
    encoderPicture->pts = videoFrameCount;
    encode(m_videoEncoder, encoderPicture);
    ++videoFrameCount;
    return true;
}

void IAVEncode::audioStep(bool lastFrame)
{
    const int frameSize = audioEncoder->frame_size > 0 ? audioEncoder->frame_size : 1024;
    AVFrame* frame = soundframes::takeFrame(audioQueue, &audioQueueMutex, audioEncoder, frameSize, lastFrame);
    if (!frame)
        return;
    // Example: at 48,000 Hz with 1,024-sample frames, the tenth frame (count 9) gets pts 9,216,
    // which is 0.192 s.
    frame->pts = int64_t(frameSize) * audioFrameCount;
    encode(audioEncoder, frame);
    av_frame_free(&frame);
    ++audioFrameCount;
}

// Sends one frame, or null to drain, then writes every packet the encoder has ready, tagged with
// its stream index and rescaled to the stream's time base. AVERROR_EOF is let through so a drain
// after the end still collects packets.
void IAVEncode::encode(AVCodecContext* codec, AVFrame* frame)
{
    const bool video = codec == m_videoEncoder;
    const int sent = avcodec_send_frame(codec, frame);
    if (sent < 0 && sent != AVERROR_EOF) {
        qDebug() << (video ? "h264 encode error" : "can not decoder a frame") << sent;
        return;
    }
    AVStream* stream = video ? videoStream : audioStream;
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return;
    int received = 0;
    // The first failed write stops this loop and, through m_writeFailed, EncodeLoop as well.
    while (!m_writeFailed && avcodec_receive_packet(codec, packet) == 0) {
        ++received;
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        if (video) {
            // One picture's duration in stream units: a codec time base of 1/25 rescaled to a
            // stream time base of 1/12,800 gives 512.
            packet->duration = av_rescale_q(1, codec->time_base, stream->time_base);
            m_lastVideoTime = packet->pts;
            qDebug() << "TAG: -----write video time: " << packet->pts;
        } else {
            m_lastAudioTime = packet->pts;
            qDebug() << "TAG: -----write audio time: " << packet->pts;
        }
        const int written = av_interleaved_write_frame(output, packet);
        if (written < 0) {
            qDebug() << "writing a packet failed, error" << written << "- the recording ends";
            m_writeFailed = true;
        }
        av_packet_unref(packet);
    }
    if (frame && received == 0)
        qDebug() << (video ? " video --> got_picture != 1" : "Audio -- > got_picture !=1 ") << 0;
    av_packet_free(&packet);
}

// Clears opened and wakes everyone first, so waiting producers and the reader return. Taking both
// mutexes then waits for any conversion or read in progress to end before anything is freed. A
// second call finds output null and returns 0.
int IAVEncode::CloseOutputFile()
{
    opened = false;
    wakeEncoder();
    QMutexLocker producer(&m_producerMutex);
    QMutexLocker reader(&m_readerMutex);
    if (!output)
        return 0;
    bool allWritten = !m_writeFailed;
    if (m_headerWritten && av_write_trailer(output) < 0) {
        qDebug() << "writing the trailer failed";
        allWritten = false;
    }
    // Catches write errors that the I/O layer recorded without returning them from a write call.
    if (output->pb && output->pb->error < 0)
        allWritten = false;
    if (m_droppedPictures > 0)
        qDebug() << "Shortage of video buffer space:" << qint64(m_droppedPictures) << "pictures dropped";
    releaseAll();
    qDebug() << "CloseOutputFile";
    return allWritten ? 0 : 1;
}

// Runs after a failed open as well as at close, so it frees whatever was set up and leaves every
// member in its closed state.
void IAVEncode::releaseAll()
{
    opened = false;
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    {
        QMutexLocker locker(&videoQueueMutex);
        videoQueue.clear();
    }
    {
        QMutexLocker locker(&audioQueueMutex);
        if (audioQueue)
            av_audio_fifo_free(audioQueue);
        audioQueue = nullptr;
        swr_free(&m_resampler);
    }
    av_frame_free(&encoderPicture);
    // The I/O is closed here only for muxers that write a file, and before the output context is
    // freed.
    if (output && output->pb && !(output->oformat->flags & AVFMT_NOFILE))
        avio_closep(&output->pb);
    avcodec_free_context(&m_microphoneDecoder);
    avformat_close_input(&microphoneInput);
    m_microphoneStream = -1;
    avcodec_free_context(&audioEncoder);
    avcodec_free_context(&m_videoEncoder);
    avformat_free_context(output);
    output = nullptr;
    videoStream = audioStream = nullptr;
    videoStreamIndex = audioStreamIndex = -1;
    // Minus one marks the sizes as having no file open.
    pictureSize = videoSlotSize = -1;
    m_headerWritten = false;
}
