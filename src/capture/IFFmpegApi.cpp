#include "capture/IFFmpegApi.h"

#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "capture/FreeFileName.h"
#include "capture/IPictureVynthesisVideo.h"
#include "capture/ITcpServer.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// How long a recorder gets from its stop to save its file when the program closes; one still
// writing it then gets up to its file deadline.
constexpr int recorderEndWaitMs = 3000;
// How long quit waits for an in-process recording to be written out.
constexpr int outputCloseWaitMs = 30000;

// Creates `path`, or the first free "<stem>_N<extension>", empty, so that nothing else takes the
// name; the output opens it again. Empty when no name could be had, with the system's reason in
// `error` when it gave one.
QString reserveFreeName(const QString& path, QString* error)
{
    for (int n = 0; n < freefilename::maxCandidates; ++n) {
        const QString candidate = freefilename::candidate(path, n);
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (!QFileInfo::exists(candidate)) {
            qDebug().noquote() << "recording file not created:" << candidate << file.errorString();
            *error = file.errorString();
            return QString();
        }
    }
    return QString();
}

// For the user: why a recording of `file` did not start.
QString startFailureMessage(const RecordStartFailure& failure, const QString& file)
{
    switch (failure.kind()) {
    case RecordStartFailure::Folder: {
        const QString folder = QDir::toNativeSeparators(QFileInfo(file).path());
        if (failure.detail().isEmpty())
            return IFFmpegApi::tr("The recording could not start: the video folder \"%1\" cannot be written.")
                .arg(folder);
        return IFFmpegApi::tr("The recording could not start: the video folder \"%1\" cannot be written (%2).")
            .arg(folder, failure.detail());
    }
    case RecordStartFailure::Screen:
        return IFFmpegApi::tr("The recording could not start: the screen could not be captured.");
    case RecordStartFailure::Output:
        return IFFmpegApi::tr("The recording could not start: the video file could not be set up.");
    default:
        return IFFmpegApi::tr("The recording could not start.");
    }
}

} // namespace

IFFmpegApi::IFFmpegApi()
    : QObject(nullptr)
{
}

IFFmpegApi* IFFmpegApi::instance()
{
    static IFFmpegApi api;
    return &api;
}

quint16 IFFmpegApi::recorderPort() const
{
    return m_pTcpServer && m_pTcpServer->isListening() ? m_pTcpServer->serverPort() : 0;
}

bool IFFmpegApi::init()
{
    if (m_bExternalRecorder) {
        if (m_pTcpServer)
            return m_pTcpServer->isListening();
        m_pTcpServer = new ITcpServer;
        // The server and the recorder process need the event dispatcher: release them while the
        // application object still exists, not at static destruction.
        IInstanceTeardown::add([this] {
            // The windows are gone by now: the recorder's last wait holds only the exit.
            m_pTcpServer->waitUntilClosed();
            delete m_pTcpServer;
            m_pTcpServer = nullptr;
        });
        connect(m_pTcpServer, &ITcpServer::recordMessage, this, &IFFmpegApi::onRecorderMessage, Qt::DirectConnection);
        connect(m_pTcpServer, &ITcpServer::recorderNotStarted, this, &IFFmpegApi::onRecorderNotStarted,
            Qt::DirectConnection);
        connect(m_pTcpServer, &ITcpServer::recorderNotFinished, this, &IFFmpegApi::onRecorderNotFinished,
            Qt::DirectConnection);
        // A file stopped before its first picture was removed: nothing to open.
        connect(
            m_pTcpServer, &ITcpServer::recordingEmpty, this,
            [this] {
                emit sgRecordError(tr("Nothing was recorded: the recording was stopped before its first picture."));
            },
            Qt::DirectConnection);
        if (!m_pTcpServer->isListening())
            return false;
        qDebug() << "recorder link listening on port" << m_pTcpServer->serverPort();
        return true;
    }
    if (m_bInitialised)
        return true;
    m_bInitialised = true;
    // The capture threads hand their frames straight to the encoder.
    connect(&m_input, &ICAVInputStream::sgWriteVideoFrame, this, &IFFmpegApi::slWriteVideoFrame, Qt::DirectConnection);
    connect(&m_input, &ICAVInputStream::sgWriteAudioFrame, this, &IFFmpegApi::slWriteAudioFrame, Qt::DirectConnection);
    connect(&m_input, &ICAVInputStream::sgAVEncode, this, &IFFmpegApi::slAVEncode, Qt::DirectConnection);
    connect(&m_output, &ICAVOutputStream::sgOutputClosed, this, &IFFmpegApi::onOutputClosed, Qt::QueuedConnection);
    connect(&m_input, &ICAVInputStream::sgCaptureEnded, this, [this] {
        m_input.stop();
        m_output.requestStop();
    });
    IInstanceTeardown::add([this] { quit(); });
    selectAudioDevice();
    m_input.init();
    return true;
}

