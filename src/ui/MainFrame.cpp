/*
 * Main window of a camera-and-whiteboard program. The constructor loads the configuration, opens
 * the camera, prepares the video encoder and builds the board and every panel hidden; initialize
 * then sizes the board area and starts the camera. The camera's reports arrive through
 * onCameraError: the first "running" report shows the window maximised, while a missing device or
 * a silent USB camera leads to the no-device box and, if the window was never shown, to abandoning
 * the start. A photo is either the camera's current image or, for a wireless camera above 1920
 * wide, a picture the camera sends later; saveCapture turns it into an ImageTask for the image
 * thread, whose results come back to slCaputerImage for the picture list or the time-lapse video.
 * closeEvent saves the settings and stops the workers.
 */
#include "ui/MainFrame.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardService.h"
#include "board/ICommonElementFrame.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"
#include "camera/ICamera.h"
#include "camera/ICameraInfo.h"
#include "camera/base/CameraCodes.h"
#include "capture/ICaptureFrame.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/IFFmpegApi.h"
#include "capture/IImageTansformThread.h"
#include "capture/IImgListWidget.h"
#include "capture/ITimelapseFrame.h"
#include "capture/ITimerCaptureFrame.h"
#include "capture/IVideoRecordFrame.h"
#include "capture/ImageTask.h"
#include "ocr/IOcrFrame.h"
#include "panels/ICameraFrame.h"
#include "panels/IColorFrame.h"
#include "panels/IEraseFrame.h"
#include "panels/IFigureFrame.h"
#include "panels/IFocusFrame.h"
#include "panels/IMagnifierFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "panels/ISettingFrame.h"
#include "panels/IThicknessFrame.h"
#include "panels/ITransparentFrame.h"
#include "ui/BoardAreaGeometry.h"
#include "ui/IBoardToolBar.h"
#include "ui/ICameraToolBar.h"
#include "ui/IMainTitleWidget.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Keeps the program responsive while waiting: events in slices of at most 100 ms.
void processEventsFor(int milliseconds)
{
    // Loops until the time has passed, running events in slices of at most 100 ms, so a 200 ms
    // wait takes about two passes; zero or a negative time runs no events at all.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

// Centred on the primary screen.
const QPoint screenCentre(-1000, -1000);

} // namespace

// Every panel pointer starts null, and the null checks in the accessors and in slHideSecondWidget
// rely on that until createWidgets has run. The start timer has this window as parent, so it is
// deleted with it.
MainFrame::MainFrame(IApplication* app, QWidget* parent)
    : QWidget(parent)
    , firstCameraStart(true)
    , board(nullptr)
    , app(app)
    , autoEdge(false)
    , savedWindowState(Qt::WindowNoState)
    , titleWidget(nullptr)
    , imgListWidget(nullptr)
    , boardToolBar(nullptr)
    , cameraToolBar(nullptr)
    , ocrFrame(nullptr)
    , focusFrame(nullptr)
    , eraseFrame(nullptr)
    , colorFrame(nullptr)
    , cameraFrame(nullptr)
    , figureFrame(nullptr)
    , settingFrame(nullptr)
    , captureFrame(nullptr)
    , pixRateFrame(nullptr)
    , timelapseFrame(nullptr)
    , magnifierFrame(nullptr)
    , parameterFrame(nullptr)
    , thicknessFrame(nullptr)
    , transparentFrame(nullptr)
    , videoRecordFrame(nullptr)
    , captureModeFrame(nullptr)
    , timerCaptureFrame(nullptr)
    , imageThread(nullptr)
    , cameraStartTimer(new QTimer(this))
    , abandoned(false)
{
    // Single-shot: each start() gives at most one timeout, handled by onCameraStartTimeout.
    cameraStartTimer->setSingleShot(true);
    cameraStartTimer->setInterval(cameraStartWaitMs);
    connect(cameraStartTimer, &QTimer::timeout, this, &MainFrame::onCameraStartTimeout);

    // The configuration is loaded before anything else, since initialize later reads the camera
    // resolution from it.
    IConfigureService::instance()->load();
    ICamera::instance()->open();
    IFFmpegApi::instance()->init();
    createBoard();
    createWidgets();
    qDebug() << "Windows MainFrame used!";
}

