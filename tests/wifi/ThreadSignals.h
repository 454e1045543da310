#pragma once

#include "wifi/IWifiRtspThread.h"

#include <QImage>
#include <QObject>

// The camera thread's signals, received on the thread that makes this object. A QSignalSpy
// records what reaches it directly; watching a signal emitted by another thread would let the
// emitter append while the test reads.
class ThreadSignals : public QObject
{
    Q_OBJECT
public:
    // Either wireless camera thread.
    template<typename Thread> explicit ThreadSignals(Thread* thread)
    {
        connect(thread, &Thread::sgCameraFrame, this, &ThreadSignals::sgCameraFrame, Qt::QueuedConnection);
        connect(thread, &Thread::sgCaptureImage, this, &ThreadSignals::sgCaptureImage, Qt::QueuedConnection);
        connect(thread, &Thread::sgError, this, &ThreadSignals::sgError, Qt::QueuedConnection);
    }

signals:
    void sgCameraFrame(QImage image);
    void sgCaptureImage(QImage image);
    void sgError(int code);
};