void IFFmpegApi::slWriteVideoFrame(AVFrame* pframe, qlonglong lTimeStamp)
{
    m_output.writeVideoFrame(pframe, lTimeStamp);
}

void IFFmpegApi::slWriteAudioFrame(AVFrame* pframe, qlonglong lTimeStamp)
{
    m_output.writeAudioFrame(pframe, lTimeStamp);
}

void IFFmpegApi::slAVEncode()
{
    m_output.startEncode();
}

void IFFmpegApi::onRecorderMessage(int code, const QString& info)
{
    if (code == 1) {
        emit sgRecordVideo(info);
    } else if (code >= 2 && code <= 4) {
        emit recordMessage(code);
        // The recorder has no window for the user: its reply says why, and we tell.
        if (code == 3)
            emit sgRecordError(startFailureMessage(RecordStartFailure::fromReplyInfo(info), m_recordPath));
    }
}

void IFFmpegApi::onRecorderNotStarted(bool silent)
{
    emit recordMessage(3);
    emit sgRecordError(silent ? tr("The screen recorder did not answer.") : tr("The screen recorder did not start."));
}

void IFFmpegApi::onRecorderNotFinished(const QString& keptFile, bool silent)
{
    // Ended by us for its silence, or gone by itself: died, or its link dropped.
    const QString what = silent ? tr("The screen recorder did not finish the recording.")
                                : tr("The recording could not be written completely.");
    if (keptFile.isEmpty()) {
        emit sgRecordError(what);
        return;
    }
    emit sgRecordError(
        what + QLatin1Char(' ') + tr("What it recorded is kept in \"%1\".").arg(QDir::toNativeSeparators(keptFile)));
}

void IFFmpegApi::onOutputClosed(bool allWritten)
{
    // Only the close that ends a stopped recording names a file.
    const bool stopped = m_bFinishing.exchange(false);
    if (stopped && allWritten) {
        emit sgRecordVideo(m_recordPath);
        return;
    }
    if (!stopped) {
        if (!m_bRecording)
            return;
        // The encoder gave up while recording: the file takes no more (a full disk, say).
        m_bRecording = false;
        m_input.stop();
    }
    qDebug().noquote() << "recording not written whole:" << m_recordPath;
    emit sgRecordError(tr("The recording could not be written completely."));
}

bool IFFmpegApi::lastRecordingPending() const
{
    return m_pTcpServer && m_pTcpServer->hasRecordingInHand();
}

void IFFmpegApi::quit()
{
    emit sgClosing();
    if (m_bExternalRecorder) {
        if (m_pTcpServer)
            m_pTcpServer->closeRecorder(recorderEndWaitMs);
    } else if (m_bInitialised) {
        if (m_bRecording)
            stopRecord();
        // The file is complete only once the encoder has closed it.
        QDeadlineTimer deadline(outputCloseWaitMs);
        while (m_bFinishing && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            QThread::msleep(10);
        }
        QCoreApplication::processEvents();
        m_input.destroyAudio();
    }
    if (synthesiser) {
        synthesiser->finish(nullptr);
        synthesiser->wait();
    }
}

void IFFmpegApi::setVideoDevice(const QString& name)
{
    if (!m_bExternalRecorder)
        m_input.setVideoDevice(name);
}

void IFFmpegApi::setAudioDevice(const QString& name)
{
    if (!m_bExternalRecorder)
        m_input.setAudioDevice(name);
}

QString IFFmpegApi::recordFileName(const QString& folder) const
{
    QString file = folder;
    if (!file.isEmpty() && !file.endsWith('/'))
        file += '/';
    const QString format = videoFormat.isEmpty() ? QStringLiteral("mp4") : videoFormat;
    return file + QDateTime::currentDateTime().toString("yyyyMMddhhmmss.") + format;
}

bool IFFmpegApi::startRecord(const QString& folder, const QRect& area)
{
    if (m_bExternalRecorder) {
        m_recordPath = recordFileName(folder);
        if (m_pTcpServer)
            m_pTcpServer->startRecorder(m_recordPath, area);
        else
            onRecorderNotStarted();
        return false;
    }
    const QString file = recordFileName(folder);
    if (startRecordTo(file, area))
        return true;
    if (m_startFailure.kind() != RecordStartFailure::None)
        emit sgRecordError(startFailureMessage(m_startFailure, file));
    return false;
}