// The board is parented to this window but placed outside the layout, so the bars drawn over it do
// not shrink it.
void MainFrame::createBoard()
{
    board = new IBoard(0, this);
    board->setStyleSheet(QStringLiteral("background-color:rgb(105,105,105)"));
    // The board lies under the bars at full screen size; it is not in the layout.
    board->setFixedSize(QGuiApplication::primaryScreen()->geometry().size());
    board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);

    // The element frame is given to the board with its frame hidden.
    auto* elementFrame = new ICommonElementFrame(board);
    elementFrame->setFrameVisible(false);
    board->setElementFrame(elementFrame);

    // Any click on the board closes an open pop-up. The full-screen signal uses a direct
    // connection, so the bars are hidden or shown before the board's emit returns.
    connect(board, &IBoard::sgClickOnBoard, this, &MainFrame::slHideSecondWidget);
    connect(board, &IBoard::sgIsFullScreen, this, &MainFrame::onFullScreen, Qt::DirectConnection);
}

// Frameless window that still has the system menu and the minimise and maximise hints.
void MainFrame::createWidgets()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);

    // These four are created without a parent; adding them to the layout installed on this window
    // reparents them to it.
    boardToolBar = new IBoardToolBar(app, nullptr);
    cameraToolBar = new ICameraToolBar(app, nullptr);
    titleWidget = new IMainTitleWidget(app, nullptr);
    imgListWidget = new IImgListWidget(app, nullptr);

    // Title bar on top, then the picture list on the left and the board toolbar on the right with
    // a stretch between them, then the camera toolbar at the bottom, all with no spacing or
    // margins.
    auto* middle = new QHBoxLayout;
    middle->addWidget(imgListWidget);
    middle->addStretch();
    middle->addWidget(boardToolBar);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleWidget);
    column->addLayout(middle);
    column->addWidget(cameraToolBar);

    connect(boardToolBar, &IBoardToolBar::sgButtonClick, this, &MainFrame::slBoardToolBarClick);
    connect(cameraToolBar, &ICameraToolBar::sgButtonClick, this, &MainFrame::slCameratoolbarClick);

    // Each pop-up panel is a hidden child of this window and is shown only from a toolbar click or
    // a capture mode.
    pixRateFrame = new IPixRateFrame(app, this);
    pixRateFrame->hide();
    parameterFrame = new IParameterFrame(app, this);
    parameterFrame->hide();
    captureModeFrame = new ICaptureModeFrame(app, this);
    captureModeFrame->hide();
    timelapseFrame = new ITimelapseFrame(app, this);
    timelapseFrame->hide();
    timerCaptureFrame = new ITimerCaptureFrame(app, this);
    timerCaptureFrame->hide();
    figureFrame = new IFigureFrame(app, this);
    figureFrame->hide();
    colorFrame = new IColorFrame(app, this);
    colorFrame->hide();
    thicknessFrame = new IThicknessFrame(app, this);
    thicknessFrame->hide();
    transparentFrame = new ITransparentFrame(app, this);
    transparentFrame->hide();
    eraseFrame = new IEraseFrame(app, this);
    eraseFrame->hide();
    settingFrame = new ISettingFrame(app, this);
    settingFrame->hide();
    magnifierFrame = new IMagnifierFrame(app, this);
    magnifierFrame->hide();
    focusFrame = new IFocusFrame(app, this);
    focusFrame->hide();
    cameraFrame = new ICameraFrame(app, this);
    cameraFrame->hide();
    // The focus, resolution and parameter panels must exist before this call, which is why they
    // are created above it.
    cameraFrame->setCameraPanels(focusFrame, pixRateFrame, parameterFrame);
    ocrFrame = new IOcrFrame(app, this);
    ocrFrame->hide();

    // Both panel signals are delivered directly, so the capture-mode change and the time-lapse
    // commands run inside the panel's own call.
    connect(captureModeFrame, &ICaptureModeFrame::sgButtonClick, this, &MainFrame::onCaptureModeChanged,
        Qt::DirectConnection);
    connect(
        timelapseFrame, &ITimelapseFrame::sgCaptureImage, this, &MainFrame::onTimelapseCommand, Qt::DirectConnection);
    connect(IFFmpegApi::instance(), &IFFmpegApi::sgSynthesisFailed, this, &MainFrame::reportTimelapseVideoLost);
}

