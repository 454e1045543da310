// What a slider drag costs the GUI thread: the time of each USB colour setter call while the
// capture thread reads a simulated 30 fps camera, beside the same calls with the loop paused
// (the thread stopped), and how many frames pass before each value is on the device.
#include "camera/ICaptureClock.h"
#include "camera/ICaptureDevice.h"
#include "camera/IOpencvThread.h"
#include "camera/base/CameraCodes.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <opencv2/videoio.hpp>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto framePeriod = std::chrono::microseconds(33333);
constexpr int calls = 1000;

// Frames paced at 30 fps; every brightness value that reaches the device is noted with the
// number of frames delivered by then.
class PacedDevice : public ICaptureDevice
{
public:
    struct Arrival
    {
        int value;
        int frames;
    };

    bool open(int) override
    {
        next = Clock::now() + framePeriod;
        return true;
    }
    bool read(cv::Mat& frame) override
    {
        std::this_thread::sleep_until(next);
        next += framePeriod;
        frame = picture;
        ++delivered;
        return true;
    }
    bool set(int property, double value) override
    {
        if (property == cv::CAP_PROP_BRIGHTNESS) {
            std::lock_guard<std::mutex> lock(mutex);
            arrivals.push_back({ int(value), delivered.load() });
        }
        return true;
    }
    double get(int property) override { return property == cv::CAP_PROP_FRAME_WIDTH ? 320 : 0; }
    void release() override { }

    static std::atomic<int> delivered;
    static std::mutex mutex;
    static std::vector<Arrival> arrivals;

private:
    Clock::time_point next;
    const cv::Mat picture = cv::Mat(240, 320, CV_8UC3, cv::Scalar(200, 200, 200));
};

std::atomic<int> PacedDevice::delivered { 0 };
std::mutex PacedDevice::mutex;
std::vector<PacedDevice::Arrival> PacedDevice::arrivals;

struct Figures
{
    double mean;
    double p99;
    double worst;
};

Figures figures(std::vector<double> microseconds)
{
    std::sort(microseconds.begin(), microseconds.end());
    double sum = 0;
    for (double value : microseconds)
        sum += value;
    return { sum / microseconds.size(), microseconds[size_t(microseconds.size() * 0.99)], microseconds.back() };
}

// Calls the brightness setter `calls` times at random moments within the frames, as a drag does;
// returns each call's duration and the frames delivered when it was made.
std::vector<double> drag(IOpencvThread& thread, std::vector<int>* framesAtCall)
{
    std::mt19937 random(27);
    std::uniform_int_distribution<int> pause(0, 10000);
    std::vector<double> durations;
    for (int i = 1; i <= calls; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        if (framesAtCall)
            framesAtCall->push_back(PacedDevice::delivered.load());
        const Clock::time_point start = Clock::now();
        thread.setProperty(CAMERA_PROPERTY_BRIGHTNESS, i);
        durations.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return durations;
}

void print(const char* name, const Figures& f)
{
    std::printf("%-28s mean %8.1f us   p99 %8.1f us   worst %8.1f us\n", name, f.mean, f.p99, f.worst);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    IOpencvThread thread([] { return std::make_unique<PacedDevice>(); }, std::make_shared<ICaptureClock>());

    const std::vector<double> paused = drag(thread, nullptr);

    thread.start(0);
    while (PacedDevice::delivered.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<int> framesAtCall;
    const std::vector<double> running = drag(thread, &framesAtCall);
    // Two more frames, so that the last value has had its chance.
    const int settled = PacedDevice::delivered.load() + 2;
    while (PacedDevice::delivered.load() < settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    thread.stop();

    // For each call, the frames that passed until the device held that value or a newer one.
    std::vector<PacedDevice::Arrival> arrivals;
    {
        std::lock_guard<std::mutex> lock(PacedDevice::mutex);
        arrivals = PacedDevice::arrivals;
    }
    int worstLag = 0;
    int missing = 0;
    for (int i = 1; i <= calls; ++i) {
        const auto found = std::find_if(
            arrivals.begin(), arrivals.end(), [i](const PacedDevice::Arrival& a) { return a.value >= i; });
        if (found == arrivals.end()) {
            ++missing;
            continue;
        }
        worstLag = std::max(worstLag, found->frames - framesAtCall[size_t(i - 1)]);
    }

    const Figures pausedFigures = figures(paused);
    const Figures runningFigures = figures(running);
    std::printf("brightness setter, %d calls each, device at 30 fps\n", calls);
    print("loop paused (reference)", pausedFigures);
    print("loop reading at 30 fps", runningFigures);
    std::printf("p99 ratio running/paused: %.1f\n", runningFigures.p99 / std::max(pausedFigures.p99, 0.001));
    std::printf("values on the device: %zu writes; worst: %d frame(s) delivered between a call and its value "
                "on the device (1: the frame in progress, so the next frame has it); %d call(s) never reached it\n",
        arrivals.size(), worstLag, missing);
    return 0;
}
