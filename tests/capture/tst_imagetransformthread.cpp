/*
 * Tests the worker that turns a capture task into a finished photo. composePhoto lays the
 * annotation layer over the picture, cuts out and straightens a detected sheet, and turns the
 * view. IImageTansformThread queues tasks, writes files and reports through sgCaptureImage or
 * sgSaveFailed. init gives each test a fresh temporary folder, PNG as photoFormat and a new
 * thread, which cleanup destroys. Tasks are queued before or after start, and results are awaited
 * with QTRY_COMPARE on signal spies.
 */
#include "app/SettingsVariables.h"
#include "camera/base/DocumentOutlineDetection.h"
#include "camera/base/ImageConversion.h"
#include "capture/IImageTansformThread.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <opencv2/imgproc.hpp>

namespace {

// A picture whose four quarters differ, so that a turn shows.
QImage quarters(const QSize& size)
{
    // Halves use integer division, so on an odd size the green, blue and white parts take the
    // extra row or column.
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::white);
    return image;
}

ImageTask photoTask(const QString& folder, const QSize& size = QSize(320, 240))
{
    ImageTask task;
    task.image = quarters(size);
    // A fully transparent annotation layer of the same size, so composing adds nothing unless a
    // test paints on it.
    task.boardImage = QImage(size, QImage::Format_ARGB32);
    task.boardImage.fill(Qt::transparent);
    task.folder = folder;
    return task;
}

// Lets the test hold the worker inside its first job.
class GatedThread : public IImageTansformThread
{
public:
    using IImageTansformThread::IImageTansformThread;
    QSemaphore entered;
    QSemaphore proceed;

protected:
    // Only the first call blocks: it releases entered and waits on proceed, and later calls go
    // straight on.
    void processTask() override
    {
        if (!gated) {
            gated = true;
            entered.release();
            proceed.acquire();
        }
        IImageTansformThread::processTask();
    }

private:
    bool gated = false;
};

QStringList photos(const QString& folder)
{
    // Files only, sorted by name, so the count ignores subfolders.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class ImageTransformThreadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void photoIsWrittenThenAnnounced_data();
    void photoIsWrittenThenAnnounced();
    void composesAnnotationsOutlineAndRotation_data();
    void composesAnnotationsOutlineAndRotation();
    void tiltedSheetComesOutUpright_data();
    void tiltedSheetComesOutUpright();
    void timelapseFrameComesBackWithoutFile();
    void twoPhotosOfOneSecondGiveTwoFiles();
    void unwritableFolderReportsTheFailure();
    void queuedJobsAreDroppedOnDelete();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    std::unique_ptr<IImageTansformThread> thread;
};

void ImageTransformThreadTest::initTestCase()
{
    // Registered so the signal spies can hold QImage arguments.
    qRegisterMetaType<QImage>();
    uiScale = 1.0;
}

void ImageTransformThreadTest::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    // Ends in a slash, because tests append names such as "missing/" and compare against
    // QFileInfo::path() + "/".
    folder = dir->path() + "/";
    photoFormat = "png";
    thread.reset(new IImageTansformThread(nullptr, nullptr));
}

void ImageTransformThreadTest::cleanup()
{
    thread.reset();
}

void ImageTransformThreadTest::photoIsWrittenThenAnnounced_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("scale");
    QTest::newRow("png") << "png" << 1.0;
    QTest::newRow("jpeg") << "jpeg" << 1.0;
    QTest::newRow("tiff") << "tiff" << 1.5;
    QTest::newRow("bmp") << "bmp" << 1.0;
}

void ImageTransformThreadTest::photoIsWrittenThenAnnounced()
{
    QFETCH(QString, format);
    QFETCH(double, scale);
    uiScale = scale;
    // The name check expects the extension to equal this string, such as "jpeg".
    photoFormat = format;
    // The file must be complete by the time the gallery hears of it. Connected before the spy,
    // so that it has run once the spy has counted.
    bool writtenWhenAnnounced = false;
    connect(
        thread.get(), &IImageTansformThread::sgCaptureImage, this,
        [&](const QImage&, const QString& path) { writtenWhenAnnounced = !QImage(path).isNull(); },
        Qt::DirectConnection);
    QSignalSpy announced(thread.get(), &IImageTansformThread::sgCaptureImage);
    thread->start();
    thread->addTask(photoTask(folder, QSize(1600, 900)));
    QTRY_COMPARE(announced.count(), 1);
    // Only initTestCase sets uiScale, and init does not, so the row's 1.5 is undone here to keep
    // later tests at 1.
    uiScale = 1.0;

    const QString path = announced.first().at(1).toString();
    QCOMPARE(QFileInfo(path).path() + "/", folder);
    QVERIFY2(QRegularExpression("^\\d{14}\\." + format + "$").match(QFileInfo(path).fileName()).hasMatch(),
        qPrintable(path));
    QVERIFY(writtenWhenAnnounced);
    // The saved file keeps the full picture size, and only the announced image shrinks: at the
    // tiff row's 1.5 it is int(139 * 1.5) = 208 by 141.
    QCOMPARE(QImage(path).size(), QSize(1600, 900));
    // Squeezed to the list's icon size, whatever the picture's shape.
    QCOMPARE(announced.first().at(0).value<QImage>().size(), QSize(int(139 * scale), int(94 * scale)));
}