// Must run after the constructor. The geometry comes from the screen's available area, without the
// taskbar, scaled by uiScale; boardAreaSize is kept because photoScale needs it for every photo.
void MainFrame::initialize()
{
    const BoardAreaGeometry geometry
        = boardAreaGeometry(QGuiApplication::primaryScreen()->availableGeometry().size(), uiScale);
    boardAreaSize = geometry.boardArea;

    board->appendSlide(new ISlide(nullptr), true);
    auto* picture = new IPixmapItem(geometry.pictureSize, nullptr);
    // A Z value far below the default of zero keeps the camera picture beneath the drawn items.
    picture->setZValue(-9999999);
    board->setBackgroundItem(picture);

    board->setBoardAreaSize(boardAreaSize);
    board->setCameraResolution(QSizeF(IConfigureService::instance()->cameraResolution()));
    board->setMargins(
        geometry.pictureMargin, geometry.leftMargin, geometry.rightMargin, geometry.topMargin, geometry.bottomMargin);

    // Started last, so the camera's first reports find the board and all the panels ready.
    startCamera();
}

// Connects the camera's signals and starts it. The image thread is created only once the start has
// succeeded; after a failed start it stays null, and saveCapture then stores nothing.
void MainFrame::startCamera()
{
    ICamera* camera = ICamera::instance();
    // The facade outlives this window: the window is the connections' context, so they end with
    // it. Connected before the start, so that no report is missed.
    connect(camera, &ICamera::sgError, this, &MainFrame::onCameraError, Qt::DirectConnection);

    // A failed start goes through the same signal: onCameraError runs at once through the direct
    // connection, shows the no-device box and abandons the start before this returns.
    if (!camera->start(currentCamera.id)) {
        Q_EMIT camera->sgError(CAMERA_ERROR_NO_DEVICE);
        return;
    }
    // A USB camera that never delivers a frame never reports. The wireless camera's thread ends
    // its opening with a report either way, however long a busy machine makes it take.
    if (!wifiCameraMode)
        cameraStartTimer->start();

    // Mode 0 is the one the Move button selects.
    IBoardService::instance()->selectMode(0);

    // The pencil and eraser panels open with the values kept in the configuration.
    IConfigureService* settings = IConfigureService::instance();
    colorFrame->setCurrentColor(settings->pencilColor());
    thicknessFrame->setCurrentThickness(settings->pencilThickness());
    transparentFrame->setTransparency(settings->pencilTransparent());
    eraseFrame->setEraserSize(settings->eraseSize());

    // A direct connection: the board receives each frame in whichever thread the camera emits it
    // from.
    connect(
        camera, &ICamera::sgCameraFrame, this, [this](const QImage& image) { board->setPictureImage(image); },
        Qt::DirectConnection);
    connect(
        camera, &ICamera::sgCaptureImage, this,
        [this](const QImage& image) {
            // The camera's own photo answers the one request it accepted. Nothing else is a photo:
            // a picture for no press that is on its way would be saved as one the user never took.
            if (!photoOnItsWay) {
                qDebug().noquote() << QStringLiteral("camera picture for no photo asked for, not saved");
                return;
            }
            // The request is copied and cleared before saving, so a new photo can be asked for at
            // once. copy() gives the saver its own pixel data, not shared with the camera's image.
            const PhotoRequest request = *photoOnItsWay;
            photoOnItsWay.reset();
            saveCapture(image.copy(), request);
        },
        Qt::DirectConnection);
    // The wireless camera tells its values once its link binds, which may be long after the
    // panels first read them: they show them then. The kept focus and exposure went to the camera
    // when it opened; sent again, an automatic focus would run twice.
    connect(
        camera, &ICamera::sgParametersReported, this,
        [this]() {
            parameterFrame->refreshParameters();
            focusFrame->showCameraValues();
        },
        Qt::DirectConnection);
    // A resolution changed by another program is only reflected in the resolution panel; the true
    // argument is passed as given.
    connect(camera, &ICamera::sgChangeResolutionFromOtherApp, this, &MainFrame::onResolutionChangedByOtherApp,
        Qt::DirectConnection);

    // The image thread has this window as parent. Its signals use the default connection type, so
    // results reach the slots in this window's thread.
    imageThread = new IImageTansformThread(app, this);
    connect(imageThread, &IImageTansformThread::sgCaptureImage, this, &MainFrame::slCaputerImage);
    connect(imageThread, &IImageTansformThread::sgSaveFailed, this, &MainFrame::onPhotoSaveFailed);
    imageThread->start(QThread::InheritPriority);
}

bool MainFrame::startAbandoned() const
{
    return abandoned;
}

bool MainFrame::cameraFound() const
{
    // An id of -1 means no camera was chosen.
    return currentCamera.id != -1;
}

QWidget* MainFrame::mainWidget()
{
    return this;
}

// Before createWidgets has run there is no toolbar and no position, so the optional is empty.
std::optional<QPoint> MainFrame::cameraToolBarButtonPos(int id) const
{
    if (!cameraToolBar)
        return std::nullopt;
    return cameraToolBar->buttonPos(id);
}

