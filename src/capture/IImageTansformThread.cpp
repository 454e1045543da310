#include "capture/IImageTansformThread.h"

#include "app/SettingsVariables.h"
#include "capture/PhotoFile.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QPainter>

IImageTansformThread::IImageTansformThread(IApplication* app, QObject* parent)
    : QThread(parent)
    , stopped(false)
    , app(app)
    , thumbnailSize(-1, -1)
{
}

IImageTansformThread::~IImageTansformThread()
{
    {
        QMutexLocker locker(&mutex);
        stopped = true;
    }
    quit();
    wait();
    qDebug() << "ImageTansformThread eixt!";
}

void IImageTansformThread::addTask(const ImageTask& task)
{
    QMutexLocker locker(&mutex);
    tasks.append(QueuedTask { task, photoFormat });
}

bool IImageTansformThread::isStopped()
{
    QMutexLocker locker(&mutex);
    return stopped;
}

void IImageTansformThread::run()
{
    thumbnailSize = QSize(static_cast<int>(139 * uiScale), static_cast<int>(94 * uiScale));
    while (!isStopped()) {
        processTask();
        msleep(20);
    }
}

void IImageTansformThread::processTask()
{
    QueuedTask head;
    {
        QMutexLocker locker(&mutex);
        if (tasks.isEmpty())
            return;
        head = tasks.first();
    }

    const ImageTask& task = head.task;
    QImage canvas(task.image.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(0, 0, task.image);
        painter.drawImage(0, 0, task.boardImage);
    }

    if (task.folder.isEmpty()) {
        Q_EMIT sgCaptureImage(canvas, QString());
    } else {
        const int quality = head.format == QLatin1String("jpeg") ? 100 : -1;
        const QString path = writePhotoFile(canvas, task.folder, head.format, QDateTime::currentDateTime(), quality);
        // Only a written file is announced: the gallery must never list a photo that is not there.
        if (!path.isEmpty())
            Q_EMIT sgCaptureImage(canvas.scaled(thumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), path);
    }

    QMutexLocker locker(&mutex);
    tasks.removeFirst();
}
