#include "ui/MainFrame.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardService.h"
#include "board/ICommonElementFrame.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"
#include "camera/CameraCodes.h"
#include "camera/ICamera.h"
#include "camera/ICameraInfo.h"
#include "capture/ICaptureFrame.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/IFFmpegApi.h"
#include "capture/IImageTansformThread.h"
#include "capture/IImgListWidget.h"
#include "capture/ITimelapseFrame.h"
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
#include "panels/ISettingFrame.h"
#include "panels/IThicknessFrame.h"
#include "panels/ITransparentFrame.h"
#include "ui/BoardAreaGeometry.h"
#include "ui/IBoardToolBar.h"
#include "ui/ICameraToolBar.h"
#include "ui/IMainTitleWidget.h"
#include "ui/IMsgBox.h"
#include "ui/ITimeMsgBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Keeps the program responsive while waiting: events in slices of at most 100 ms.
void processEventsFor(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

// Centred on the primary screen.
const QPoint screenCentre(-1000, -1000);

} // namespace

MainFrame::MainFrame(IApplication* app, QWidget* parent)
    : QWidget(parent)
    , firstCameraStart(true)
    , board(nullptr)
    , app(app)
    , autoEdge(false)
    , timelapsePending(false)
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
    cameraStartTimer->setSingleShot(true);
    cameraStartTimer->setInterval(cameraStartWaitMs);
    connect(cameraStartTimer, &QTimer::timeout, this, &MainFrame::onCameraStartTimeout);

    IConfigureService::instance()->load();
    ICamera::instance()->open();
    IFFmpegApi::instance()->init();
    createBoard();
    createWidgets();
    qDebug() << "Windows MainFrame used!";
}

void MainFrame::createBoard()
{
    board = new IBoard(0, this);
    board->setStyleSheet(QStringLiteral("background-color:rgb(105,105,105)"));
    // The board lies under the bars at full screen size; it is not in the layout.
    board->setFixedSize(QGuiApplication::primaryScreen()->geometry().size());
    board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);

    auto* elementFrame = new ICommonElementFrame(board);
    elementFrame->setFrameVisible(false);
    board->setElementFrame(elementFrame);

    connect(board, &IBoard::sgClickOnBoard, this, &MainFrame::slHideSecondWidget);
    connect(board, &IBoard::sgIsFullScreen, this, &MainFrame::onFullScreen, Qt::DirectConnection);
}

void MainFrame::createWidgets()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);

    boardToolBar = new IBoardToolBar(app, nullptr);
    cameraToolBar = new ICameraToolBar(app, nullptr);
    titleWidget = new IMainTitleWidget(app, nullptr);
    imgListWidget = new IImgListWidget(app, nullptr);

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
    ocrFrame = new IOcrFrame(app, this);
    ocrFrame->hide();

    connect(captureModeFrame, &ICaptureModeFrame::sgButtonClick, this, &MainFrame::onCaptureModeChanged,
        Qt::DirectConnection);
    connect(
        timelapseFrame, &ITimelapseFrame::sgCaptureImage, this, &MainFrame::onTimelapseCommand, Qt::DirectConnection);
}

void MainFrame::initialize()
{
    const BoardAreaGeometry geometry
        = boardAreaGeometry(QGuiApplication::primaryScreen()->availableGeometry().size(), uiScale);
    boardAreaSize = geometry.boardArea;

    board->appendSlide(new ISlide(nullptr), true);
    auto* picture = new IPixmapItem(geometry.pictureSize, nullptr);
    picture->setZValue(-9999999);
    board->setBackgroundItem(picture);

    board->setBoardAreaSize(boardAreaSize);
    board->setCameraResolution(QSizeF(IConfigureService::instance()->cameraResolution()));
    board->setMargins(
        geometry.pictureMargin, geometry.leftMargin, geometry.rightMargin, geometry.topMargin, geometry.bottomMargin);

    startCamera();
}

void MainFrame::startCamera()
{
    ICamera* camera = ICamera::instance();
    // The facade outlives this window: the window is the connections' context, so they end with
    // it. Connected before the start, so that no report is missed.
    connect(camera, &ICamera::sgError, this, &MainFrame::onCameraError, Qt::DirectConnection);

    if (!camera->start(currentCamera.id)) {
        Q_EMIT camera->sgError(CAMERA_ERROR_NO_DEVICE);
        return;
    }
    cameraStartTimer->start();

    IBoardService::instance()->selectMode(0);

    IConfigureService* settings = IConfigureService::instance();
    colorFrame->setCurrentColor(settings->pencilColor());
    thicknessFrame->setCurrentThickness(settings->pencilThickness());
    transparentFrame->setTransparency(settings->pencilTransparent());
    eraseFrame->setEraserSize(settings->eraseSize());

    connect(
        camera, &ICamera::sgCameraFrame, this, [this](const QImage& image) { board->setPictureImage(image); },
        Qt::DirectConnection);
    connect(
        camera, &ICamera::sgCaptureImage, this, [this](const QImage& image) { saveCapture(image.copy()); },
        Qt::DirectConnection);
    connect(camera, &ICamera::sgChangeResolutionFromOtherApp, this, &MainFrame::onResolutionChangedByOtherApp,
        Qt::DirectConnection);

    imageThread = new IImageTansformThread(app, this);
    connect(imageThread, &IImageTansformThread::sgCaptureImage, this, &MainFrame::slCaputerImage);
    imageThread->start(QThread::InheritPriority);
}

bool MainFrame::startAbandoned() const
{
    return abandoned;
}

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

void MainFrame::onCameraStartTimeout()
{
    if (!firstCameraStart)
        return;
    qDebug() << "camera did not report within" << cameraStartTimer->interval() << "ms";
    reportNoDevice();
}

void MainFrame::reportNoDevice()
{
    // One failure, one box: the start-up wait must not add its own while this one is open.
    cameraStartTimer->stop();
    showNoDeviceBox();
    // A camera that runs has shown the window by now (its report may arrive while the box is
    // open); one that never ran would leave an invisible program behind.
    if (firstCameraStart)
        abandonStart();
}

void MainFrame::showNoDeviceBox()
{
    IMsgBox box(tr("No lumidra device is found! The possible reasons could be: 1. Lumidra is not connected properly. "
                   "2. Driver program is not installed successfully. 3. The device is damaged."),
        IMsgBox::OkOnly, QCoreApplication::translate("QObject", "Lumidra"), nullptr);
    // Without a parent nothing keeps the box above other windows; it must not go unseen.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();
}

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

void MainFrame::slBoardToolBarClick(bool checked, QVariant id)
{
    Q_UNUSED(checked);
    Q_UNUSED(id);
    slHideSecondWidget();
}

void MainFrame::slCameratoolbarClick(bool checked, QVariant id)
{
    Q_UNUSED(checked);
    Q_UNUSED(id);
    slHideSecondWidget();
}

void MainFrame::slCaputerImage(QImage image, QString path)
{
    if (!path.isEmpty()) {
        imgListWidget->addImage(image, path);
        return;
    }
    timelapseFrame->countShot();
    IFFmpegApi::instance()->addSynthesisImage(image.copy());
}

void MainFrame::takePhoto(int effect)
{
    Q_UNUSED(effect);
}

void MainFrame::saveCapture(const QImage& picture)
{
    Q_UNUSED(picture);
}

void MainFrame::onCaptureModeChanged(CaptureMode mode)
{
    Q_UNUSED(mode);
}

void MainFrame::onTimelapseCommand(OperateType op)
{
    Q_UNUSED(op);
}