std::optional<QPoint> MainFrame::boardToolBarButtonPos(int id) const
{
    if (!boardToolBar)
        return std::nullopt;
    return boardToolBar->buttonPos(id);
}

void MainFrame::setCameraToolBarButtonEnabled(int id, bool enabled)
{
    if (cameraToolBar)
        cameraToolBar->setButtonEnabled(id, enabled);
}

// Needs createWidgets to have run: imgListWidget is used without a check.
bool MainFrame::saveGalleryImage(const QImage& picture)
{
    return imgListWidget->saveImage(picture);
}

void MainFrame::setCameraToolBarButtonChecked(int id, bool checked)
{
    if (cameraToolBar)
        cameraToolBar->setButtonChecked(id, checked);
}

QStringList MainFrame::checkedPictures() const
{
    // Gives an empty list before the picture list exists.
    return imgListWidget ? imgListWidget->selectedFiles(true) : QStringList();
}

// Only the first "running" report matters. It stops the start-up wait, fills the panels with the
// camera's values and shows the window for the first time; any later "running" report is ignored.
// A no-device report is handled at any time, and a failed resolution change gives a one-second
// notice. Any other code is ignored.
void MainFrame::onCameraError(int code)
{
    switch (code) {
    case CAMERA_ERROR_RUNNING:
        if (!firstCameraStart)
            return;
        firstCameraStart = false;
        cameraStartTimer->stop();
        parameterFrame->refreshParameters();
        pixRateFrame->refreshResolutions();
        focusFrame->refreshParameters();
        showMaximized();
        imgListWidget->scrollToBottom();
        break;
    case CAMERA_ERROR_NO_DEVICE:
        reportNoDevice();
        break;
    case CAMERA_ERROR_RESOLUTION:
        ITimeMsgBox::instance()->showMessage(tr("Resolution settings failed, please re-select."), 1000, screenCentre);
        break;
    default:
        break;
    }
}

// When the camera has reported "running" in the meantime, nothing happens. Otherwise, for example
// with a USB camera that stays silent, 10000 ms after its start this acts the same as a no-device
// report.
void MainFrame::onCameraStartTimeout()
{
    if (!firstCameraStart)
        return;
    qDebug() << "camera did not report within" << cameraStartTimer->interval() << "ms";
    reportNoDevice();
}

// Stops the wait, then shows the modal box in a nested event loop, where more camera reports or
// the timeout may arrive. The flag makes those reports return early, and they return early once
// the start is abandoned as well.
void MainFrame::reportNoDevice()
{
    // One failure, one box: the start-up wait must not add its own while this one is open, nor
    // a late report of the camera while the wait's box is open or the program is giving up.
    cameraStartTimer->stop();
    if (noDeviceBoxOpen || abandoned)
        return;
    noDeviceBoxOpen = true;
    showNoDeviceBox();
    noDeviceBoxOpen = false;
    // A camera that runs has shown the window by now (its report may arrive while the box is
    // open); one that never ran would leave an invisible program behind.
    if (firstCameraStart)
        abandonStart();
}

void MainFrame::showNoDeviceBox()
{
    // The box has no parent window.
    IMsgBox box(tr("No lumidra device is found! The possible reasons could be: 1. Lumidra is not connected properly. "
                   "2. Driver program is not installed successfully. 3. The device is damaged."),
        IMsgBox::OkOnly, QCoreApplication::translate("QObject", "Lumidra"), nullptr);
    // Without a parent nothing keeps the box above other windows; it must not go unseen.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // With the box as context, this runs once, as soon as exec's event loop starts, and never
    // after the box is gone.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    // exec blocks until the user closes the box.
    box.exec();
}

