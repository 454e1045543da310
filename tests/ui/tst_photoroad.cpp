/*
 * Drives the photo path of the main window over a fake camera. Each test emits tool bar signals
 * straight at the window, then checks which pop-ups show, the board mode, the files written into a
 * temporary photo folder, the rows of the picture list and the notices shown. RecordingFacade sits
 * between the window and the fake camera: it serves a fixed picture and outline and logs every
 * effect and photo request, so one object lets tests both steer the camera and read what was asked
 * of it. init empties the folder and resets the facade and capture mode before each test.
 * wirelessOwnPhotos changes the shared wireless settings for one test and puts them back through a
 * scope guard.
 */
#include "../board/TestElements.h"
#include "FakeCameraFacade.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/ISlide.h"
#include "board/ModeType.h"
#include "capture/ICaptureFrame.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/IImageTansformThread.h"
#include "capture/IImgListWidget.h"
#include "capture/ITimelapseFrame.h"
#include "capture/ITimelapseTimes.h"
#include "capture/ITimerCaptureFrame.h"
#include "capture/IVideoRecordFrame.h"
#include "ocr/IOcrFrame.h"
#include "panels/ICameraFrame.h"
#include "panels/IColorFrame.h"
#include "panels/IEraseFrame.h"
#include "panels/IFigureFrame.h"
#include "panels/IFocusFrame.h"
#include "panels/IMagnifierFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "panels/IThicknessFrame.h"
#include "panels/ITransparentFrame.h"
#include "ui/IBoardToolBar.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The facade over the fake camera, with a known picture and outline, noting what it is asked.
class RecordingFacade : public FakeCameraFacade
{
public:
    using FakeCameraFacade::FakeCameraFacade;

    // Each call logs its effect, so tests can compare the effects asked for with what a capture
    // mode should use; the same picture comes back whatever the effect.
    QImage image(int effect) override
    {
        effects << effect;
        return picture;
    }
    DocumentOutline documentOutline() override { return outline; }
    // The wireless camera's own photo: refused while its link is down or a photo is on its way,
    // else taken on, and answered by the test or never.
    bool takePicture(int effect) override
    {
        // Logged before the check, so refused requests are counted too:
        // snapWithoutPictureTellsTheUser expects one request even with the link down.
        requests << effect;
        if (!linkUp || photoOnItsWay)
            return false;
        // Stays set until a test clears it just before emitting sgCaptureImage as the camera's
        // reply; until then every further request is refused.
        photoOnItsWay = true;
        return true;
    }
    bool isPhotoPending() override { return photoOnItsWay; }
    // Recorded and then passed on to the fake camera, so the freeze and resume rows can read
    // whether the preview was turned off.
    void setPreviewEnabled(const bool& enabled) override
    {
        previewEnabled = enabled;
        FakeCameraFacade::setPreviewEnabled(enabled);
    }
    // Recorded the same way, so the auto edging rows can check that outline detection followed the
    // button.
    void setOutlineDetection(const bool& enabled) override
    {
        outlineDetection = enabled;
        FakeCameraFacade::setOutlineDetection(enabled);
    }

    QImage picture;
    DocumentOutline outline;
    QList<int> effects;
    QList<int> requests;
    // Read by both takePicture and isPhotoPending: true from an accepted request until a test
    // clears it.
    bool photoOnItsWay = false;
    // Down by default, so takePicture refuses every request unless wirelessOwnPhotos raises the
    // link.
    bool linkUp = false;
    bool previewEnabled = true;
    bool outlineDetection = false;
};

// Closes every modal dialog and message box as soon as it is up, noting its class and text.
class ModalCloser : public QObject
{
public:
    // A 10 ms timer also fires inside a dialog's own event loop, so a modal opened by the code
    // under test is closed and the emitting call can return.
    ModalCloser()
    {
        connect(&timer, &QTimer::timeout, this, &ModalCloser::poll);
        timer.start(10);
    }

    QStringList shown;
    QString text;

private:
    void poll()
    {
        // Only the top modal widget is handled per tick; any modal under it is caught on a later
        // tick.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Class names let tests tell IOcrFrame, ITimerCaptureFrame and IMsgBox apart.
        shown << modal->metaObject()->className();
        const auto labels = modal->findChildren<QLabel*>();
        // The text of every label is appended without separators, so tests look for a phrase with
        // contains.
        for (QLabel* label : labels)
            text += label->text();
        modal->close();
    }

    QTimer timer;
};

// Joins the label texts of the shared ITimeMsgBox with no separator; tests either compare the
// whole notice or search it.
QString noticeText()
{
    QStringList texts;
    const auto labels = ITimeMsgBox::instance()->findChildren<QLabel*>();
    for (QLabel* label : labels)
        texts << label->text();
    return texts.join(QString());
}

