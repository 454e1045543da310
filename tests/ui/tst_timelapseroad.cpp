/*
 * Drives the time-lapse capture path end to end through the real main window and checks the MP4
 * files that land in a temporary video folder. The camera is a fake whose picture is a fixed 320 x
 * 180 image. Each test starts a run by picking the time-lapse mode, clicking Snap and emitting
 * start, then fires the countdown's timeout by hand for each shot and waits for the shot count to
 * rise. Results are read back from the shared notice's label text and from a media probe of the
 * single file in the folder. The last test destroys the main window, so it must stay last in
 * declaration order.
 */
#include "FakeCameraFacade.h"
#include "MediaProbe.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/IImageTansformThread.h"
#include "capture/ITimelapseFrame.h"
#include "capture/ITimelapseTimes.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The camera's picture is a known, small one: every time-lapse frame is made of it.
class PictureFacade : public FakeCameraFacade
{
public:
    using FakeCameraFacade::FakeCameraFacade;

    // Hands back the same stored picture whatever the effect, so each encoded frame has its colour
    // and size; a null picture here makes the shot fail.
    QImage image(int effect) override
    {
        Q_UNUSED(effect);
        return picture;
    }

    QImage picture;
};

// Joins the text of every label inside the shared notice, so a comparison sees whatever message it
// last set, whether or not it is still on screen.
QString noticeText()
{
    QStringList texts;
    const auto labels = ITimeMsgBox::instance()->findChildren<QLabel*>();
    for (QLabel* label : labels)
        texts << label->text();
    return texts.join(QString());
}

// Only regular files ending in .mp4, sorted by name, so first() is stable when there is just one.
QStringList videosIn(const QString& folder)
{
    return QDir(folder).entryList({ "*.mp4" }, QDir::Files, QDir::Name);
}

} // namespace

class TimelapseRoadTest : public QObject
{
    Q_OBJECT
public:
    TimelapseRoadTest(IApplication& app, PictureFacade& facade)
        : app(app)
        , facade(facade)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void stopGivesAVideoOfEveryShot_data();
    void stopGivesAVideoOfEveryShot();
    void unwritableVideoFolderShowsANotice();
    void shotWithoutPictureIsNotCountedAndTheRunGoesOn();
    void leavingTheModeMidRunCompletesTheVideo();
    void closingMidRunCompletesTheVideo();

private:
    void chooseMode(int mode);
    void startTimelapse();
    // One expiry of the countdown, then the frame it asked for, reported back.
    void takeShot();
    // Once the one video of the run is saved and complete, its number of frames.
    qint64 savedVideoFrames();

    IApplication& app;
    PictureFacade& facade;
    // Set once in initTestCase and cleared when the last test destroys the main window.
    MainFrame* frame = nullptr;
    QTemporaryDir folder;
    // The resolution in force before any test changed it, put back before the window is destroyed.
    QSize savedResolution;
};

void TimelapseRoadTest::initTestCase()
{
    qRegisterMetaType<QImage>();
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    savedResolution = cameraResolution;
}

void TimelapseRoadTest::init()
{
    // Removing and recreating the folder leaves no videos from an earlier test, so checks for
    // exactly one file hold.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    // Points the application's video output at the fresh folder; unwritableVideoFolderShowsANotice
    // overrides this and the next init restores it.
    videoPath = folder.path() + "/";
    // Small frames keep the encoder quick; the size is what the camera is set to.
    cameraResolution = QSize(320, 180);
    facade.picture = QImage(cameraResolution, QImage::Format_RGB32);
    facade.picture.fill(QColor(30, 120, 200));
    // Turns in 90-degree steps until upright, undoing any rotation a data row left behind.
    while (frame->board->rotation() != 0)
        frame->board->rotateBy(90);
    ITimeMsgBox::instance()->hide();
    chooseMode(CAPTURE_MODE_DEFAULT);
}

void TimelapseRoadTest::chooseMode(int mode)
{
    // Clicks every radio button whose flag property equals the wanted mode; the comparison after
    // it fails the test if none matched.
    const auto buttons = frame->captureModeFrame->findChildren<QRadioButton*>();
    for (QRadioButton* button : buttons)
        if (button->property("flag").toInt() == mode)
            button->click();
    QCOMPARE(int(frame->captureModeFrame->captureMode()), mode);
}

void TimelapseRoadTest::startTimelapse()
{
    chooseMode(CAPTURE_MODE_TIMELAPSE);
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    QVERIFY(frame->timelapseFrame->isVisible());
    Q_EMIT frame->timelapseFrame->sgCaptureImage(OPERATE_START);
    QVERIFY(frame->timelapseFrame->isRunning());
}

void TimelapseRoadTest::takeShot()
{
    const int shots = frame->timelapseFrame->shotCount();
    // Fired directly instead of waiting out the real interval, so each shot costs no wall time.
    Q_EMIT frame->timelapseFrame->countdown()->sgTimeout();
    // The picture comes back asynchronously, so the count is polled for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(frame->timelapseFrame->shotCount(), shots + 1, 10000);
}