// Runs its work at most once, however many failures arrive.
void MainFrame::abandonStart()
{
    if (abandoned)
        return;
    abandoned = true;
    qDebug() << "camera did not start, giving up.";
    // The camera's report is being delivered right now: end its thread once that is over.
    QMetaObject::invokeMethod(
        this, [this] { stopWorkers(); }, Qt::QueuedConnection);
    // Leave the event loop if one runs; before it runs, IApplication::run sees the flag.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// Order: image thread, then the encoder link, then the camera. Nulling the pointer makes the later
// delete in closeEvent act on null and makes saveCapture store nothing.
void MainFrame::stopWorkers()
{
    delete imageThread;
    imageThread = nullptr;
    IFFmpegApi::instance()->quit();
    ICamera::instance()->close();
}

void MainFrame::onResolutionChangedByOtherApp(QSize size)
{
    pixRateFrame->selectResolution(QSizeF(size), true);
}

// Hides the four bars in full screen and shows them again afterwards. The state before going full
// is kept, so a maximised window goes back to maximised rather than to normal.
void MainFrame::onFullScreen(bool full)
{
    titleWidget->setVisible(!full);
    imgListWidget->setVisible(!full);
    boardToolBar->setVisible(!full);
    cameraToolBar->setVisible(!full);
    if (full) {
        savedWindowState = windowState();
        showFullScreen();
    } else {
        setWindowState(savedWindowState);
    }
}

// Shutdown order: pop-ups closed, settings saved, OCR engine destroyed and image thread deleted,
// then, for a wireless camera, the last view frozen on the board. A visible time-lapse is stopped
// and its video finished, with the length it reports dropped. The encoder and camera are stopped
// last, and events run for 200 ms before the base class accepts the close.
void MainFrame::closeEvent(QCloseEvent* event)
{
    if (magnifierFrame)
        magnifierFrame->showFrame(false);
    slHideSecondWidget();
    IConfigureService::instance()->save();
    if (ocrFrame)
        ocrFrame->destroyOcrEngine();
    delete imageThread;
    imageThread = nullptr;

    if (wifiCameraMode) {
        // Freeze the last view on the board while the stream stops.
        ICamera::instance()->setPreviewEnabled(false);
        // Gives the stopped stream 200 ms to settle before the window is grabbed as the board's
        // still picture.
        processEventsFor(200);
        board->setPictureImage(grab().toImage());
    }
    if (timelapseFrame && timelapseFrame->isVisible()) {
        timelapseFrame->stopTimelapse();
        int seconds = 0;
        IFFmpegApi::instance()->finishSynthesis(&seconds);
    }
    IFFmpegApi::instance()->quit();
    ICamera::instance()->close();
    processEventsFor(200);
    QWidget::closeEvent(event);
}

// Closes the ten toolbar pop-ups. The magnifier, OCR, settings, time-lapse, timer-capture,
// partial-capture and video-recording panels are left as they are.
void MainFrame::slHideSecondWidget()
{
    // The pop-ups do not exist until createWidgets has run.
    if (!colorFrame)
        return;
    focusFrame->showFrame(false);
    eraseFrame->showFrame(false);
    colorFrame->showFrame(false);
    cameraFrame->showFrame(false);
    figureFrame->showFrame(false);
    pixRateFrame->showFrame(false);
    thicknessFrame->showFrame(false);
    parameterFrame->showFrame(false);
    transparentFrame->showFrame(false);
    captureModeFrame->showFrame(false);
}

// Any open pop-up is closed first, so at most one pop-up from these toolbars stays open. The
// pencil uses the current pencil values, not the panels' stored settings.
void MainFrame::slBoardToolBarClick(bool checked, QVariant id)
{
    Q_UNUSED(checked);
    slHideSecondWidget();
    IBoardService* service = IBoardService::instance();
    switch (id.toInt()) {
    case int(BoardToolBarButton::Move):
        service->selectMode(0);
        break;
    case int(BoardToolBarButton::Pencil):
        service->pencilMode(pencilColor, double(pencilThickness), double(pencilTransparent), 0);
        break;
    case int(BoardToolBarButton::Thickness):
        thicknessFrame->showFrame(true);
        break;
    case int(BoardToolBarButton::Color):
        colorFrame->showFrame(true);
        break;
    case int(BoardToolBarButton::Transparency):
        transparentFrame->showFrame(true);
        break;
    case int(BoardToolBarButton::Text):
        service->textMode(0);
        break;
    case int(BoardToolBarButton::Shape):
        figureFrame->showFrame(true);
        break;
    // Eraser mode is switched on and its size panel is opened in the same click.
    case int(BoardToolBarButton::Eraser):
        service->eraseMode(100, 0);
        eraseFrame->showFrame(true);
        break;
    case int(BoardToolBarButton::Clear):
        service->clearPathAndText();
        break;
    default:
        break;
    }
}

// Closes the pop-ups first, even for Snap, so the Space key closes them too. `checked` matters
// only for Freeze and AutoEdging.
void MainFrame::slCameratoolbarClick(bool checked, QVariant id)
{
    slHideSecondWidget();
    switch (id.toInt()) {
    case int(CameraToolBarButton::FocusExposure):
        focusFrame->showFrame(true);
        break;
    case int(CameraToolBarButton::Magnifier):
        magnifierFrame->showFrame(true);
        break;
    case int(CameraToolBarButton::Resolution):
        pixRateFrame->showFrame(true);
        break;
    case int(CameraToolBarButton::ZoomIn):
        // Zoom in and out are not exact opposites: one of each gives 1.1 × 0.9 = 0.99 of the start
        // size.
        board->zoomBy(1.1);
        break;
    case int(CameraToolBarButton::ZoomOut):
        board->zoomBy(0.9);
        break;
    case int(CameraToolBarButton::Rotate):
        board->rotateBy(90);
        break;
    case int(CameraToolBarButton::Freeze):
        // A checked Freeze button turns the preview off; unchecking it turns the preview back on.
        ICamera::instance()->setPreviewEnabled(!checked);
        break;
    case int(CameraToolBarButton::ColorAdjusting):
        parameterFrame->showFrame(true);
        break;
    case int(CameraToolBarButton::SelfAdapting):
        board->resetView();
        break;
    case int(CameraToolBarButton::AutoEdging):
        // Kept for saveCapture, which cuts out the document only while this is on.
        autoEdge = checked;
        ICamera::instance()->setOutlineDetection(checked);
        break;
    case int(CameraToolBarButton::Snap):
        snap();
        break;
    case int(CameraToolBarButton::PhotoMode):
        captureModeFrame->showFrame(true);
        break;
    case int(CameraToolBarButton::VideoRecording):
        // Created on first use only. Its button stays disabled while the frame is open; nothing
        // here enables it again.
        if (!videoRecordFrame)
            videoRecordFrame = new IVideoRecordFrame(app, this);
        cameraToolBar->setButtonEnabled(int(CameraToolBarButton::VideoRecording), false);
        videoRecordFrame->showFrame(true);
        break;
    case int(CameraToolBarButton::Ocr):
        ocrFrame->showFrame(true);
        break;
    case int(CameraToolBarButton::CameraChooser):
        cameraFrame->showFrame(true);
        break;
    default:
        break;
    }
}

// What Snap does depends on the capture mode: the three photo modes differ only in their effect,
// while the others open a panel, grab this window or copy the desktop.
void MainFrame::snap()
{
    switch (captureModeFrame->captureMode()) {
    case CAPTURE_MODE_DEFAULT:
        takePhoto(IMAGE_EFFECT_COLOR);
        break;
    case CAPTURE_MODE_SCREEN:
        // The picture list lists only what it wrote, and tells the user of a failure itself.
        imgListWidget->saveImage(grab().toImage());
        break;
    case CAPTURE_MODE_PARTIAL:
        // Created on first use only.
        if (!captureFrame)
            captureFrame = new ICaptureFrame(app, this);
        captureFrame->showFrame(true);
        break;
    case CAPTURE_MODE_TIMING:
        timerCaptureFrame->showFrame(true);
        break;
    case CAPTURE_MODE_TIMELAPSE:
        timelapseFrame->showFrame(true);
        break;
    case CAPTURE_MODE_CLIPBOARD:
        copyDesktopToClipboard();
        break;
    case CAPTURE_MODE_BLACK_WHITE:
        takePhoto(IMAGE_EFFECT_BLACK_WHITE);
        break;
    case CAPTURE_MODE_GRAY:
        takePhoto(IMAGE_EFFECT_GRAY);
        break;
    default:
        break;
    }
}

// Grabs the whole primary screen, then reads the clipboard back and reports success only if it
// really holds a picture.
void MainFrame::copyDesktopToClipboard()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window systems that refuse grabs (Wayland) hand back an empty picture.
    const QPixmap desktop = screen ? screen->grabWindow(0) : QPixmap();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A null screen, an empty grab or a missing clipboard all lead to the failure notice.
    if (!desktop.isNull() && clipboard) {
        clipboard->setPixmap(desktop);
        if (!clipboard->pixmap().isNull()) {
            IMsgBox::information(tr("Succeed!"), this);
            return;
        }
    }
    qDebug() << "desktop not copied to the clipboard";
    IMsgBox::information(tr("The desktop could not be captured."), this);
}