// The width of 1920 is not above 1920, so this picture is never taken for a wireless camera photo;
// an even grey of 200 is what pathElementAppearsInTheSavedPhoto expects wherever nothing is drawn.
QImage plainPicture()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    return image;
}

} // namespace

class PhotoRoadTest : public QObject
{
    Q_OBJECT
public:
    // Both references belong to main and outlive the test object.
    PhotoRoadTest(IApplication& app, RecordingFacade& facade)
        : app(app)
        , facade(facade)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void scaleOfThePictureOnTheBoard();
    void boardToolBarDispatch_data();
    void boardToolBarDispatch();
    void cameraToolBarDispatch_data();
    void cameraToolBarDispatch();
    void snapByMode_data();
    void snapByMode();
    void spaceTakesOnePhotoPerPress();
    void windowGrabIsListed();
    void desktopGoesToTheClipboard();
    void outlineIsUsedOnlyWithFourCorners_data();
    void outlineIsUsedOnlyWithFourCorners();
    void unwritablePhotoFolderShowsANotice();
    void cameraPictureThatNeverCameShowsANotice();
    void cameraPictureForNoPhotoAskedIsNotSaved_data();
    void cameraPictureForNoPhotoAskedIsNotSaved();
    void snapWithoutPictureTellsTheUser_data();
    void snapWithoutPictureTellsTheUser();
    void droppedTimelapseFrameClearsThePendingFlag();
    void timelapseFrameOnItsWayStaysTheVideos();
    void leavingTimelapseReleasesItsButtons();
    void pathElementAppearsInTheSavedPhoto();
    void cleanupTestCase();

private:
    QStringList visiblePanels() const;
    QStringList photos() const;
    // Snap, then the picture written by it once the picture list has it.
    void snapAndWait(QImage& saved);
    // Clicks each radio button whose flag property equals the mode, then fails unless the mode
    // frame reports that mode.
    void chooseMode(int mode);
    // Until the guard returned goes, Snap asks the wireless camera, whose link is up, for its own
    // picture: sizes above 1920 wide are the camera's own photos, sent over its link.
    auto wirelessOwnPhotos()
    {
        // Kept so the guard restores the resolution this test began with.
        const QSize resolution = cameraResolution;
        wifiCameraMode = true;
        // 3264 is above 1920 wide, so Snap asks the camera for its own photo instead of an effect
        // picture.
        cameraResolution = QSize(3264, 2448);
        facade.linkUp = true;
        // Cleared on entry and again on exit, so a photo left pending by an earlier test cannot
        // refuse this test's first request.
        facade.photoOnItsWay = false;
        // The guard is returned by value; the caller must keep it in a named variable, as `const
        // auto restore` does, or it restores the settings at once.
        return qScopeGuard([this, resolution] {
            wifiCameraMode = false;
            cameraResolution = resolution;
            facade.linkUp = false;
            facade.photoOnItsWay = false;
        });
    }

    IApplication& app;
    RecordingFacade& facade;
    MainFrame* frame = nullptr;
    // Created once per run; init empties and recreates its path before each test.
    QTemporaryDir folder;
};

void PhotoRoadTest::initTestCase()
{
    qRegisterMetaType<QImage>();
    // Set before the window starts, so any picture asked for during start-up is already the grey
    // one.
    facade.picture = plainPicture();
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    // Snap tests spy on this thread's signals, so a window without it fails once here instead of
    // in each test.
    QVERIFY(frame->imageThread);
}

void PhotoRoadTest::init()
{
    // Removing and recreating the folder gives each test an empty folder, so photos() counts only
    // that test's files.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    // photoPath and photoFormat are shared settings that some tests point at a missing folder, so
    // every test sets them back to the temporary folder.
    photoPath = folder.path() + "/";
    photoFormat = "png";
    facade.effects.clear();
    facade.picture = plainPicture();
    facade.outline = DocumentOutline();
    // Auto edging off and every pop-up hidden, so a test that leaves them on cannot steer the next
    // one.
    frame->autoEdge = false;
    frame->slHideSecondWidget();
    // Back to the default mode, in which one Snap asks the facade for one picture with effect 1.
    chooseMode(CAPTURE_MODE_DEFAULT);
}

void PhotoRoadTest::chooseMode(int mode)
{
    // Clicks every button whose flag matches; if none matches, nothing changes and the check below
    // fails.
    const auto buttons = frame->captureModeFrame->findChildren<QRadioButton*>();
    for (QRadioButton* button : buttons)
        if (button->property("flag").toInt() == mode)
            button->click();
    QCOMPARE(int(frame->captureModeFrame->captureMode()), mode);
}

