/*
 * Simulates a camera device for tests, with the test scripting it from one side while a capture
 * thread drives it from the other, every method locking the same mutex. The test shapes the device
 * through its setters and then watches read counts, the set-call log and control values. The
 * capture side calls open, read, set, get and release. read waits briefly on a condition that
 * deliverFrames and unplug wake, so a thread can be fed frames one at a time. set sends each
 * request through applySet, which carries the negotiation and automatic-mode rules, and logs the
 * outcome.
 */
#include "FakeCamera.h"

#include <QMutexLocker>
#include <cstdlib>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

// Defaults are three offered sizes with 640x480 current, exposure menu items 1 and 3 with auto
// exposure at 3, and autofocus 1, so exposure and focus sets are refused until the automatic modes
// change.
FakeCamera::FakeCamera()
    : offeredSizes { QSize(640, 480), QSize(1280, 720), QSize(1920, 1080) }
    , currentSize(640, 480)
    , exposureItems { 1, 3 }
    , controls { { cv::CAP_PROP_BRIGHTNESS, 0 }, { cv::CAP_PROP_CONTRAST, 32 }, { cv::CAP_PROP_SATURATION, 64 },
        { cv::CAP_PROP_EXPOSURE, 157 }, { cv::CAP_PROP_AUTO_EXPOSURE, 3 }, { cv::CAP_PROP_FOCUS, 68 },
        { cv::CAP_PROP_AUTOFOCUS, 1 } }
{
}

void FakeCamera::setOpenable(bool value)
{
    QMutexLocker locker(&mutex);
    openable = value;
}

void FakeCamera::setOfferedSizes(const QList<QSize>& sizes, const QSize& current)
{
    QMutexLocker locker(&mutex);
    offeredSizes = sizes;
    currentSize = current;
}

void FakeCamera::setOffersMjpg(bool offers)
{
    QMutexLocker locker(&mutex);
    offersMjpg = offers;
}

// The last item becomes the current auto-exposure value; an empty list removes that control, after
// which exposure sets pass their check and every auto-exposure set fails.
void FakeCamera::setExposureItems(const QList<int>& items)
{
    QMutexLocker locker(&mutex);
    exposureItems = items;
    if (items.isEmpty())
        controls.remove(cv::CAP_PROP_AUTO_EXPOSURE);
    else
        controls[cv::CAP_PROP_AUTO_EXPOSURE] = items.last();
}

void FakeCamera::setControl(int property, double value)
{
    QMutexLocker locker(&mutex);
    controls[property] = value;
}

// 0 makes reads come back empty after a short wait, a positive count is used up one per successful
// read, and a negative count delivers without end; the wake releases a read already waiting.
void FakeCamera::deliverFrames(int count)
{
    QMutexLocker locker(&mutex);
    framesLeft = count;
    framesArrived.wakeAll();
}

// Nothing in this class clears the flag, so every later read is empty at once, even after a new
// open.
void FakeCamera::unplug()
{
    QMutexLocker locker(&mutex);
    unplugged = true;
    framesArrived.wakeAll();
}

bool FakeCamera::isOpen() const
{
    QMutexLocker locker(&mutex);
    return open_;
}

int FakeCamera::openedIndex() const
{
    QMutexLocker locker(&mutex);
    return index;
}

int FakeCamera::readCount() const
{
    QMutexLocker locker(&mutex);
    return reads;
}

int FakeCamera::emptyReadCount() const
{
    QMutexLocker locker(&mutex);
    return emptyReads;
}

// Answers -1 for an absent control, for example auto exposure after an empty menu was set.
double FakeCamera::control(int property) const
{
    QMutexLocker locker(&mutex);
    return controls.value(property, -1);
}

QSize FakeCamera::size() const
{
    QMutexLocker locker(&mutex);
    return currentSize;
}

QList<FakeCamera::SetCall> FakeCamera::setCalls() const
{
    QMutexLocker locker(&mutex);
    return calls;
}

void FakeCamera::clearSetCalls()
{
    QMutexLocker locker(&mutex);
    calls.clear();
}

// A half-given width or height is dropped, so a size request never pairs with a value sent before
// this open; success follows setOpenable.
bool FakeCamera::open(int deviceIndex)
{
    QMutexLocker locker(&mutex);
    index = deviceIndex;
    open_ = openable;
    widthSet = heightSet = 0;
    return open_;
}

// Each call counts as a read, and the picture is emptied first so a failed read never hands back
// an old frame.
bool FakeCamera::read(cv::Mat& picture)
{
    QMutexLocker locker(&mutex);
    ++reads;
    picture = cv::Mat();
    if (framesLeft == 0 && open_ && !unplugged) {
        // Like a camera between frames: wait a little, then give up as an empty read.
        framesArrived.wait(&mutex, 50);
    }
    // Reached after at most one 50 ms wait; a closed, unplugged or unfed camera counts an empty
    // read.
    if (!open_ || unplugged || framesLeft == 0) {
        ++emptyReads;
        return false;
    }
    if (framesLeft < 0) {
        // Paced, so that a live stream does not flood the test's event loop.
        framesArrived.wait(&mutex, 2);
    }
    // Only a finite supply is used up; a negative count stays as it is.
    if (framesLeft > 0)
        --framesLeft;
    picture = frame();
    return true;
}

