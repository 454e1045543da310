#pragma once

#include "capture/ImageTask.h"

#include <QList>
#include <QMutex>
#include <QSize>
#include <QThread>

class IApplication;

// The photo-saving thread: takes the oldest queued job every 20 ms, lays the annotations over
// the picture and writes it into the job's folder, then reports a thumbnail and the file's path.
// A job without a folder (a time-lapse frame) comes back at full size with an empty path.
class IImageTansformThread : public QThread
{
    Q_OBJECT
public:
    IImageTansformThread(IApplication* app, QObject* parent);
    // Stops the loop and waits for the job in hand; jobs still queued are dropped.
    ~IImageTansformThread() override;

    // Any thread.
    virtual void addTask(const ImageTask& task);

Q_SIGNALS:
    void sgCaptureImage(QImage image, QString path);

protected:
    void run() override;
    virtual void processTask();

private:
    struct QueuedTask
    {
        ImageTask task;
        // The photo format when the job was queued: the setting belongs to the GUI thread.
        QString format;
    };

    bool isStopped();

    bool stopped;
    QMutex mutex;
    QList<QueuedTask> tasks;
    IApplication* app;
    QSize thumbnailSize;
};