// Names come in a fixed order so tests can compare the whole list; a panel that is still null
// counts as hidden.
QStringList PhotoRoadTest::visiblePanels() const
{
    const QList<QPair<QString, QWidget*>> panels { { "thickness", frame->thicknessFrame },
        { "colour", frame->colorFrame }, { "transparency", frame->transparentFrame }, { "figure", frame->figureFrame },
        { "eraser", frame->eraseFrame }, { "focus", frame->focusFrame }, { "magnifier", frame->magnifierFrame },
        { "resolution", frame->pixRateFrame }, { "colour adjustment", frame->parameterFrame },
        { "capture mode", frame->captureModeFrame }, { "camera chooser", frame->cameraFrame },
        { "recording", frame->videoRecordFrame }, { "partial capture", frame->captureFrame },
        { "time-lapse", frame->timelapseFrame } };
    QStringList visible;
    for (const auto& panel : panels)
        if (panel.second && panel.second->isVisible())
            visible << panel.first;
    return visible;
}

QStringList PhotoRoadTest::photos() const
{
    // Files only, sorted by name, so the first entry is the same each time a test opens it.
    return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
}

void PhotoRoadTest::snapAndWait(QImage& saved)
{
    // The spy is made before the emit so it catches the signal raised while Snap is handled.
    QSignalSpy announced(frame->imageThread, &IImageTansformThread::sgCaptureImage);
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    // Counted before Snap, so the wait below looks for exactly one new row.
    const int rows = list->count();
    // Emits the tool bar's own signal instead of clicking, so the button's position and state play
    // no part.
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // Announced only once written, then listed.
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), rows + 1, 10000);
    // Exactly one announcement; a second would mean one press saved twice.
    QCOMPARE(announced.count(), 1);
    // Argument 1 of sgCaptureImage holds the written file's path; an unreadable path gives a null
    // image, which the caller's size check then fails.
    saved = QImage(announced.first().at(1).toString());
}

void PhotoRoadTest::scaleOfThePictureOnTheBoard()
{
    // The width scale is 1920 / 1564 and the height scale 1080 / 880, so the two differ slightly;
    // comparing at a millionth keeps the check exact.
    const QSizeF scale = MainFrame::photoScale(QSize(1920, 1080), QSizeF(1660, 900), 1.0);
    // Shown at 1564 x 880 in the 1640 x 880 box.
    QCOMPARE(qRound(scale.width() * 1e6), 1227621);
    QCOMPARE(qRound(scale.height() * 1e6), 1227273);
    // A box too small for the picture gives a size with a zero or negative side.
    QVERIFY(MainFrame::photoScale(QSize(1920, 1080), QSizeF(10, 10), 1.0).isEmpty());
}

void PhotoRoadTest::boardToolBarDispatch_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<int>("mode");
    // -1 marks rows where the board must stay in Line mode, the mode set before the signal.
    const int unchanged = -1;
    QTest::newRow("move") << 0 << QStringList() << int(ZW_IBOARD_ENUM::Selector);
    QTest::newRow("pencil") << 1 << QStringList() << int(ZW_IBOARD_ENUM::Pencil);
    QTest::newRow("thickness") << 2 << QStringList { "thickness" } << unchanged;
    QTest::newRow("colour") << 3 << QStringList { "colour" } << unchanged;
    QTest::newRow("transparency") << 4 << QStringList { "transparency" } << unchanged;
    QTest::newRow("text") << 5 << QStringList() << int(ZW_IBOARD_ENUM::Text);
    QTest::newRow("shape") << 6 << QStringList { "figure" } << unchanged;
    // The eraser both opens its pop-up and switches the board to path erasing.
    QTest::newRow("eraser") << 7 << QStringList { "eraser" } << int(ZW_IBOARD_ENUM::PathErase);
    QTest::newRow("clear") << 8 << QStringList() << unchanged;
    QTest::newRow("desktop") << 9 << QStringList() << unchanged;
    // An id that no button has: no pop-up opens and the mode is unchanged.
    QTest::newRow("unknown") << 42 << QStringList() << unchanged;
}

