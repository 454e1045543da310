/*
 * Queues pictures under a mutex and plays them out from this thread's event loop. run clears the
 * queue, makes a timer in this thread that calls slPlay directly every 10 ms, and loops until
 * quit. slPlay first waits for 10 pictures, then emits one per tick and restarts the timer with
 * playInterval of the pictures left.
 */
#include "wifi/IPlayControlThread.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

namespace {

const int firstFill = 10;
const int bufferingTickMs = 10;

} // namespace

IPlayControlThread::IPlayControlThread(QObject* parent)
    : QThread(parent)
{
}

IPlayControlThread::~IPlayControlThread()
{
    requestInterruption();
    // A loop not entered yet returns at once when it is.
    quit();
    wait();
}

void IPlayControlThread::addFrame(const QImage& picture)
{
    QMutexLocker locker(&mutex);
    frames.append(picture);
}

int IPlayControlThread::playInterval(int picturesLeft)
{
    if (picturesLeft < 10)
        return 40;
    if (picturesLeft < 20)
        return 33;
    if (picturesLeft < 30)
        return 28;
    return 25;
}

void IPlayControlThread::run()
{
    {
        QMutexLocker locker(&mutex);
        frames.clear();
    }
    playTimer = new QTimer();
    playTimer->setInterval(bufferingTickMs);
    connect(playTimer, &QTimer::timeout, this, &IPlayControlThread::slPlay, Qt::DirectConnection);
    playTimer->start();
    exec();
    playTimer->stop();
    delete playTimer;
    playTimer = nullptr;
    qDebug() << "exit PlayControlThread.";
}

void IPlayControlThread::slPlay()
{
    QImage picture;
    bool taken = false;
    int left = 0;
    {
        QMutexLocker locker(&mutex);
        // Only the initializer sets buffering; afterwards an empty queue just waits 40 ms for the
        // next tick.
        if (buffering && frames.size() < firstFill)
            return;
        buffering = false;
        if (!frames.isEmpty()) {
            picture = frames.takeFirst();
            taken = true;
        }
        left = frames.size();
    }
    // Not under the lock: a receiver connected directly may queue the next picture.
    if (taken)
        emit sgCameraFrame(picture);
    // Example: 15 pictures left give a 33 ms tick.
    playTimer->start(playInterval(left));
}
