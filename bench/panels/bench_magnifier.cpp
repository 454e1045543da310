// What one magnifier frame costs per mouse move on the X screen it runs on (grab of the 250 x 150
// rectangle around the pointer, 2x scale, repaint), beside a bare grab of the same rectangle and a
// grab of the whole screen, in the same run. Run it on an X server, e.g.
//   tests/run-isolated --window [--screen 3840x2160] bench_magnifier [moves]
#include "BenchLoad.h"
#include "app/SettingsVariables.h"
#include "panels/IMagnifierFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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
    std::vector<double> ms;

    double mean() const
    {
        double sum = 0;
        for (double value : ms)
            sum += value;
        return sum / ms.size();
    }
    double percentile(double p) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p / 100.0 * sorted.size()))];
    }
    double worst() const { return *std::max_element(ms.begin(), ms.end()); }
};

double timed(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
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

// Counts the paint events of one widget (not of its children).
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void print(const char* name, const Figures& figures)
{
    std::printf("%-34s mean %7.3f ms   p99 %7.3f ms   worst %7.3f ms\n", name, figures.mean(), figures.percentile(99),
        figures.worst());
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

    PaintCounter panelPaints;
    magnifier.installEventFilter(&panelPaints);
    // The repaint is what the event loop does after a move: the changed picture painted and
    // put on the screen. Frame and bare grab alternate, so both see the same load.
    Figures frame;
    Figures bare;
    for (const QPoint& point : points) {
        frame.ms.push_back(timed([&magnifier, point] {
            magnifier.magnifyAt(point);
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }));
        bare.ms.push_back(timed([screen, point] { screen->grabWindow(0, point.x() - 125, point.y() - 75, 250, 150); }));
    }
    Figures whole;
    for (size_t i = 0; i < std::min<size_t>(points.size(), 100); ++i)
        whole.ms.push_back(timed([screen] { screen->grabWindow(0); }));

    std::printf(
        "screen %dx%d, %d moves, load %s\n", geometry.width(), geometry.height(), moves, loadAverages().constData());
    print("magnifier frame (grab+scale+paint)", frame);
    print("bare 250x150 grab (reference)", bare);
    print("whole-screen grab", whole);
    std::printf("ratio magnifier/bare grab: mean %.2f\n", frame.mean() / bare.mean());
    // The panel behind the picture should not be painted again for a move.
    std::printf("panel repaints during the moves: %d\n", panelPaints.paints);
    return 0;
}