void PhotoRoadTest::boardToolBarDispatch()
{
    QFETCH(int, id);
    QFETCH(QStringList, panels);
    QFETCH(int, mode);
    // A pop-up left open is hidden by every command.
    frame->captureModeFrame->showFrame(true);
    // Line is set first so that an unchanged mode can be told apart from a switch to any other
    // mode.
    frame->board->setModeType(ZW_IBOARD_ENUM::Line);
    Q_EMIT frame->boardToolBar->sgButtonClick(true, id);
    QCOMPARE(visiblePanels(), panels);
    QCOMPARE(frame->board->modeType(), mode == -1 ? int(ZW_IBOARD_ENUM::Line) : mode);
    // The eraser row also expects the point eraser to be 100 x 100 afterwards.
    if (id == 7)
        QCOMPARE(frame->board->boardState()->pointEraserSize(), QSizeF(100, 100));
}

void PhotoRoadTest::cameraToolBarDispatch_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<QString>("modal");
    // The modal column names the class of the dialog that the command opens; an empty value means
    // no dialog may open.
    QTest::newRow("focus and exposure") << 0 << true << QStringList { "focus" } << "";
    QTest::newRow("magnifier") << 1 << true << QStringList { "magnifier" } << "";
    QTest::newRow("resolution") << 2 << true << QStringList { "resolution" } << "";
    QTest::newRow("zoom in") << 3 << true << QStringList() << "";
    QTest::newRow("zoom out") << 4 << true << QStringList() << "";
    QTest::newRow("rotate") << 5 << true << QStringList() << "";
    QTest::newRow("freeze") << 6 << true << QStringList() << "";
    // Id 6 unchecked resumes the preview that id 6 checked froze.
    QTest::newRow("resume") << 6 << false << QStringList() << "";
    QTest::newRow("colour adjustment") << 7 << true << QStringList { "colour adjustment" } << "";
    QTest::newRow("fit") << 8 << true << QStringList() << "";
    QTest::newRow("auto edging on") << 9 << true << QStringList() << "";
    QTest::newRow("auto edging off") << 9 << false << QStringList() << "";
    QTest::newRow("photo mode") << 11 << true << QStringList { "capture mode" } << "";
    QTest::newRow("recording") << 12 << true << QStringList { "recording" } << "";
    QTest::newRow("ocr") << 13 << true << QStringList() << "IOcrFrame";
    QTest::newRow("camera chooser") << 14 << true << QStringList { "camera chooser" } << "";
    // Ids past the last button and negative ids must change nothing.
    QTest::newRow("unknown") << 15 << true << QStringList() << "";
    QTest::newRow("negative") << -1 << true << QStringList() << "";
}

void PhotoRoadTest::cameraToolBarDispatch()
{
    QFETCH(int, id);
    QFETCH(bool, checked);
    QFETCH(QStringList, panels);
    QFETCH(QString, modal);
    // Reset first so the scale and rotation checks start from the board's default view.
    frame->board->resetView();
    const double scale = frame->board->scaleFactor();
    // No row lists the thickness pop-up, so each row checks that the camera command hides it.
    frame->thicknessFrame->showFrame(true);
    // Taken before the signal so the recording row can tell whether a second frame was built.
    IVideoRecordFrame* recording = frame->videoRecordFrame;

    // Created before the emit so its timer is already running when a dialog enters its own loop.
    ModalCloser closer;
    Q_EMIT frame->cameraToolBar->sgButtonClick(checked, id);
    QCOMPARE(visiblePanels(), panels);
    QCOMPARE(closer.shown, modal.isEmpty() ? QStringList() : QStringList { modal });

    // Zoom in multiplies the scale by 1.1 and zoom out by 0.9; every other id keeps it, so a scale
    // of 1.0 becomes 1.1 after id 3.
    const double zoom = id == 3 ? 1.1 : id == 4 ? 0.9 : 1.0;
    QCOMPARE(frame->board->scaleFactor(), scale * zoom);
    // Only rotate (id 5) turns the board, by 90 degrees from the reset view.
    QCOMPARE(frame->board->rotation(), id == 5 ? 90 : 0);
    // Freezing turns the preview off and resuming turns it back on.
    if (id == 6)
        QCOMPARE(facade.previewEnabled, !checked);
    // Auto edging sets both the window's flag and the facade's outline detection.
    if (id == 9) {
        QCOMPARE(frame->autoEdge, checked);
        QCOMPARE(facade.outlineDetection, checked);
    }
    if (id == 12) {
        // Built once, and the button stays off until the frame hands it back.
        QVERIFY(!recording || recording == frame->videoRecordFrame);
        const auto buttons = frame->cameraToolBar->findChildren<IIToolButton*>();
        for (IIToolButton* button : buttons)
            if (button->buttonId().toInt() == 12)
                QVERIFY(!button->isEnabled());
        // Hidden here so the next row starts with no panel showing.
        frame->videoRecordFrame->showFrame(false);
    }
    // Undoes the zoom, the rotation and every pop-up before the next row.
    frame->board->resetView();
    frame->slHideSecondWidget();
    frame->magnifierFrame->showFrame(false);
}