void ImageTransformThreadTest::composesAnnotationsOutlineAndRotation_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QVector<QPointF>>("outline");
    QTest::addColumn<QSize>("size");
    // Pixels probed in the result and whether each must be opaque.
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");

    // An outside point of (-1, -1) means no pixel has to be transparent.
    const QVector<QPointF> none;
    QTest::newRow("plain") << 0 << -1.0 << none << QSize(320, 240) << QPoint(10, 10) << QPoint(-1, -1);
    // A 90 turn makes 320 x 240 into 240 x 320.
    QTest::newRow("view turned 90 swaps sides")
        << 90 << -1.0 << none << QSize(240, 320) << QPoint(10, 10) << QPoint(-1, -1);
    QTest::newRow("view turned 180") << 180 << -1.0 << none << QSize(320, 240) << QPoint(10, 10) << QPoint(-1, -1);
    // A diamond, stored as the detector stores corners: walk 0, 1, 3, 2.
    const QVector<QPointF> diamond { QPointF(160, 20), QPointF(260, 120), QPointF(60, 120), QPointF(160, 220) };
    // The diamond spans 60 to 260 across and 20 to 220 down, so the cut-out is 200 x 200. Its
    // centre (100, 100) is opaque, and its corner (5, 5), outside the diamond, is transparent.
    QTest::newRow("outline cut out, transparent outside")
        << 0 << 90.0 << diamond << QSize(200, 200) << QPoint(100, 100) << QPoint(5, 5);
    // With no corners, or only two, the angle of 30 is ignored and the full 320 x 240 picture
    // comes back.
    QTest::newRow("outline with no corners is no outline")
        << 0 << 30.0 << none << QSize(320, 240) << QPoint(1, 1) << QPoint(-1, -1);
    QTest::newRow("outline with two corners is no outline")
        << 0 << 30.0 << QVector<QPointF> { QPointF(0, 0), QPointF(10, 10) } << QSize(320, 240) << QPoint(1, 1)
        << QPoint(-1, -1);
}

void ImageTransformThreadTest::composesAnnotationsOutlineAndRotation()
{
    QFETCH(int, rotation);
    QFETCH(double, angle);
    QFETCH(QVector<QPointF>, outline);
    QFETCH(QSize, size);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);

    ImageTask task = photoTask(folder);
    task.rotation = rotation;
    task.outlineAngle = angle;
    task.outline = outline;
    // An annotation in the picture's top-left corner.
    QPainter(&task.boardImage).fillRect(0, 0, 20, 20, Qt::black);

    const QImage result = composePhoto(task);
    QCOMPARE(result.size(), size);
    QCOMPARE(qAlpha(result.pixel(inside)), 255);
    if (outside.x() >= 0)
        QCOMPARE(qAlpha(result.pixel(outside)), 0);
    // The 20 x 20 black patch is probed 5 pixels in. A 90 turn moves it to the top right, at (233,
    // 5) on the 240-wide result, and a 180 turn to the bottom right, at (314, 234).
    if (outline.isEmpty()) {
        // The annotation lies over the picture, and turns with the view.
        const QPoint corner = rotation == 0 ? QPoint(5, 5)
            : rotation == 90                ? QPoint(size.width() - 6, 5)
                                            : QPoint(size.width() - 6, size.height() - 6);
        QCOMPARE(QColor(result.pixel(corner)), QColor(Qt::black));
    }
}

void ImageTransformThreadTest::tiltedSheetComesOutUpright_data()
{
    QTest::addColumn<float>("tilt");
    QTest::newRow("upright") << 0.0f;
    QTest::newRow("tilted 12 degrees clockwise") << 12.0f;
    QTest::newRow("tilted 12 degrees anticlockwise") << -12.0f;
}