void MainFrame::keyPressEvent(QKeyEvent* event)
{
    // A held key repeats: one press, one photo.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        slCameratoolbarClick(true, int(CameraToolBarButton::Snap));
    // Every key, Space included, is still passed on to the base class.
    QWidget::keyPressEvent(event);
}

// The image thread reports each finished task here. A non-empty path is a saved photo for the
// picture list. An empty path is a time-lapse frame, since saveCapture gives those no folder, so
// it is counted and appended to the video as its own copy.
void MainFrame::slCaputerImage(QImage image, QString path)
{
    if (!path.isEmpty()) {
        imgListWidget->addImage(image, path);
        return;
    }
    timelapseFrame->countShot();
    IFFmpegApi::instance()->addSynthesisImage(image.copy());
}

void MainFrame::onPhotoSaveFailed(QString path)
{
    ITimeMsgBox::instance()->showMessage(tr("The photo could not be saved: %1").arg(path), 2000, screenCentre);
}

void MainFrame::takePhoto(int effect)
{
    // A gallery photo carries series 0.
    takePhotoFor(effect, { PhotoPurpose::Gallery, 0 });
}

void MainFrame::takeTimedPhoto(int effect, int series)
{
    takePhotoFor(effect, { PhotoPurpose::TimedSeries, series });
}