void PhotoRoadTest::snapByMode_data()
{
    // The effects column lists what the facade must be asked for; modes that only open a panel or
    // dialog ask for nothing and write no file.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("effects");
    QTest::addColumn<int>("files");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<QString>("modal");
    QTest::newRow("default") << 0 << QList<int> { 1 } << 1 << QStringList() << "";
    QTest::newRow("partial") << 2 << QList<int>() << 0 << QStringList { "partial capture" } << "";
    QTest::newRow("timing") << 3 << QList<int>() << 0 << QStringList() << "ITimerCaptureFrame";
    QTest::newRow("time-lapse") << 4 << QList<int>() << 0 << QStringList { "time-lapse" } << "";
    // Black and white asks for effect 3 and grey for effect 2, while the default asks for 1.
    QTest::newRow("black and white") << 6 << QList<int> { 3 } << 1 << QStringList() << "";
    QTest::newRow("grey") << 7 << QList<int> { 2 } << 1 << QStringList() << "";
}

void PhotoRoadTest::snapByMode()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, effects);
    QFETCH(int, files);
    QFETCH(QStringList, panels);
    QFETCH(QString, modal);
    chooseMode(mode);
    // Counted before Snap; the list must grow by exactly the number of files written.
    const int rows = frame->imgListWidget->findChild<QListWidget*>()->count();

    ModalCloser closer;
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // Compared straight after the emit: the picture is asked for during the emit, while the file
    // is written later and waited for below.
    QCOMPARE(facade.effects, effects);
    QCOMPARE(visiblePanels(), panels);
    QCOMPARE(closer.shown, modal.isEmpty() ? QStringList() : QStringList { modal });
    QTRY_COMPARE(photos().size(), files);
    QTRY_COMPARE(frame->imgListWidget->findChild<QListWidget*>()->count(), rows + files);
    // The partial capture frame can be null, so it is checked before hiding; the time-lapse frame
    // is hidden either way.
    if (frame->captureFrame)
        frame->captureFrame->showFrame(false);
    frame->timelapseFrame->showFrame(false);
}

void PhotoRoadTest::spaceTakesOnePhotoPerPress()
{
    const int rows = frame->imgListWidget->findChild<QListWidget*>()->count();
    // The first press takes one photo.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(frame, &press);
    // Holding the key repeats it; that takes no further photos.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks these presses as auto-repeats, which must take no photo.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(frame, &repeat);
    }
    // A different key takes no photo either.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(frame, &other);
    // One request with effect 1 in all, from the first Space alone.
    QCOMPARE(facade.effects, QList<int> { 1 });
    QTRY_COMPARE(frame->imgListWidget->findChild<QListWidget*>()->count(), rows + 1);
    QCOMPARE(photos().size(), 1);
}

void PhotoRoadTest::windowGrabIsListed()
{
    // Screen mode saves a grab of the window, not a camera picture, so the facade is never asked.
    chooseMode(CAPTURE_MODE_SCREEN);
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    const int rows = list->count();
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // Checked with no wait: in this mode the file must exist as soon as the emit returns.
    QCOMPARE(photos().size(), 1);
    // The saved file is the size of the main window's own grab.
    QCOMPARE(QImage(folder.path() + "/" + photos().first()).size(), frame->grab().size());
    QCOMPARE(list->count(), rows + 1);
    QVERIFY(facade.effects.isEmpty());

    // An unwritable folder lists nothing and says so.
    photoPath = folder.path() + "/missing/";
    // The missing folder is never created, so the save fails and the closer catches the message
    // box that reports it.
    ModalCloser closer;
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // Still one new row in all; the failed grab adds none.
    QCOMPARE(list->count(), rows + 1);
    QCOMPARE(closer.shown, QStringList { "IMsgBox" });
    QVERIFY(closer.text.contains("could not be saved"));
}

void PhotoRoadTest::desktopGoesToTheClipboard()
{
    chooseMode(CAPTURE_MODE_CLIPBOARD);
    // Cleared first so a picture left by an earlier copy cannot count.
    QGuiApplication::clipboard()->clear();
    ModalCloser closer;
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    QCOMPARE(closer.shown, QStringList { "IMsgBox" });
    // Success is claimed only for a picture that is on the clipboard.
    const QPixmap copied = QGuiApplication::clipboard()->pixmap();
    // The success text must appear exactly when the clipboard holds a picture, whichever way the
    // copy went.
    QCOMPARE(closer.text.contains("Succeed!"), !copied.isNull());
    if (!copied.isNull())
        QCOMPARE(copied.size(), QGuiApplication::primaryScreen()->grabWindow(0).size());
    // Nothing goes into the photo folder.
    QVERIFY(photos().isEmpty());
}

