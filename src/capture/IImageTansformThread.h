#pragma once

#include "capture/ImageTask.h"

#include <QList>
#include <QMutex>
#include <QSize>
#include <QThread>
#include <QWaitCondition>

class IApplication;
class ITextElement;
class QPainter;
class QTransform;

// The finished photo of a job: the annotations over the picture, cut out along the document
// outline when it has four corners, turned upright and then as the board view is turned.
QImage composePhoto(const ImageTask& task);
// The turn, in degrees, that brings a document whose outline has this angle upright: the
// equivalent angle of smallest magnitude.
double uprightTurn(double outlineAngle);

// The photo-saving thread: takes the oldest queued job as soon as it comes (an idle loop looks
// every 20 ms), lays the annotations over the picture and writes it into the job's folder, then
// reports a thumbnail and the file's path.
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
    // Finishes the oldest job from the board's elements themselves instead of its annotation
    // image: the path elements in the job's list are painted over the picture at its scale, then
    // the photo is cut out, turned and written as by the loop; it is announced at full size. The
    // elements belong to the GUI thread: only there, only while they are alive and only while the
    // loop is not running may this run; otherwise it refuses and leaves the job queued.
    virtual void drawBoardItems();

Q_SIGNALS:
    void sgCaptureImage(QImage image, QString path);
    // A photo could not be written (unwritable folder, full disk); nothing was announced for it.
    void sgSaveFailed(QString path);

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
    static void drawText(QPainter* painter, ITextElement* text, const QTransform& toPicture);

    bool stopped;
    QMutex mutex;
    // Wakes the loop for a new job or for stopping.
    QWaitCondition queued;
    QList<QueuedTask> tasks;
    IApplication* app;
    QSize thumbnailSize;
};
