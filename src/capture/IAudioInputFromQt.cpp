#include "capture/IAudioInputFromQt.h"

#include <QAudioInput>
#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QThread>

#include <algorithm>

namespace {

const int kBufferBytes = 4096;

} // namespace

IAudioInputFromQt* IAudioInputFromQt::instance()
{
    static IAudioInputFromQt* object = new IAudioInputFromQt;
    return object;
}

IAudioInputFromQt::IAudioInputFromQt()
    : m_buffer(kBufferBytes, '\0')
{
    connect(this, &IAudioInputFromQt::sgDestroy, this, &IAudioInputFromQt::slDestroy);
}

IAudioInputFromQt::~IAudioInputFromQt() = default;

bool IAudioInputFromQt::init(const QString& cameraName)
{
    m_channels = 1;
    m_sampleSize = 16;
    m_sampleRate = 8000;
    m_sampleFormat = 1;
    m_format.setSampleRate(8000);
    m_format.setChannelCount(1);
    m_format.setSampleSize(16);
    m_format.setSampleType(QAudioFormat::SignedInt);
    m_format.setByteOrder(QAudioFormat::LittleEndian);
    m_format.setCodec(QStringLiteral("audio/pcm"));
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    if (devices.isEmpty()) {
        qDebug() << "No Audio Input Device Available.";
        return false;
    }
    for (const QAudioDeviceInfo& device : devices) {
        if (cameraName.indexOf(device.deviceName()) >= 0) {
            m_deviceInfo = device;
            break;
        }
    }
    if (m_deviceInfo.isNull())
        m_deviceInfo = QAudioDeviceInfo::defaultInputDevice();
    qDebug() << "Qt Audio Capture Input Device Name: " << m_deviceInfo.deviceName() << " Camera Name: " << cameraName;
    m_bInitialized = true;
    return true;
}

void IAudioInputFromQt::destroy()
{
    if (!m_bInitialized)
        return;
    Q_EMIT sgDestroy();
    // The slot ran queued on the worker and ended its loop; the thread is gone when this returns.
    if (m_pThread && QThread::currentThread() != m_pThread) {
        m_pThread->wait();
        delete m_pThread;
        m_pThread = nullptr;
    }
}

void IAudioInputFromQt::audioParameters(int* sampleFormat, int* sampleRate, int* channels)
{
    *sampleFormat = m_sampleFormat;
    *sampleRate = m_sampleRate;
    *channels = m_channels;
}

template<typename Call> void IAudioInputFromQt::onWorker(Call call)
{
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void IAudioInputFromQt::start()
{
    if (!m_pAudioInput && m_deviceInfo.isNull())
        return;
    if (!m_pThread) {
        m_pThread = new QThread;
        m_pThread->start(QThread::InheritPriority);
        moveToThread(m_pThread);
    }
    // The capture object is made and driven on the worker, so that its own timers and pulse
    // callbacks live there too.
    onWorker([this] {
        if (!m_pAudioInput)
            m_pAudioInput = new QAudioInput(m_deviceInfo, m_format, this);
        m_pDevice = m_pAudioInput->start();
        if (m_pDevice)
            connect(m_pDevice, &QIODevice::readyRead, this, &IAudioInputFromQt::readData);
        qDebug() << "open audio device " << m_pDevice << (m_pDevice && m_pDevice->isOpen() ? "true" : "false")
                 << (m_pDevice ? m_pDevice->readChannelCount() : 0);
    });
}

void IAudioInputFromQt::stop()
{
    if (m_pAudioInput)
        onWorker([this] { m_pAudioInput->stop(); });
}

void IAudioInputFromQt::suspend()
{
    if (m_pAudioInput)
        onWorker([this] { m_pAudioInput->suspend(); });
}

void IAudioInputFromQt::resume()
{
    if (m_pAudioInput)
        onWorker([this] { m_pAudioInput->resume(); });
}

bool IAudioInputFromQt::isStopped() const
{
    return !m_pAudioInput || m_pAudioInput->state() == QAudio::StoppedState;
}

void IAudioInputFromQt::readData()
{
    if (!m_pAudioInput || !m_pDevice)
        return;
    // Qt signals only every few hundred milliseconds and, after a signal with nothing to read,
    // not again until something is read: read whatever has arrived, a block of at most 4096 bytes
    // at a time, or the sound falls behind and is lost.
    for (;;) {
        const qint64 read = m_pDevice->read(m_buffer.data(), kBufferBytes);
        if (read <= 0)
            return;
        Q_EMIT sgReadAudioData(m_buffer, static_cast<int>(read), m_channels, m_sampleFormat, m_sampleRate);
        if (!m_pDevice)
            return;
    }
}

void IAudioInputFromQt::slDestroy()
{
    if (m_pDevice) {
        m_pDevice->close();
        m_pDevice = nullptr;
    }
    if (m_pAudioInput) {
        m_pAudioInput->stop();
        delete m_pAudioInput;
        m_pAudioInput = nullptr;
    }
    if (m_pThread) {
        // Back to the application's thread, so that a later start can make a new worker.
        if (QThread::currentThread() == m_pThread && QCoreApplication::instance())
            moveToThread(QCoreApplication::instance()->thread());
        m_pThread->requestInterruption();
        m_pThread->quit();
        if (QThread::currentThread() != m_pThread)
            m_pThread->wait();
    }
    qDebug() << "IAudioInputFromQt destroy.";
}