void PhotoRoadTest::outlineIsUsedOnlyWithFourCorners_data()
{
    QTest::addColumn<bool>("autoEdge");
    QTest::addColumn<QVector<QPointF>>("corners");
    QTest::addColumn<QSize>("size");
    // Corners from (100, 100) to (500, 400) span a 400 x 300 sheet.
    const QVector<QPointF> sheet { QPointF(100, 100), QPointF(500, 100), QPointF(100, 400), QPointF(500, 400) };
    QTest::newRow("edging off") << false << sheet << QSize(1920, 1080);
    // With edging on and four corners, the saved photo is cut to that 400 x 300 sheet.
    QTest::newRow("four corners") << true << sheet << QSize(400, 300);
    // With no corners yet, the whole 1920 x 1080 picture is saved.
    QTest::newRow("no corners yet") << true << QVector<QPointF>() << QSize(1920, 1080);
}

void PhotoRoadTest::outlineIsUsedOnlyWithFourCorners()
{
    QFETCH(bool, autoEdge);
    QFETCH(QVector<QPointF>, corners);
    QFETCH(QSize, size);
    // Edging is set through the tool bar signal, as a user would set it; the last line turns it
    // off again so later tests save whole pictures.
    Q_EMIT frame->cameraToolBar->sgButtonClick(autoEdge, int(CameraToolBarButton::AutoEdging));
    // Angle 0 in every row, so only the corners vary between rows.
    facade.outline.angle = 0;
    facade.outline.corners = corners;
    QImage saved;
    snapAndWait(saved);
    QCOMPARE(saved.size(), size);
    Q_EMIT frame->cameraToolBar->sgButtonClick(false, int(CameraToolBarButton::AutoEdging));
}

void PhotoRoadTest::unwritablePhotoFolderShowsANotice()
{
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    const int rows = list->count();
    // Unwritable because this folder is never made.
    photoPath = folder.path() + "/missing/";
    // This failure is shown through the time notice, not a modal box, so the test waits on
    // sgSaveFailed.
    QSignalSpy failed(frame->imageThread, &IImageTansformThread::sgSaveFailed);
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    QTRY_COMPARE(failed.count(), 1);
    // The notice names the folder that could not be written.
    QTRY_VERIFY(noticeText().contains(photoPath));
    // No row is added for the failed save.
    QCOMPARE(list->count(), rows);
}

void PhotoRoadTest::cameraPictureThatNeverCameShowsANotice()
{
    // Kept in a variable so the wireless settings last until the end of the test.
    const auto restore = wirelessOwnPhotos();
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    const int rows = list->count();
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // The request was accepted and is now pending.
    QVERIFY(facade.photoOnItsWay);
    // Resets the notice to empty text, so the text checked below can only come from this test's
    // failure.
    ITimeMsgBox::instance()->showMessage(QString(), 1, QPoint());

    // Cleared before the reply, as for an answer from the camera; a null image is its failed
    // photo.
    facade.photoOnItsWay = false;
    Q_EMIT facade.sgCaptureImage(QImage());
    QTRY_VERIFY(noticeText().contains("could not be taken"));
    // The failure adds no row.
    QCOMPARE(list->count(), rows);
}

void PhotoRoadTest::cameraPictureForNoPhotoAskedIsNotSaved_data()
{
    QTest::addColumn<bool>("askedAndFailed");
    QTest::newRow("nothing asked") << false;
    QTest::newRow("after the photo asked for was told failed") << true;
}