qint64 TimelapseRoadTest::savedVideoFrames()
{
    const auto saved = [this]() {
        const QStringList videos = videosIn(folder.path());
        return noticeText() == QString("Video is saved.") && videos.size() == 1
            && media::probe(folder.filePath(videos.first())).stream("video");
    };
    // All three must hold together: the saved notice, exactly one file and a readable video
    // stream. A timeout yields -1, which fails any comparison with a real count.
    if (!QTest::qWaitFor(saved, 10000))
        return -1;
    return media::probe(folder.filePath(videosIn(folder.path()).first())).stream("video")->frames;
}

void TimelapseRoadTest::stopGivesAVideoOfEveryShot_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("videoSize");
    QTest::newRow("upright") << 0 << QSize(320, 180);
    // A quarter turn swaps width and height: 320 x 180 becomes 180 x 320.
    QTest::newRow("turned 90 degrees") << 90 << QSize(180, 320);
}

void TimelapseRoadTest::stopGivesAVideoOfEveryShot()
{
    QFETCH(int, rotation);
    QFETCH(QSize, videoSize);

    frame->board->rotateBy(rotation);
    QCOMPARE(frame->board->rotation(), rotation);
    startTimelapse();
    for (int i = 0; i < 3; ++i)
        takeShot();
    // Stopping ends the run at once; the file is written afterwards, hence the polling below.
    Q_EMIT frame->timelapseFrame->sgCaptureImage(OPERATE_STOP);
    QVERIFY(!frame->timelapseFrame->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QString("Video is saved."), 5000);

    const QStringList videos = videosIn(folder.path());
    QCOMPARE(videos.size(), 1);
    // Complete once the encoder is done with it; the next start waits for that too.
    const QString file = folder.filePath(videos.first());
    QTRY_VERIFY_WITH_TIMEOUT(media::probe(file).stream("video"), 10000);
    const media::StreamInfo video = *media::probe(file).stream("video");
    QCOMPARE(video.frames, qint64(3));
    QCOMPARE(QSize(video.width, video.height), videoSize);
}

void TimelapseRoadTest::unwritableVideoFolderShowsANotice()
{
    // A regular file where the folder should be: even root cannot write there.
    QFile blocker(folder.filePath("not-a-folder"));
    // Opening for writing creates the empty file, so the path exists but is not a directory.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // Any file the run tries to create lies beneath a regular file, so saving must fail.
    videoPath = blocker.fileName() + "/";
    startTimelapse();
    takeShot();
    Q_EMIT frame->timelapseFrame->sgCaptureImage(OPERATE_STOP);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QString("The video could not be saved."), 5000);
    QVERIFY(!frame->timelapseFrame->isRunning());
}

void TimelapseRoadTest::shotWithoutPictureIsNotCountedAndTheRunGoesOn()
{
    startTimelapse();
    takeShot();

    // One bad read: the countdown starts again without counting it, and the user is told.
    const QImage picture = facade.picture;
    facade.picture = QImage();
    ITimelapseTimes* countdown = frame->timelapseFrame->countdown();
    // The facade now returns a null image for this timeout.
    Q_EMIT countdown->sgTimeout();
    QCOMPARE(frame->timelapseFrame->shotCount(), 1);
    QCOMPARE(countdown->timeText(), QString("00:03"));
    QVERIFY(countdown->findChild<QTimer*>()->isActive());
    QCOMPARE(noticeText(), QString("The photo could not be taken."));

    facade.picture = picture;
    takeShot();
    Q_EMIT frame->timelapseFrame->sgCaptureImage(OPERATE_STOP);
    QCOMPARE(savedVideoFrames(), qint64(2));
}

void TimelapseRoadTest::leavingTheModeMidRunCompletesTheVideo()
{
    startTimelapse();
    takeShot();
    takeShot();
    // Switching back to the default mode mid-run hides the bar and still yields a video of the two
    // frames taken.
    chooseMode(CAPTURE_MODE_DEFAULT);
    QVERIFY(!frame->timelapseFrame->isVisible());
    QCOMPARE(savedVideoFrames(), qint64(2));
}

void TimelapseRoadTest::closingMidRunCompletesTheVideo()
{
    startTimelapse();
    takeShot();
    takeShot();
    frame->close();
    // Closing waits for the encoder: the file is complete at once.
    const QStringList videos = videosIn(folder.path());
    QCOMPARE(videos.size(), 1);
    const media::FileInfo info = media::probe(folder.filePath(videos.first()));
    QVERIFY(info.stream("video"));
    QCOMPARE(info.stream("video")->frames, qint64(2));
    // Restored here because this is the last test; after destroyMainWindow the frame pointer would
    // dangle, hence the null.
    cameraResolution = savedResolution;
    app.destroyMainWindow();
    frame = nullptr;
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_timelapseroad"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        PictureFacade facade(camera);
        // Installed before the main window starts, so the application uses the facade as its
        // camera.
        ICamera::setInstance(&facade);

        TimelapseRoadTest test(app, facade);
        result = QTest::qExec(&test, argc, argv);

        // Shared instances go first, then the camera is closed and unregistered, all inside the
        // block so app, camera and facade are destroyed before main returns.
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_timelapseroad.moc"