void ImageTransformThreadTest::tiltedSheetComesOutUpright()
{
    QFETCH(float, tilt);
    // A dark 800 x 600 frame holding a bright 400 x 300 sheet, turned by the row's tilt about the
    // centre.
    cv::Mat picture(600, 800, CV_8UC3, cv::Scalar::all(40));
    cv::Point2f c[4];
    cv::RotatedRect(cv::Point2f(400, 300), cv::Size2f(400, 300), tilt).points(c);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f& p : c)
        polygon.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::fillConvexPoly(picture, polygon, cv::Scalar::all(230));

    // The detector gets a copy, and the picture as drawn goes into the task.
    cv::Mat detected = picture.clone();
    const DocumentOutline outline = detectDocumentOutline(detected);
    ImageTask task = photoTask(folder);
    task.image = matToQImage(picture);
    task.boardImage = QImage(task.image.size(), QImage::Format_ARGB32);
    task.boardImage.fill(Qt::transparent);
    task.outlineAngle = outline.angle;
    task.outline = outline.corners;

    const QImage result = composePhoto(task);
    // The sheet's pixels must fill their bounding box: any tilt left leaves corners empty.
    QRect box;
    int sheetPixels = 0;
    // Sheet pixels are opaque and brighter than 200 against the background of 40. A sheet still
    // tilted by 12 would have a box of about 400 cos 12 + 300 sin 12 ≈ 454 by 377, far outside the
    // 6-pixel tolerance, and would fill only about 70 % of it.
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            if (qAlpha(result.pixel(x, y)) == 255 && qGray(result.pixel(x, y)) > 200) {
                ++sheetPixels;
                box |= QRect(x, y, 1, 1);
            }
    QVERIFY2(qAbs(box.width() - 400) <= 6 && qAbs(box.height() - 300) <= 6,
        qPrintable(QString("%1x%2 at angle %3").arg(box.width()).arg(box.height()).arg(outline.angle)));
    QVERIFY2(sheetPixels > 0.97 * box.width() * box.height(), qPrintable(QString::number(sheetPixels)));
}

void ImageTransformThreadTest::timelapseFrameComesBackWithoutFile()
{
    QSignalSpy announced(thread.get(), &IImageTansformThread::sgCaptureImage);
    thread->start();
    // An empty folder marks a timelapse frame: the picture comes back at full size with an empty
    // path, and no file is written.
    ImageTask task = photoTask(QString());
    thread->addTask(task);
    QTRY_COMPARE(announced.count(), 1);
    QCOMPARE(announced.first().at(1).toString(), QString());
    const QImage frame = announced.first().at(0).value<QImage>();
    QCOMPARE(frame.size(), task.image.size());
    QCOMPARE(frame.pixel(300, 200), task.image.pixel(300, 200));
    QVERIFY(photos(folder).isEmpty());
}

void ImageTransformThreadTest::twoPhotosOfOneSecondGiveTwoFiles()
{
    QSignalSpy announced(thread.get(), &IImageTansformThread::sgCaptureImage);
    // Queued before start, the three jobs run back to back, and each must still get its own path
    // and file.
    thread->addTask(photoTask(folder));
    thread->addTask(photoTask(folder));
    thread->addTask(photoTask(folder));
    thread->start();
    QTRY_COMPARE(announced.count(), 3);
    QSet<QString> paths;
    for (const QList<QVariant>& call : announced)
        paths.insert(call.at(1).toString());
    QCOMPARE(paths.size(), 3);
    QCOMPARE(photos(folder).size(), 3);
}

void ImageTransformThreadTest::unwritableFolderReportsTheFailure()
{
    QSignalSpy announced(thread.get(), &IImageTansformThread::sgCaptureImage);
    QSignalSpy failed(thread.get(), &IImageTansformThread::sgSaveFailed);
    thread->start();
    // A subfolder that was never created; the failure signal carries the attempted path, which
    // starts with that folder.
    thread->addTask(photoTask(folder + "missing/"));
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(failed.first().at(0).toString().startsWith(folder + "missing/"));
    // The next job goes on as usual.
    thread->addTask(photoTask(folder));
    QTRY_COMPARE(announced.count(), 1);
    // The failure announced no photo, and the good job adds no failure.
    QCOMPARE(failed.count(), 1);
}

void ImageTransformThreadTest::queuedJobsAreDroppedOnDelete()
{
    auto* gated = new GatedThread(nullptr, nullptr);
    // The unique_ptr takes ownership, so cleanup's reset finds nothing left to delete.
    thread.reset(gated);
    for (int i = 0; i < 4; ++i)
        gated->addTask(photoTask(folder));
    gated->start();
    // Waits until the worker is inside the first job, then lets that job go before deletion, so it
    // is not held at the gate while the thread is destroyed.
    gated->entered.acquire();
    gated->proceed.release();
    // Deleting now, with three jobs still queued, must leave exactly the first job's file.
    thread.reset();
    // The job in hand is finished; the three behind it are not.
    QCOMPARE(photos(folder).size(), 1);
}

QTEST_GUILESS_MAIN(ImageTransformThreadTest)

#include "tst_imagetransformthread.moc"