// The camera's own picture that answers no press would be saved as a photo the user never took,
// or in place of the next press's.
void PhotoRoadTest::cameraPictureForNoPhotoAskedIsNotSaved()
{
    QFETCH(bool, askedAndFailed);

    const auto restore = wirelessOwnPhotos();
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    const int rows = list->count();
    // In the second row a press is made and answered with failure first, so its request is no
    // longer open.
    if (askedAndFailed) {
        Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
        facade.photoOnItsWay = false;
        Q_EMIT facade.sgCaptureImage(QImage());
        QTRY_VERIFY(noticeText().contains("could not be taken"));
    }
    // Made after that failure, so it counts only the stray picture and the next press's picture.
    QSignalSpy queued(frame->imageThread, &IImageTansformThread::sgCaptureImage);

    // A picture that arrives with no request open must not be handed to the photo thread.
    Q_EMIT facade.sgCaptureImage(plainPicture());
    // Lets any queued handling run before the counts are read, so a posted call would still show
    // up.
    QCoreApplication::processEvents();
    QCOMPARE(queued.count(), 0);
    QCOMPARE(list->count(), rows);
    QVERIFY(photos().isEmpty());

    // The next press gets its own picture.
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // This press was taken on and is now pending.
    QVERIFY(facade.photoOnItsWay);
    facade.photoOnItsWay = false;
    QImage own = plainPicture();
    // Dark green, so the saved file can be told apart from the grey stray picture.
    own.fill(Qt::darkGreen);
    Q_EMIT facade.sgCaptureImage(own);
    QTRY_COMPARE(queued.count(), 1);
    QTRY_COMPARE(list->count(), rows + 1);
    QTRY_COMPARE(photos().size(), 1);
    const QImage saved(QDir(folder.path()).filePath(photos().first()));
    const QRgb middle = saved.pixel(saved.width() / 2, saved.height() / 2);
    // The middle pixel must be green, not grey (200, 200, 200), whose red of 200 would fail the
    // check, so the file holds this press's own picture.
    QVERIFY2(qGreen(middle) > 100 && qRed(middle) < 40, qPrintable(QColor(middle).name()));
}

void PhotoRoadTest::snapWithoutPictureTellsTheUser_data()
{
    QTest::addColumn<bool>("wireless");
    QTest::addColumn<bool>("photoOnItsWay");
    QTest::addColumn<QString>("notice");
    // The USB camera is asked for an effect picture and answers with a null image.
    QTest::newRow("USB camera gives no picture") << false << false << "The photo could not be taken.";
    QTest::newRow("wireless link down") << true << false << "The photo could not be taken.";
    // With a photo still pending, Snap asks the user to wait instead of reporting failure.
    QTest::newRow("wireless photo still on its way") << true << true << "Saving, please wait!";
}

void PhotoRoadTest::snapWithoutPictureTellsTheUser()
{
    QFETCH(bool, wireless);
    QFETCH(bool, photoOnItsWay);
    QFETCH(QString, notice);

    // Sizes above 1920 wide are the wireless camera's own photos, sent over its link.
    const QSize resolution = cameraResolution;
    // Restores only the mode and resolution; the link is never raised here, so takePicture refuses
    // in both wireless rows.
    const auto restore = qScopeGuard([resolution] {
        wifiCameraMode = false;
        cameraResolution = resolution;
    });
    wifiCameraMode = wireless;
    cameraResolution = QSize(3264, 2448);
    // A null picture, so image() gives nothing in the USB row.
    facade.picture = QImage();
    facade.requests.clear();
    // The link is down in both wireless rows, so their notices differ only through what
    // isPhotoPending reports.
    facade.photoOnItsWay = photoOnItsWay;
    ITimeMsgBox::instance()->showMessage(QString(), 1, QPoint());
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    const int rows = list->count();
    QSignalSpy queued(frame->imageThread, &IImageTansformThread::sgCaptureImage);

    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // Wireless rows call takePicture once and never image(); the USB row does the reverse.
    QCOMPARE(facade.requests.size(), wireless ? 1 : 0);
    QCOMPARE(facade.effects.size(), wireless ? 0 : 1);
    QCOMPARE(noticeText(), notice);
    // The notice must be on screen, not only set.
    QVERIFY(ITimeMsgBox::instance()->isVisible());
    // Nothing was handed to the photo thread: no file, no row.
    QCoreApplication::processEvents();
    // Nothing was queued to the photo thread.
    QCOMPARE(queued.count(), 0);
    QCOMPARE(list->count(), rows);
    QVERIFY(photos().isEmpty());
}

void PhotoRoadTest::droppedTimelapseFrameClearsThePendingFlag()
{
    // With a null picture the time-lapse frame asked for next is dropped.
    facade.picture = QImage();
    // Asks for one time-lapse frame.
    Q_EMIT frame->timelapseFrame->sgCaptureImage(OPERATE_CAPTURE);

    // The next photo still goes into the photo folder.
    facade.picture = plainPicture();
    QImage saved;
    // A Snap afterwards must still be written; a pending flag left set by the dropped frame would
    // stop it.
    snapAndWait(saved);
    QCOMPARE(saved.size(), QSize(1920, 1080));
}

