#pragma once

#include "camera/ICaptureClock.h"
#include "camera/ICaptureDevice.h"
#include "camera/base/DocumentOutline.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QSizeF>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>
#include <functional>
#include <memory>

// The USB camera's capture thread: reads frames on its own thread, emits them as pictures, and
// applies the camera settings the GUI thread asks for right after the frame being read. Only the
// capture thread uses the device, and never while holding the lock the GUI thread takes.
class IOpencvThread : public QThread
{
    Q_OBJECT
public:
    using CaptureFactory = std::function<std::unique_ptr<ICaptureDevice>()>;

    // Pause after a read that brought no frame.
    static constexpr int emptyReadPauseMs = 10;
    // A camera that delivers no frame for this long is taken as lost.
    static constexpr int lostDeviceMs = 3000;

    explicit IOpencvThread(QObject* parent = nullptr);
    IOpencvThread(CaptureFactory captureFactory, std::shared_ptr<ICaptureClock> clock, QObject* parent = nullptr);
    ~IOpencvThread() override;

    virtual void start(const int& index);
    virtual void stop();
    virtual DocumentOutline documentOutline() const;
    virtual QVariant property(int code) const;
    virtual QImage image(int effect);
    virtual void setProperty(int code, const QVariant& value);
    void stopAndWait();

Q_SIGNALS:
    void sgCameraFrame(QImage image);
    void sgError(int code);

protected:
    void run() override;
    virtual bool openCamera();
    virtual void closeCamera();
    // Carries out the oldest pending request; false when it ended the capture.
    virtual bool applyPendingSettings();

private:
    void queueRequest(int code);
    bool changeResolution();
    void runFocusSequence();
    // Hands a copy of `frame` to a waiting image() call; the lock is held.
    void answerPhotoRequest(const cv::Mat& frame);

    const CaptureFactory captureFactory;
    const std::shared_ptr<ICaptureClock> clock;

    mutable QMutex mutex;
    bool stopped = true;
    bool previewEnabled = true;
    bool outlineDetection = false;
    DocumentOutline lastOutline;
    int cameraIndex = -1;
    int rotation = 0;
    double brightness = 0;
    double saturation = 0;
    double contrast = 0;
    int focus = 0;
    int exposure = 0;
    QSizeF resolution { -1, -1 };
    // Requests waiting for the next frame, oldest first, each code at most once.
    QList<int> pendingCodes;
    // Set and reset only by the capture thread, which alone uses the device.
    std::unique_ptr<ICaptureDevice> capture;
    // image() asks for the next frame by ticket; the capture thread answers with a copy.
    QWaitCondition photoReady;
    quint64 photoRequested = 0;
    quint64 photoAnswered = 0;
    cv::Mat photo;
};