bool IFFmpegApi::startRecordTo(const QString& file, const QRect& area)
{
    m_startFailure = RecordStartFailure();
    setVideoDevice(m_videoDevice);
    setAudioDevice(m_audioDevice);
    if (m_bRecording || m_bFinishing)
        return false;
    QString why;
    m_recordPath = reserveFreeName(file, &why);
    if (m_recordPath.isEmpty()) {
        m_startFailure = RecordStartFailure(RecordStartFailure::Folder, why);
        return false;
    }
    if (!m_input.openInputDevices(area)) {
        m_input.stop();
        QFile::remove(m_recordPath);
        m_startFailure = RecordStartFailure(RecordStartFailure::Screen);
        return false;
    }
    int width = 0, height = 0, fps = 0, pixFmt = 0;
    if (m_input.getVideoParameters(&width, &height, &fps, &pixFmt))
        m_output.setVideoParameters(AV_CODEC_ID_H264, fps, width * height, 100, width, height, AV_PIX_FMT_YUV420P);
    int sampleFormat = 0, sampleRate = 0, channels = 0;
    if (m_input.getAudioParameters(&sampleFormat, &sampleRate, &channels))
        m_output.setAudioParameters(AV_CODEC_ID_AAC, sampleRate, channels, 64000);
    if (!m_output.openOutputStream(m_recordPath)) {
        m_input.stop();
        QFile::remove(m_recordPath);
        m_startFailure = RecordStartFailure(RecordStartFailure::Output);
        return false;
    }
    m_bRecording = m_input.start();
    if (!m_bRecording) {
        // Nothing recorded: the empty file goes.
        m_output.closeOutputStream();
        QFile::remove(m_recordPath);
        m_startFailure = RecordStartFailure(RecordStartFailure::Screen);
    }
    return m_bRecording;
}

bool IFFmpegApi::stopRecord()
{
    if (m_bExternalRecorder) {
        if (m_pTcpServer)
            m_pTcpServer->sendStop();
        return true;
    }
    return stopRecordAt(ICAVInputStream::clock());
}

bool IFFmpegApi::stopRecordAt(qint64 at)
{
    if (m_bExternalRecorder || !m_bRecording)
        return true;
    m_bRecording = false;
    m_bFinishing = true;
    // The capture ends once the sound heard up to the stop is in, seconds on a lumpy sound server:
    // the caller goes on meanwhile. The file is announced once the encoder reports it closed and
    // complete.
    m_input.requestStopAt(at);
    return true;
}

bool IFFmpegApi::pauseRecord(const bool& pause)
{
    if (m_bExternalRecorder) {
        if (m_pTcpServer)
            m_pTcpServer->sendPause(pause);
        return true;
    }
    return pauseRecordAt(pause, ICAVInputStream::clock());
}

bool IFFmpegApi::pauseRecordAt(bool pause, qint64 at)
{
    if (!m_bExternalRecorder && m_bRecording)
        m_input.pauseAt(pause, at);
    return true;
}

bool IFFmpegApi::selectAudioDevice()
{
    if (m_bExternalRecorder)
        return true;
    m_audioDevice.clear();
    const auto devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    for (const QAudioDeviceInfo& device : devices) {
        if (device.deviceName().contains(QStringLiteral("麦克风"))) {
            m_audioDevice = device.deviceName();
            break;
        }
    }
    m_videoDevice = QStringLiteral("desktop");
    // The sound server's default source, not the first entry: that may be a monitor of the output.
    if (m_audioDevice.isEmpty())
        m_audioDevice = QStringLiteral("default");
    qDebug().noquote() << "windows record device:" << m_videoDevice << m_audioDevice;
    return true;
}

bool IFFmpegApi::useExternalRecorder() const
{
    return m_bExternalRecorder;
}

void IFFmpegApi::endSynthesiser()
{
    if (!synthesiser)
        return;
    synthesiser->finish(nullptr);
    synthesiser->wait();
    delete synthesiser;
    synthesiser = nullptr;
}

bool IFFmpegApi::startSynthesis(const QString& folder, const QSize& size, const int& fps)
{
    static bool teardownAdded = false;
    if (!teardownAdded) {
        // A thread still running at static destruction would abort the process.
        IInstanceTeardown::add([this] { endSynthesiser(); });
        teardownAdded = true;
    }
    endSynthesiser();
    QString file = folder;
    if (!file.isEmpty() && !file.endsWith('/'))
        file += '/';
    file += QDateTime::currentDateTime().toString("yyyyMMddhhmmss.") + "mp4";
    synthesiser = new IPictureVynthesisVideo;
    connect(synthesiser, &IPictureVynthesisVideo::sgFailedAfterFinish, this, &IFFmpegApi::sgSynthesisFailed,
        Qt::QueuedConnection);
    synthesiser->setParams(file, size.width(), size.height(), fps);
    synthesiser->start(QThread::InheritPriority);
    return false;
}

QString IFFmpegApi::finishSynthesis(int* seconds)
{
    if (!synthesiser) {
        if (seconds)
            *seconds = 0;
        return QString();
    }
    return synthesiser->finish(seconds);
}

void IFFmpegApi::addSynthesisImage(const QImage& image)
{
    if (synthesiser)
        synthesiser->addImage(image);
}