void PhotoRoadTest::timelapseFrameOnItsWayStaysTheVideos()
{
    const auto restore = wirelessOwnPhotos();
    facade.requests.clear();
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    const int rows = list->count();

    // Over the wireless link a time-lapse frame uses the camera's own photo: one request is made
    // and is now pending.
    Q_EMIT frame->timelapseFrame->sgCaptureImage(OPERATE_CAPTURE);
    QCOMPARE(facade.requests.size(), 1);
    QVERIFY(facade.photoOnItsWay);

    // A Snap meanwhile is refused, and the user asked to wait.
    ITimeMsgBox::instance()->showMessage(QString(), 1, QPoint());
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    // The Snap's request reaches the facade and is refused because a photo is already pending.
    QCOMPARE(facade.requests.size(), 2);
    QCOMPARE(noticeText(), QString("Saving, please wait!"));

    // The picture is the time-lapse's frame, handed back unwritten, not a photo of the Snap.
    QSignalSpy queued(frame->imageThread, &IImageTansformThread::sgCaptureImage);
    // Cleared as the answer comes in; the picture that follows answers the time-lapse request, the
    // only one taken on.
    facade.photoOnItsWay = false;
    Q_EMIT facade.sgCaptureImage(plainPicture());
    QTRY_COMPARE(queued.count(), 1);
    QCOMPARE(queued.first().at(1).toString(), QString());
    QCoreApplication::processEvents();
    // No row and no file: the frame is not saved as a photo.
    QCOMPARE(list->count(), rows);
    QVERIFY(photos().isEmpty());
    // No time-lapse runs: its countdown is not started by a frame that comes late.
    QVERIFY(!frame->timelapseFrame->countdown()->findChild<QTimer*>()->isActive());
}

void PhotoRoadTest::leavingTimelapseReleasesItsButtons()
{
    chooseMode(CAPTURE_MODE_TIMELAPSE);
    // In time-lapse mode Snap opens the time-lapse frame instead of taking a photo.
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    QVERIFY(frame->timelapseFrame->isVisible());
    // Starts a time-lapse run.
    Q_EMIT frame->timelapseFrame->sgCaptureImage(OPERATE_START);
    QVERIFY(frame->timelapseFrame->isRunning());
    // Gives false for an id with no button, so a missing button fails the checks that expect it
    // enabled.
    const auto enabled = [this](int id) {
        const auto buttons = frame->cameraToolBar->findChildren<IIToolButton*>();
        for (IIToolButton* button : buttons)
            if (button->buttonId().toInt() == id)
                return button->isEnabled();
        return false;
    };
    // While the run lasts, the resolution (2) and rotate (5) buttons are disabled.
    QVERIFY(!enabled(2) && !enabled(5));

    // Leaving the mode stops the run, hides the frame and enables both buttons again.
    chooseMode(CAPTURE_MODE_DEFAULT);
    QVERIFY(!frame->timelapseFrame->isRunning());
    QVERIFY(!frame->timelapseFrame->isVisible());
    QVERIFY(enabled(2) && enabled(5));
}

void PhotoRoadTest::pathElementAppearsInTheSavedPhoto()
{
    const QRectF picture = frame->board->backgroundRect();
    QPainterPath stroke;
    // A 40 x 40 square around the picture's centre, in scene coordinates.
    stroke.addRect(QRectF(picture.center() - QPointF(20, 20), QSizeF(40, 40)));
    auto* element = new TestPathElement(stroke);
    element->setBrush(Qt::black);
    element->setPen(QPen(Qt::black, 2));
    // Added to the current slide so the saved photo must include what is drawn on the board.
    frame->board->currentSlide()->addElements({ element }, true);

    QImage saved;
    snapAndWait(saved);
    QCOMPARE(saved.size(), QSize(1920, 1080));
    // (960, 540) is the middle of the 1920 x 1080 photo, inside the square; (100, 100) lies
    // outside it and keeps the plain grey.
    QCOMPARE(QColor(saved.pixel(960, 540)), QColor(Qt::black));
    QCOMPARE(QColor(saved.pixel(100, 100)), QColor(200, 200, 200));
    // Removed and deleted so that later tests save the plain picture.
    frame->board->currentSlide()->removeElements({ element }, true);
    delete element;
}

void PhotoRoadTest::cleanupTestCase()
{
    // The window is destroyed here, while the facade owned by main is still the camera instance.
    app.destroyMainWindow();
    frame = nullptr;
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        // The inner scope ends before the return, so the application, camera and facade are
        // destroyed only after the teardown below.
        IApplication app(QStringLiteral("tst_photoroad"), argc, argv);
        FakeCamera camera;
        // -1 keeps frames coming for the whole run.
        camera.deliverFrames(-1);
        RecordingFacade facade(camera);
        // The window takes its camera from this instance, so it is set before initTestCase starts
        // the window.
        ICamera::setInstance(&facade);

        PhotoRoadTest test(app, facade);
        result = QTest::qExec(&test, argc, argv);

        // Releases the instances and unhooks the facade before the camera and facade go out of
        // scope.
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_photoroad.moc"
