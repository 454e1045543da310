// What one magnifier frame costs per mouse move on the X screen it runs on (grab of the 250 x 150
// rectangle around the pointer, 2x scale, repaint), beside a bare grab of the same rectangle and a
// grab of the whole screen, in the same run. Run it on an X server, e.g. Xvfb at 1920x1080 and
// 3840x2160: bench_magnifier [moves]
#include "app/SettingsVariables.h"
#include "panels/IMagnifierFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

struct Figures
{
    double mean;
    double worst;
};

Figures time(const std::vector<QPoint>& points, const std::function<void(const QPoint&)>& step)
{
    std::vector<double> ms;
    ms.reserve(points.size());
    for (const QPoint& point : points) {
        QElapsedTimer timer;
        timer.start();
        step(point);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    double sum = 0;
    for (double value : ms)
        sum += value;
    return { sum / ms.size(), *std::max_element(ms.begin(), ms.end()) };
}

// Pointer positions all over the screen, a tenth of them on its edges and corners, where the
// rectangle reaches past the screen.
std::vector<QPoint> pointerPath(const QRect& screen, int count)
{
    std::mt19937 random(104);
    std::uniform_int_distribution<int> x(screen.left(), screen.right());
    std::uniform_int_distribution<int> y(screen.top(), screen.bottom());
    std::vector<QPoint> points;
    for (int i = 0; i < count; ++i) {
        QPoint point(x(random), y(random));
        switch (i % 20) {
        case 0:
            point.setX(screen.left());
            break;
        case 1:
            point.setY(screen.bottom());
            break;
        default:
            break;
        }
        if (i % 50 == 2)
            point = screen.bottomRight();
        points.push_back(point);
    }
    return points;
}

void print(const char* name, const Figures& figures)
{
    std::printf("%-34s mean %7.3f ms   worst %7.3f ms\n", name, figures.mean, figures.worst);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiScale = uiScaleX = uiScaleY = 1.0;
    const int moves = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen->geometry();

    // Something to magnify: a window of stripes over the whole screen.
    QWidget backdrop;
    backdrop.setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #203040, "
                                          "stop:0.5 #e0e0d0, stop:1 #402010);"));
    backdrop.setGeometry(geometry);
    backdrop.show();
    IMagnifierFrame magnifier(nullptr, &backdrop);
    magnifier.showFrame(true);
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();

    const std::vector<QPoint> points = pointerPath(geometry, moves);
    // Warm-up: the first grabs set up the X connection's shared buffers.
    for (int i = 0; i < 20; ++i)
        magnifier.magnifyAt(points[size_t(i)]);

    // The repaint is what the event loop does after a move: the changed picture painted and
    // put on the screen.
    const Figures frame = time(points, [&magnifier](const QPoint& point) {
        magnifier.magnifyAt(point);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    });
    const Figures bare = time(
        points, [screen](const QPoint& point) { screen->grabWindow(0, point.x() - 125, point.y() - 75, 250, 150); });
    const std::vector<QPoint> fewer(points.begin(), points.begin() + std::min<size_t>(points.size(), 100));
    const Figures whole = time(fewer, [screen](const QPoint&) { screen->grabWindow(0); });

    std::printf("screen %dx%d, %d moves\n", geometry.width(), geometry.height(), moves);
    print("magnifier frame (grab+scale+paint)", frame);
    print("bare 250x150 grab (reference)", bare);
    print("whole-screen grab", whole);
    std::printf("ratio magnifier/bare grab: mean %.2f\n", frame.mean / bare.mean);
    return 0;
}
