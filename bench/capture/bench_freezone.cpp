// Times one move step of the selection overlay on a 3840 x 2160 overlay at UI scale 2: the mouse
// event and the repaint it causes, flushed to the window. 500 steps dragging the inside, 500
// dragging the bottom-right handle, each with and without the grab background that the overlay
// paints itself when no compositing manager runs; beside one full repaint of the overlay in the
// same run. Run it with QT_QPA_PLATFORM=offscreen, or on an X server for the real flush.
#include "app/SettingsVariables.h"
#include "capture/IFreeZoneWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class Overlay : public IFreeZoneWidget
{
public:
    Overlay(QWidget* parent, bool paintsBackground)
        : IFreeZoneWidget(parent)
        , paintsBackground(paintsBackground)
    {
    }

protected:
    bool needsBackground() const override { return paintsBackground; }

private:
    bool paintsBackground;
};

// A parent with a busy picture, as a camera view would be.
class Host : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(30, 90, 160));
        gradient.setColorAt(1, QColor(220, 200, 120));
        painter.fillRect(rect(), gradient);
        painter.setPen(QPen(Qt::black, 3));
        for (int x = 0; x < width(); x += 97)
            painter.drawLine(x, 0, width() - x, height());
    }
};

void send(QWidget* widget, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(
        type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QApplication::sendEvent(widget, &event);
}

// The event and its repaint, flushed.
double step(QWidget* widget, const QPoint& pos)
{
    QElapsedTimer timer;
    timer.start();
    send(widget, QEvent::MouseMove, pos);
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    return timer.nsecsElapsed() / 1e6;
}

struct Figures
{
    double mean;
    double p99;
    double worst;
};

// 500 steps of a few pixels back and forth, so that the selection stays on the screen.
Figures drag(QWidget* overlay, const QPoint& start)
{
    send(overlay, QEvent::MouseButtonPress, start);
    std::vector<double> times;
    QPoint pos = start;
    for (int i = 0; i < 500; ++i) {
        const int phase = (i / 50) % 2 == 0 ? 1 : -1;
        pos += QPoint(7 * phase, 4 * phase);
        times.push_back(step(overlay, pos));
    }
    send(overlay, QEvent::MouseButtonRelease, pos);
    double sum = 0;
    for (double t : times)
        sum += t;
    std::sort(times.begin(), times.end());
    return { sum / times.size(), times[times.size() * 99 / 100], times.back() };
}

double fullRepaint(QWidget* overlay)
{
    QElapsedTimer timer;
    timer.start();
    overlay->repaint();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uiScale = uiScaleX = uiScaleY = 2;
    Host host;
    host.resize(3840, 2160);

    std::printf("overlay 3840x2160, s = 2, 500 steps each (ms)\n");
    for (bool background : { false, true }) {
        Overlay overlay(&host, background);
        overlay.setHandlesVisible(true);
        overlay.show();
        if (!QTest::qWaitForWindowExposed(&overlay))
            return 1;
        QApplication::processEvents();
        // Warm up the backing store and the caches.
        fullRepaint(&overlay);
        double full = 0;
        for (int i = 0; i < 5; ++i)
            full = std::max(full, fullRepaint(&overlay));
        const QRect s = overlay.selectionRect();
        const Figures inside = drag(&overlay, s.center());
        overlay.setSelectionRect(s);
        const Figures corner = drag(&overlay, s.bottomRight());
        const char* name = background ? "grab background" : "translucent";
        std::printf("%-16s full repaint (worst of 5) %7.3f\n", name, full);
        for (const auto& [what, f] : { std::pair { "inside drag", inside }, std::pair { "corner drag", corner } })
            std::printf("%-16s %-12s mean %7.3f p99 %7.3f worst %7.3f  (mean/full %.3f)\n", name, what, f.mean, f.p99,
                f.worst, f.mean / full);
        overlay.hide();
    }
    return 0;
}
