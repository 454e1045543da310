#pragma once

#include "app/IMainWindow.h"
#include "capture/CaptureMode.h"
#include "capture/OperateType.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class IApplication;
class IBoard;
class IBoardToolBar;
class ICameraFrame;
class ICameraToolBar;
class ICaptureFrame;
class ICaptureModeFrame;
class IColorFrame;
class IEraseFrame;
class IFigureFrame;
class IFocusFrame;
class IImageTansformThread;
class IImgListWidget;
class IMagnifierFrame;
class IMainTitleWidget;
class IOcrFrame;
class IParameterFrame;
class IPixRateFrame;
class ISettingFrame;
class IThicknessFrame;
class ITimelapseFrame;
class ITimerCaptureFrame;
class ITransparentFrame;
class IVideoRecordFrame;
class QTimer;

// The program's one top-level window: the board covers it, the title bar, picture list and both
// toolbars lie over its edges. It builds every panel hidden, shows itself maximised once the
// camera first reports that it runs, and on closing saves the settings and stops every worker.
class MainFrame : public QWidget, public IMainWindow
{
    Q_OBJECT
public:
    // How long the hidden window waits for the camera's first report before giving up.
    static constexpr int cameraStartWaitMs = 10000;

    MainFrame(IApplication* app, QWidget* parent);

    // Lays out the board area, adds the first slide and the camera picture, starts the camera.
    virtual void initialize();
    void takePhoto(int effect) override;
    void takeTimedPhoto(int effect, int series) override;
    bool timedShotOnItsWay(int series) const override;

    // True once the start was given up: the camera failed, or never reported, before the window
    // was ever shown. The program then ends as it does without a camera.
    bool startAbandoned() const;
    // Whether the camera facade found a camera to start.
    bool cameraFound() const;

    QWidget* mainWidget() override;
    std::optional<QPoint> cameraToolBarButtonPos(int id) const override;
    std::optional<QPoint> boardToolBarButtonPos(int id) const override;
    void setCameraToolBarButtonEnabled(int id, bool enabled) override;
    void setCameraToolBarButtonChecked(int id, bool checked) override;
    QStringList checkedPictures() const override;
    bool saveGalleryImage(const QImage& picture) override;

    // How much larger than shown on the board a picture is: the picture is shown fitted, aspect
    // kept, into the board area less 20·s each way. Empty when nothing fits.
    static QSizeF photoScale(const QSize& picture, const QSizeF& boardArea, double s);

public Q_SLOTS:
    virtual void slHideSecondWidget();
    virtual void slBoardToolBarClick(bool checked, QVariant id);
    virtual void slCameratoolbarClick(bool checked, QVariant id);
    virtual void slCaputerImage(QImage image, QString path);
    // The photo-saving thread could not write a photo.
    void onPhotoSaveFailed(QString path);

public:
    void onCaptureModeChanged(CaptureMode mode);
    void onTimelapseCommand(OperateType op);
    // 0 the camera runs, 1 no device or stream lost, 2 a resolution change failed.
    void onCameraError(int code);
    void onResolutionChangedByOtherApp(QSize size);
    void onFullScreen(bool full);

    // Public: the services, the panels and the title bar reach them.
    bool firstCameraStart;
    IBoard* board;
    IApplication* app;
    bool autoEdge;
    Qt::WindowStates savedWindowState;
    IMainTitleWidget* titleWidget;
    IImgListWidget* imgListWidget;
    IBoardToolBar* boardToolBar;
    ICameraToolBar* cameraToolBar;
    IOcrFrame* ocrFrame;
    IFocusFrame* focusFrame;
    IEraseFrame* eraseFrame;
    IColorFrame* colorFrame;
    ICameraFrame* cameraFrame;
    IFigureFrame* figureFrame;
    ISettingFrame* settingFrame;
    ICaptureFrame* captureFrame;
    IPixRateFrame* pixRateFrame;
    ITimelapseFrame* timelapseFrame;
    IMagnifierFrame* magnifierFrame;
    IParameterFrame* parameterFrame;
    IThicknessFrame* thicknessFrame;
    ITransparentFrame* transparentFrame;
    IVideoRecordFrame* videoRecordFrame;
    ICaptureModeFrame* captureModeFrame;
    ITimerCaptureFrame* timerCaptureFrame;
    IImageTansformThread* imageThread;
    // Runs from a USB camera's start to its first report.
    QTimer* cameraStartTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Space takes a photo as the Snap button does.
    void keyPressEvent(QKeyEvent* event) override;

    virtual void createBoard();
    virtual void createWidgets();
    virtual void startCamera();

    // What a photo is for: the gallery (a Snap), a shot of the timed series, a time-lapse frame.
    enum class PhotoPurpose { Gallery, TimedSeries, Timelapse };
    // A photo asked for, and for a shot of the timed series, which series.
    struct PhotoRequest
    {
        PhotoPurpose purpose = PhotoPurpose::Gallery;
        int series = 0;
    };
    void takePhotoFor(int effect, PhotoRequest request);
    virtual void saveCapture(const QImage& picture, PhotoRequest request);
    // The photo asked for got no picture: nothing is stored, and a time-lapse or timed series
    // goes on without counting it.
    void missPicture(PhotoPurpose purpose, bool tellUser);

private:
    // The no-device box; a start that never got as far as showing the window then ends.
    void reportNoDevice();
    void onCameraStartTimeout();
    void abandonStart();
    // Ends the photo-saving thread, the recorder link and the camera.
    void stopWorkers();
    void showNoDeviceBox();
    // Snap, by the capture mode.
    void snap();
    void copyDesktopToClipboard();
    // The buttons a running time-lapse locks: resolution and rotate.
    void enableTimelapseLockedButtons(bool enabled);
    // Stops a time-lapse and finishes its video, telling the user whether it was saved.
    void finishTimelapse();
    void reportTimelapseVideoLost(const QString& path);

    bool abandoned;
    bool noDeviceBoxOpen = false;
    // What the wireless camera's own photo, asked for and not yet here, is for; none without one.
    std::optional<PhotoRequest> photoOnItsWay;
};
