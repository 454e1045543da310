#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>

class QAudioInput;
class QThread;

// The microphone through Qt Multimedia: 8000 Hz mono 16-bit blocks read on a worker thread and
// handed to a directly connected receiver. One per process.
class IAudioInputFromQt : public QObject
{
    Q_OBJECT
public:
    static IAudioInputFromQt* instance();
    ~IAudioInputFromQt() override;

    void start();
    void stop();
    void suspend();
    void resume();
    bool isStopped() const;
    bool isInitialized() const { return m_bInitialized; }
    QAudioDeviceInfo device() const { return m_deviceInfo; }
    QThread* workerThread() const { return m_pThread; }

public Q_SLOTS:
    virtual bool init(const QString& cameraName);
    virtual void destroy();
    virtual void audioParameters(int* sampleFormat, int* sampleRate, int* channels);

Q_SIGNALS:
    void sgDestroy();
    // The whole read buffer, the valid bytes at its start, channels, FFmpeg sample format, rate.
    void sgReadAudioData(QByteArray data, int size, int channels, int sampleFormat, int sampleRate);

private Q_SLOTS:
    void readData();
    void slDestroy();

private:
    IAudioInputFromQt();
    // Runs `call` on the worker thread once the object lives there.
    template<typename Call> void onWorker(Call call);

    bool m_bInitialized = false;
    int m_channels = 1;
    int m_sampleRate = 8000;
    int m_sampleSize = 16;
    int m_sampleFormat = 1;
    QThread* m_pThread = nullptr;
    QByteArray m_buffer;
    // Qt's capture object deletes its device when it stops.
    QPointer<QIODevice> m_pDevice;
    QAudioInput* m_pAudioInput = nullptr;
    QAudioFormat m_format;
    QAudioDeviceInfo m_deviceInfo;
};