bool MainFrame::timedShotOnItsWay(int series) const
{
    // True only while a wireless camera's own picture for exactly this timed series is pending.
    return photoOnItsWay && photoOnItsWay->purpose == PhotoPurpose::TimedSeries && photoOnItsWay->series == series;
}

// For a wireless camera wider than 1920, for example 3840, the camera is asked for its own picture
// and the request waits in photoOnItsWay. At 1920 or below, the current image is saved at once.
void MainFrame::takePhotoFor(int effect, PhotoRequest request)
{
    const PhotoPurpose purpose = request.purpose;
    ICamera* camera = ICamera::instance();
    if (wifiCameraMode && cameraResolution.width() > 1920) {
        // The camera sends its own full-resolution picture later, through sgCaptureImage.
        if (camera->takePicture(effect)) {
            photoOnItsWay = request;
            return;
        }
        // Refused: an earlier photo is still on its way, and stays what it is for, or the
        // camera's link is down. Either way this shot is missed.
        const bool earlierOnItsWay = camera->isPhotoPending();
        // The user gets one message either way: "please wait" when an earlier photo is pending,
        // otherwise missPicture's own notice.
        if (earlierOnItsWay)
            ITimeMsgBox::instance()->showMessage(tr("Saving, please wait!"), 1000, screenCentre);
        missPicture(purpose, !earlierOnItsWay);
        return;
    }
    saveCapture(camera->image(effect), request);
}

// Example: a 3840×2160 picture with a 1600×900 board area at s = 1 gives a fit of 1580×880. The
// picture scales to 1564×880, so the result is about (2.455, 2.455), that is, picture size over
// shown size in each direction. It is empty when the board area is no more than 20·s in either
// direction.
QSizeF MainFrame::photoScale(const QSize& picture, const QSizeF& boardArea, double s)
{
    const QSize fit(static_cast<int>(boardArea.width() - 20 * s), static_cast<int>(boardArea.height() - 20 * s));
    const QSize shown = picture.scaled(fit, Qt::KeepAspectRatio);
    if (shown.isEmpty())
        return QSizeF();
    return QSizeF(1.0 / (double(shown.width()) / picture.width()), 1.0 / (double(shown.height()) / picture.height()));
}

void MainFrame::saveCapture(const QImage& picture, PhotoRequest request)
{
    const PhotoPurpose purpose = request.purpose;
    // A null picture with a running image thread counts as a missed shot. Without an image thread
    // the camera never started, and nothing is stored or reported.
    if (picture.isNull() && imageThread) {
        missPicture(purpose, true);
        return;
    }
    if (picture.isNull() || !imageThread)
        return;
    const bool timelapseFrameWanted = purpose == PhotoPurpose::Timelapse;
    const QSizeF scale = photoScale(picture.size(), boardAreaSize, uiScale);
    if (scale.isEmpty()) {
        qDebug() << "photo dropped: no board area";
        return;
    }

    ImageTask task;
    task.image = picture;
    task.scaleX = scale.width();
    task.scaleY = scale.height();
    task.rotation = board->rotation();
    if (ISlide* slide = board->currentSlide())
        task.items = slide->elements();
    // An empty folder marks a time-lapse frame; slCaputerImage routes it to the video by that.
    task.folder = timelapseFrameWanted ? QString() : photoPath;
    // -1 leaves the cut-out off unless a full four-corner outline is found below. Time-lapse
    // frames never get a cut-out.
    task.outlineAngle = -1;
    if (autoEdge && !timelapseFrameWanted) {
        const DocumentOutline outline = ICamera::instance()->documentOutline();
        // Before the first detection there are no corners: no cut-out then.
        if (outline.corners.size() == 4) {
            task.outlineAngle = outline.angle;
            task.outline = outline.corners;
        }
    }
    // The annotations are rendered at the photo's scale so they line up with the full-size
    // picture.
    task.boardImage = board->renderAnnotations(task.scaleX, task.scaleY);
    imageThread->addTask(task);
    // A series stopped since counts it no more: it stays an ordinary photo.
    if (purpose == PhotoPurpose::TimedSeries)
        timerCaptureFrame->countShot(request.series);
}

