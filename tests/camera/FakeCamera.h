#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSize>
#include <QWaitCondition>
#include <opencv2/core/mat.hpp>

// A scriptable UVC camera as OpenCV's V4L2 backend presents it: controls in device units, an
// auto-exposure menu offering only some items, exposure and focus values that only take while
// their automatic mode is off, and frame sizes negotiated to the nearest offered size once width
// and height have both been set. Thread-safe: the capture thread and the test both use it.
class FakeCamera
{
public:
    struct SetCall
    {
        int property;
        double value;
        bool result;
    };

    FakeCamera();

    // Script (any thread).
    void setOpenable(bool openable);
    void setOfferedSizes(const QList<QSize>& sizes, const QSize& current);
    void setOffersMjpg(bool offers);
    void setExposureItems(const QList<int>& items); // empty: the device has no auto-exposure menu
    void setControl(int property, double value);
    // Frames to deliver before reads come back empty again; -1 keeps delivering.
    void deliverFrames(int count);
    // Every read fails at once, as on an unplugged camera.
    void unplug();

    // Observation.
    bool isOpen() const;
    int openedIndex() const;
    int readCount() const;
    int emptyReadCount() const;
    double control(int property) const;
    QSize size() const;
    QList<SetCall> setCalls() const;
    void clearSetCalls();

    // The capture device's side.
    bool open(int index);
    bool read(cv::Mat& frame);
    bool set(int property, double value);
    double get(int property);
    void release();

private:
    bool applySet(int property, double value);
    cv::Mat frame() const;

    mutable QMutex mutex;
    QWaitCondition framesArrived;
    bool openable = true;
    bool open_ = false;
    bool unplugged = false;
    int index = -1;
    int reads = 0;
    int emptyReads = 0;
    int framesLeft = 0;
    QList<QSize> offeredSizes;
    QSize currentSize;
    int widthSet = 0;
    int heightSet = 0;
    bool offersMjpg = true;
    double fourcc = 0;
    QList<int> exposureItems;
    QMap<int, double> controls;
    QList<SetCall> calls;
};
