#pragma once

#include <optional>

#include <QPoint>
#include <QStringList>

class QImage;
class QWidget;

// What the pop-ups, capture windows and OCR dialog may ask of the main window, which implements
// it. They sit below the main window's library and reach it only through this interface
// (`IApplication::mainWindow`), never through MainFrame itself.
class IMainWindow
{
public:
    virtual ~IMainWindow() = default;

    virtual QWidget* mainWidget() = 0;
    // The global top-left corner of a tool bar button; none before the tool bars are built.
    virtual std::optional<QPoint> cameraToolBarButtonPos(int id) const = 0;
    virtual std::optional<QPoint> boardToolBarButtonPos(int id) const = 0;
    virtual void setCameraToolBarButtonEnabled(int id, bool enabled) = 0;
    virtual void setCameraToolBarButtonChecked(int id, bool checked) = 0;
    // The paths of the pictures checked in the gallery, in list order.
    virtual QStringList checkedPictures() const = 0;
    // A camera photo through the photo road, with the image effect of the capture modes.
    virtual void takePhoto(int effect) = 0;
    // A shot of the timed capture's series numbered `series`: a photo as above, which that series
    // counts once the picture is there (ITimerCaptureFrame::countShot); a shot without a picture
    // is not counted, and one whose series has ended counts for none.
    virtual void takeTimedPhoto(int effect, int series) = 0;
    // A shot of that series was asked of the camera and its picture has not come yet.
    virtual bool timedShotOnItsWay(int series) const = 0;
    // Writes a picture into the photo folder and lists it in the gallery; false (and the user
    // told) when it could not be written.
    virtual bool saveGalleryImage(const QImage& picture) = 0;
};
