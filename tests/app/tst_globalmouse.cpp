// The application's global mouse signals for real input: the X server's pointer, through a shown
// window, down to a child widget.
#include "ClockedWait.h"
#include "X11Tools.h"

#include "app/IApplication.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace {

// Counts the mouse moves that reach a top-level window at a given screen point: what the X server
// delivered, before Qt hands the event on to the widget under the pointer.
class WindowMoves : public QObject
{
public:
    void watch(const QPoint& point)
    {
        at = point;
        seen = 0;
    }

    QPoint at;
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType() && event->type() == QEvent::MouseMove
            && static_cast<QMouseEvent*>(event)->globalPos() == at)
            ++seen;
        return false;
    }
};

int countAt(const QSignalSpy& spy, const QPoint& at)
{
    int count = 0;
    for (const QList<QVariant>& call : spy)
        count += call.first().toPoint() == at ? 1 : 0;
    return count;
}

void pointerTo(const QPoint& at)
{
    x11::tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()) });
}

void button(const QString& action)
{
    x11::tool(QStringLiteral("xdotool"), { action, QStringLiteral("1") });
}

} // namespace

class GlobalMouseTest : public QObject
{
    Q_OBJECT
public:
    explicit GlobalMouseTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void oneSignalPerRealEvent();
    void eventsSentByTheProgramAreSignalledOnce();

private:
    IApplication& app;
};

void GlobalMouseTest::oneSignalPerRealEvent()
{
    QWidget window;
    auto* target = new QWidget;
    target->setMinimumSize(300, 200);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(target);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WAIT_VERIFY(x11::managed(QString::number(window.winId())), x11::waitMs);

    QSignalSpy presses(&app, &IApplication::sgGMousePressEvent);
    QSignalSpy releases(&app, &IApplication::sgGMouseReleaseEvent);
    QSignalSpy moves(&app, &IApplication::sgGMouseMoveEvent);
    WindowMoves windowMoves;
    app.installEventFilter(&windowMoves);

    // Over the child widget, not the window's own margin: Qt passes the event on to the widget.
    const QPoint first = target->mapToGlobal(QPoint(150, 100));
    windowMoves.watch(first);
    pointerTo(first);
    QTRY_VERIFY_WITH_TIMEOUT(countAt(moves, first) > 0, x11::waitMs);
    QCOMPARE(countAt(moves, first), windowMoves.seen);

    // Each event is handled whole before the next: once the next one is seen, the count is final.
    button(QStringLiteral("mousedown"));
    QTRY_VERIFY_WITH_TIMEOUT(presses.count() > 0, x11::waitMs);
    button(QStringLiteral("mouseup"));
    QTRY_VERIFY_WITH_TIMEOUT(releases.count() > 0, x11::waitMs);
    QCOMPARE(presses.count(), 1);
    QCOMPARE(presses.first().first().toPoint(), first);

    const QPoint second = first + QPoint(30, 20);
    windowMoves.watch(second);
    pointerTo(second);
    QTRY_VERIFY_WITH_TIMEOUT(countAt(moves, second) > 0, x11::waitMs);
    QCOMPARE(releases.count(), 1);
    QCOMPARE(releases.first().first().toPoint(), first);
    QCOMPARE(countAt(moves, second), windowMoves.seen);
    app.removeEventFilter(&windowMoves);
}

void GlobalMouseTest::eventsSentByTheProgramAreSignalledOnce()
{
    // An event the program sends straight to a widget reaches no window first.
    QWidget widget;
    QSignalSpy presses(&app, &IApplication::sgGMousePressEvent);
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(5, 5), QPointF(321, 123), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QCOMPARE(presses.count(), 1);
    QCOMPARE(presses.first().first().toPoint(), QPoint(321, 123));
}

int main(int argc, char** argv)
{
    IApplication app(QStringLiteral("tst_globalmouse"), argc, argv);
    GlobalMouseTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_globalmouse.moc"