// Every attempt is logged with its outcome; on a closed camera applySet is not reached and the
// result is false.
bool FakeCamera::set(int property, double value)
{
    QMutexLocker locker(&mutex);
    const bool result = open_ && applySet(property, value);
    calls.append({ property, value, result });
    return result;
}

// Runs with the mutex already held by set. The value is truncated to int before it is checked and
// stored, so 2.7 is stored as 2.
bool FakeCamera::applySet(int property, double value)
{
    const int number = int(value);
    switch (property) {
    case cv::CAP_PROP_FRAME_WIDTH:
    case cv::CAP_PROP_FRAME_HEIGHT: {
        (property == cv::CAP_PROP_FRAME_WIDTH ? widthSet : heightSet) = number;
        if (widthSet <= 0 || heightSet <= 0)
            return true;
        // Never refused: the nearest offered size is taken.
        const QSize wanted(widthSet, heightSet);
        // Cleared so the next request starts a fresh pair. Example: offered 640x480, 1280x720 and
        // 1920x1080 with 333x222 wanted give distances 307+258=565, 947+498=1445 and
        // 1587+858=2445, so 640x480 is taken.
        widthSet = heightSet = 0;
        // Starts from the first offered size, or keeps the current one when none are offered; only
        // a strictly smaller distance replaces it, so a tie keeps the earlier size.
        QSize nearest = offeredSizes.value(0, currentSize);
        for (const QSize& offered : qAsConst(offeredSizes)) {
            const int distance
                = std::abs(offered.width() - wanted.width()) + std::abs(offered.height() - wanted.height());
            const int best = std::abs(nearest.width() - wanted.width()) + std::abs(nearest.height() - wanted.height());
            if (distance < best)
                nearest = offered;
        }
        currentSize = nearest;
        return true;
    }
    case cv::CAP_PROP_FOURCC:
        // Only MJPG is taken, and only while offered; the fourcc is held outside the controls map
        // and answered by get.
        if (number != cv::VideoWriter::fourcc('M', 'J', 'P', 'G') || !offersMjpg)
            return false;
        fourcc = value;
        return true;
    case cv::CAP_PROP_AUTO_EXPOSURE:
        // Only values present in the exposure menu are taken.
        if (!exposureItems.contains(number))
            return false;
        break;
    case cv::CAP_PROP_EXPOSURE:
        // Exposure takes only with no auto-exposure control or with it at 1.
        if (controls.contains(cv::CAP_PROP_AUTO_EXPOSURE) && controls.value(cv::CAP_PROP_AUTO_EXPOSURE) != 1)
            return false;
        break;
    case cv::CAP_PROP_FOCUS:
        // Focus takes only while autofocus reads 0; a missing autofocus control also reads 0 here,
        // so focus is then accepted.
        if (controls.value(cv::CAP_PROP_AUTOFOCUS) != 0)
            return false;
        break;
    case cv::CAP_PROP_AUTOFOCUS:
        if (number != 0 && number != 1)
            return false;
        break;
    default:
        // Other properties succeed only if the control already exists; a set never creates one.
        if (!controls.contains(property))
            return false;
        break;
    }
    // Each accepted case, the menu and mode checks included, ends here storing the truncated
    // value.
    controls[property] = number;
    return true;
}

// A closed camera answers 0 for everything; width and height come from the negotiated size, never
// from a pending half of a pair.
double FakeCamera::get(int property)
{
    QMutexLocker locker(&mutex);
    if (!open_)
        return 0;
    switch (property) {
    case cv::CAP_PROP_FRAME_WIDTH:
        return currentSize.width();
    case cv::CAP_PROP_FRAME_HEIGHT:
        return currentSize.height();
    case cv::CAP_PROP_FOURCC:
        return fourcc;
    default:
        return controls.value(property, -1);
    }
}

// Only marks the camera closed; counters, frame supply and the unplugged flag stay.
void FakeCamera::release()
{
    QMutexLocker locker(&mutex);
    open_ = false;
}

// Built from the size current at the moment of the read, so a renegotiated size shows in the next
// frame; at 640x480 the white rectangle spans (160,120) to (480,360).
cv::Mat FakeCamera::frame() const
{
    // A white sheet on a dark desk, fresh memory on every read as from a real device.
    cv::Mat picture(currentSize.height(), currentSize.width(), CV_8UC3, cv::Scalar(30, 30, 30));
    const int w = currentSize.width();
    const int h = currentSize.height();
    cv::rectangle(
        picture, cv::Point(w / 4, h / 4), cv::Point(3 * w / 4, 3 * h / 4), cv::Scalar(255, 255, 255), cv::FILLED);
    return picture;
}
