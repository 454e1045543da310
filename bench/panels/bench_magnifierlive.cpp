// Whether the board still paints every camera frame while the magnifier follows the pointer
// 125 times a second over the live 1080p picture. A thread stands in for the capture thread:
// it hands the board a 1920x1080 frame 30 times a second through a queued call, as the camera
// facade's frame signal does. The same run first shows the board alone (the reference), then
// with the magnifier moving. Run it on an X server, e.g.
//   tests/run-isolated --window [--screen 3840x2160] bench_magnifierlive [seconds]
#include "BenchLoad.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IPixmapItem.h"
#include "board/ISlide.h"
#include "panels/IMagnifierFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

// The live picture, noting which frame each of its paints showed.
class CountingPicture : public IPixmapItem
{
public:
    using IPixmapItem::IPixmapItem;

    void showFrame(const QImage& image, int number)
    {
        current = number;
        setImage(image);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        IPixmapItem::paint(painter, option, widget);
        if (current >= 0)
            painted.insert(current);
    }

    int current = -1;
    std::set<int> painted;
};

// 30 frames a second from another thread, each handed over by a queued call.
class FrameSource
{
public:
    FrameSource(QObject* receiver, CountingPicture* picture, const std::vector<QImage>& frames)
        : receiver(receiver)
        , picture(picture)
        , frames(frames)
    {
    }
    ~FrameSource() { stop(); }

    // Calls `done` on the receiver's thread once the last of `count` frames is shown.
    void start(int count, const std::function<void()>& done)
    {
        delivered = 0;
        worker = std::thread([this, count, done] {
            using Clock = std::chrono::steady_clock;
            auto next = Clock::now();
            for (int i = 0; i < count && !stopping; ++i) {
                next += std::chrono::microseconds(33333);
                std::this_thread::sleep_until(next);
                const int number = numbers++;
                const QImage frame = this->frames[size_t(number) % this->frames.size()];
                QMetaObject::invokeMethod(
                    receiver,
                    [this, frame, number, count, done] {
                        picture->showFrame(frame, number);
                        if (++delivered == count)
                            done();
                    },
                    Qt::QueuedConnection);
            }
        });
    }
    void stop()
    {
        stopping = true;
        join();
        stopping = false;
    }
    void join()
    {
        if (worker.joinable())
            worker.join();
    }

    std::atomic<int> delivered { 0 };
    std::atomic<int> numbers { 0 };

private:
    QObject* receiver;
    CountingPicture* picture;
    std::vector<QImage> frames;
    std::thread worker;
    std::atomic<bool> stopping { false };
};

struct Phase
{
    int delivered = 0;
    int painted = 0;
    int moves = 0;
    double seconds = 0;
    double moveMeanMs = 0;
    double moveWorstMs = 0;
    std::vector<int> missed; // counted from the phase's first frame
};

void print(const char* name, const Phase& phase)
{
    std::printf("%-26s frames received %4d  painted %4d  not painted %3d | moves %5d (%.1f/s)", name, phase.delivered,
        phase.painted, phase.delivered - phase.painted, phase.moves, phase.moves / phase.seconds);
    if (phase.moves > 0)
        std::printf("  move mean %.3f ms  worst %.3f ms", phase.moveMeanMs, phase.moveWorstMs);
    if (!phase.missed.empty()) {
        std::printf("\n    not painted:");
        for (int n : phase.missed)
            std::printf(" %d", n);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiScale = uiScaleX = uiScaleY = 1.0;
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    // The main window's board with the live 1080p picture filling it.
    const QSize frameSize(1920, 1080);
    QWidget window;
    window.setGeometry(screen);
    auto* board = new IBoard(0, &window);
    board->setFixedSize(screen.size());
    board->setSceneRect(-1073741824, -1073741824, 2147483647, 2147483647);
    ISlide slide(nullptr);
    board->appendSlide(&slide, true);
    auto* picture = new CountingPicture(screen.size());
    picture->setZValue(-9999999);
    board->setBackgroundItem(picture);
    // Frames that differ all over, so a magnified patch changes from frame to frame.
    std::vector<QImage> frames;
    for (int i = 0; i < 4; ++i) {
        QImage frame(frameSize, QImage::Format_RGB32);
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), QColor::fromHsv(i * 80, 120, 200));
        for (int x = i * 20; x < frameSize.width(); x += 90)
            painter.fillRect(QRect(x, 0, 30, frameSize.height()), QColor::fromHsv(i * 80 + 40, 200, 90));
        frames.push_back(frame);
    }
    board->setPictureImage(frames.front());
    window.show();
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    board->centerPicture();

    IMagnifierFrame magnifier(nullptr, &window);
    FrameSource source(&window, picture, frames);

    const auto run = [&](bool magnify, int seconds) {
        Phase phase;
        std::vector<double> moveMs;
        QTimer mover;
        mover.setTimerType(Qt::PreciseTimer);
        mover.setInterval(8); // 125 moves a second
        QElapsedTimer clock;
        QObject::connect(&mover, &QTimer::timeout, [&] {
            // The pointer circles over the live picture.
            const double t = clock.nsecsElapsed() / 1e9;
            const QPoint at = screen.center()
                + QPoint(int(std::lround(screen.width() / 4.0 * std::cos(t * 2))),
                    int(std::lround(screen.height() / 4.0 * std::sin(t * 3))));
            QElapsedTimer step;
            step.start();
            magnifier.magnifyAt(at);
            moveMs.push_back(step.nsecsElapsed() / 1e6);
        });
        magnifier.showFrame(magnify);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        picture->painted.clear();
        const int first = source.numbers;
        const int frameCount = seconds * 30;
        clock.start();
        if (magnify)
            mover.start();
        QEventLoop loop;
        // A frame shown is painted in a later pass of the loop: leave it a moment after the last.
        source.start(frameCount, [&loop] { QTimer::singleShot(200, &loop, &QEventLoop::quit); });
        QTimer::singleShot((seconds + 10) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        source.stop();
        mover.stop();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        phase.seconds = clock.nsecsElapsed() / 1e9;
        phase.delivered = source.delivered;
        phase.painted = int(std::count_if(picture->painted.begin(), picture->painted.end(),
            [first, frameCount](int n) { return n >= first && n < first + frameCount; }));
        phase.moves = int(moveMs.size());
        for (int n = first; n < first + frameCount; ++n) {
            if (!picture->painted.count(n))
                phase.missed.push_back(n - first);
        }
        if (!moveMs.empty()) {
            double sum = 0;
            for (double ms : moveMs)
                sum += ms;
            phase.moveMeanMs = sum / moveMs.size();
            phase.moveWorstMs = *std::max_element(moveMs.begin(), moveMs.end());
        }
        magnifier.showFrame(false);
        return phase;
    };

    std::printf("screen %dx%d, 1920x1080 frames at 30/s for %d s, load %s\n", screen.width(), screen.height(), seconds,
        loadAverages().constData());
    // Warm-up: the first frames of a fresh window wait for its first paints and the X server.
    run(true, 1);
    const Phase alone = run(false, seconds);
    const Phase magnified = run(true, seconds);
    print("board alone (reference)", alone);
    print("board + magnifier 125/s", magnified);
    std::printf("load %s\n", loadAverages().constData());
    delete board;
    return magnified.delivered == magnified.painted ? 0 : 1;
}
