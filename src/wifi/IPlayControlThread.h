#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QThread>

class QTimer;

// Plays queued pictures out at an even pace: producers append pictures from any thread, and
// this thread's own event loop hands them out one per tick once 10 have gathered, with a tick
// that shortens as the queue grows.
class IPlayControlThread : public QThread
{
    Q_OBJECT
public:
    explicit IPlayControlThread(QObject* parent = nullptr);
    // Stops the loop and waits for it.
    ~IPlayControlThread() override;

    // Any thread.
    void addFrame(const QImage& picture);
    void run() override;

    // The tick after one that left `picturesLeft` in the queue: 40 ms below 10, 33 below 20,
    // 28 below 30, 25 from 30 on.
    static int playInterval(int picturesLeft);

signals:
    void sgCameraFrame(QImage image);

public slots:
    void slPlay();

private:
    QTimer* playTimer = nullptr;
    QMutex mutex;
    bool buffering = true;
    QList<QImage> frames;
};
