#pragma once

#include <QThread>

#include <atomic>

// Drives a directly connected receiver over and over on its own thread: emit, sleep the interval,
// repeat while running.
class IStreamThread : public QThread
{
    Q_OBJECT
public:
    explicit IStreamThread(QObject* parent = nullptr);
    ~IStreamThread() override;

    // Starts the loop anew; a stop asked for after this call, even before the thread has begun,
    // ends it.
    void begin(QThread::Priority priority = QThread::InheritPriority);

public Q_SLOTS:
    virtual void setInterval(const int& ms);
    // Ends the loop and waits for it; never from the thread itself.
    virtual void stopThread();
    // Ends the loop after the current pass without waiting.
    virtual void requestStop();

Q_SIGNALS:
    void sgReadStream();

protected:
    void run() override;

private:
    std::atomic_bool m_bRunning { true };
    int m_interval = 0;
};