// With tellUser set, a two-second notice is shown. A suffix in the log tells which kind of shot
// was lost.
void MainFrame::missPicture(PhotoPurpose purpose, bool tellUser)
{
    if (tellUser)
        ITimeMsgBox::instance()->showMessage(tr("The photo could not be taken."), 2000, screenCentre);
    const char* shot = purpose == PhotoPurpose::Timelapse ? " (time-lapse shot)"
        : purpose == PhotoPurpose::TimedSeries            ? " (timed capture shot)"
                                                          : "";
    qDebug().noquote() << QStringLiteral("photo missed: no picture%1").arg(QLatin1String(shot));
    // Neither counts it: the countdown starts again, the timed series takes it at its next tick.
    if (purpose == PhotoPurpose::Timelapse)
        timelapseFrame->missShot();
}

// Leaving time-lapse mode while its panel is open finishes any running recording, saving the
// video, and closes the panel. Choosing time-lapse again, or any change while the panel is hidden,
// does nothing.
void MainFrame::onCaptureModeChanged(CaptureMode mode)
{
    if (mode == CAPTURE_MODE_TIMELAPSE || !timelapseFrame->isVisible())
        return;
    if (timelapseFrame->isRunning())
        finishTimelapse();
    timelapseFrame->showFrame(false);
}

// The recording is stopped before the video is finished. An empty path means the video was lost.
// The resolution and rotate buttons are enabled again in either case.
void MainFrame::finishTimelapse()
{
    timelapseFrame->stopTimelapse();
    int seconds = 0;
    const QString path = IFFmpegApi::instance()->finishSynthesis(&seconds);
    if (path.isEmpty()) {
        reportTimelapseVideoLost(path);
    } else {
        ITimeMsgBox::instance()->showMessage(tr("Video is saved."), 1000, screenCentre);
        qDebug().noquote() << "video times: " << seconds << path;
    }
    enableTimelapseLockedButtons(true);
}

void MainFrame::reportTimelapseVideoLost(const QString& path)
{
    qDebug().noquote() << "time-lapse video not saved" << path;
    ITimeMsgBox::instance()->showMessage(tr("The video could not be saved."), 2000, screenCentre);
}

void MainFrame::enableTimelapseLockedButtons(bool enabled)
{
    cameraToolBar->setButtonEnabled(int(CameraToolBarButton::Resolution), enabled);
    cameraToolBar->setButtonEnabled(int(CameraToolBarButton::Rotate), enabled);
}

// Commands from the time-lapse panel. Each capture tick asks for a photo marked as a time-lapse
// frame.
void MainFrame::onTimelapseCommand(OperateType op)
{
    switch (op) {
    case OPERATE_CAPTURE:
        takePhotoFor(IMAGE_EFFECT_COLOR, { PhotoPurpose::Timelapse, 0 });
        break;
    case OPERATE_START: {
        const double s = uiScale;
        // A wireless camera above 1920 wide is first switched to 1920×1080. A notice near the top
        // right of the screen says so: on a 1920-wide screen at s = 1 it sits at (1460, 25).
        if (wifiCameraMode && cameraResolution.width() > 1920) {
            pixRateFrame->selectResolution(QSizeF(1920, 1080), false);
            const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
            ITimeMsgBox::instance()->showMessage(tr("Current resolution: 1920*1080"), 1000,
                QPoint(static_cast<int>(screenWidth - 460 * s), static_cast<int>(25 * s)));
        }
        // Resolution and rotate are locked for the whole recording, because the video's size is
        // fixed here.
        enableTimelapseLockedButtons(false);
        timelapseFrame->startTimelapse();
        QSize size = cameraResolution;
        // A quarter-turned board swaps the video's sides: 1920×1080 becomes 1080×1920.
        if (board->rotation() == 90 || board->rotation() == 270)
            size.transpose();
        IFFmpegApi::instance()->startSynthesis(videoPath, size, 30);
        break;
    }
    case OPERATE_STOP:
        finishTimelapse();
        break;
    case OPERATE_PAUSE:
        timelapseFrame->pauseTimelapse();
        break;
    case OPERATE_RESUME:
        timelapseFrame->resumeTimelapse();
        break;
    default:
        break;
    }
}
