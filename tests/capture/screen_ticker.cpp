// A window that shows the monotonic clock's tick (one each 40 ms) as a grid of white and black
// cells, 16 bits, the lowest bit top left: a screen that changes every 40 ms, in a process of its
// own, so that it goes on changing while the process under test is held. Its clock is the one the
// recorder stamps its pictures by. Arguments: x y width height. Says "shown" on its standard
// output once the window is on the screen.
#include "ScreenTicks.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Ticker : public QWidget
{
public:
    Ticker()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (screenticks::tickNow() != m_shown)
                repaint();
        });
        m_timer.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        m_shown = screenticks::tickNow();
        QPainter painter(this);
        const int cellWidth = width() / screenticks::side;
        const int cellHeight = height() / screenticks::side;
        painter.fillRect(rect(), Qt::black);
        for (int bit = 0; bit < screenticks::bits; ++bit) {
            if (m_shown & (qint64(1) << bit))
                painter.fillRect((bit % screenticks::side) * cellWidth, (bit / screenticks::side) * cellHeight,
                    cellWidth, cellHeight, Qt::white);
        }
        if (!m_said) {
            m_said = true;
            QTimer::singleShot(200, this, [] {
                std::puts("shown");
                std::fflush(stdout);
            });
        }
    }

private:
    QTimer m_timer;
    qint64 m_shown = -1;
    bool m_said = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 4)
        return 2;
    Ticker ticker;
    ticker.setGeometry(
        arguments.at(0).toInt(), arguments.at(1).toInt(), arguments.at(2).toInt(), arguments.at(3).toInt());
    ticker.show();
    return app.exec();
}
