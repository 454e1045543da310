#include "app/SettingsVariables.h"
#include "capture/IImageTansformThread.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

ImageTask task(const QString& folder)
{
    ImageTask job;
    job.image = QImage(320, 180, QImage::Format_RGB32);
    job.image.fill(Qt::blue);
    job.boardImage = QImage(320, 180, QImage::Format_ARGB32);
    job.boardImage.fill(Qt::transparent);
    // One annotation: a red square in the top-left corner.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            job.boardImage.setPixelColor(x, y, Qt::red);
    job.folder = folder;
    return job;
}

} // namespace

class ImageTransformThreadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void photoIsWrittenThenAnnounced();
    void timelapseFrameComesBackWithoutAFile();
    void unwritablePhotoIsNotAnnounced();
    void queuedJobsAreDroppedOnDelete();

private:
    QTemporaryDir folder;
};

void ImageTransformThreadTest::init()
{
    uiScale = 1.0;
    photoFormat = "png";
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
}

void ImageTransformThreadTest::photoIsWrittenThenAnnounced()
{
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.start();
    thread.addTask(task(folder.path() + "/"));
    QVERIFY(captured.wait(10000));

    const QImage thumbnail = captured.at(0).at(0).value<QImage>();
    const QString path = captured.at(0).at(1).toString();
    QCOMPARE(thumbnail.size(), QSize(139, 94));
    QVERIFY(path.startsWith(folder.path() + "/"));
    QVERIFY(path.endsWith(".png"));
    const QImage written(path);
    QCOMPARE(written.size(), QSize(320, 180));
    QCOMPARE(written.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(written.pixelColor(100, 100), QColor(Qt::blue));
}

void ImageTransformThreadTest::timelapseFrameComesBackWithoutAFile()
{
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.start();
    thread.addTask(task(QString()));
    QVERIFY(captured.wait(10000));

    const QImage frame = captured.at(0).at(0).value<QImage>();
    QCOMPARE(frame.size(), QSize(320, 180));
    QCOMPARE(frame.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(captured.at(0).at(1).toString(), QString());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void ImageTransformThreadTest::unwritablePhotoIsNotAnnounced()
{
    IImageTansformThread thread(nullptr, nullptr);
    QSignalSpy captured(&thread, &IImageTansformThread::sgCaptureImage);
    thread.start();
    thread.addTask(task(folder.path() + "/missing/"));
    // A later job shows that the first was processed.
    thread.addTask(task(QString()));
    QVERIFY(captured.wait(10000));
    QCOMPARE(captured.count(), 1);
    QCOMPARE(captured.at(0).at(1).toString(), QString());
}

void ImageTransformThreadTest::queuedJobsAreDroppedOnDelete()
{
    {
        IImageTansformThread thread(nullptr, nullptr);
        for (int i = 0; i < 50; ++i)
            thread.addTask(task(folder.path() + "/"));
        thread.start();
    }
    // The job in hand, if any, is finished; the waiting ones are not.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).size() <= 1);
}

QTEST_GUILESS_MAIN(ImageTransformThreadTest)
#include "tst_imagetransformthread.moc"
