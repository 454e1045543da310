#include "ClockedWait.h"
#include "FrameFixture.h"
#include "PathStrokes.h"
#include "X11Tools.h"

#include "board/ICommonElementFrame.h"

#include <QScreen>
#include <QtTest>

namespace {

const QColor ink(200, 20, 20);

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

int count(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test)
{
    int hits = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            hits += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return hits;
}

bool isPicture(const QColor& c)
{
    return c.green() > 100 && c.red() < 60 && c.blue() < 60;
}

bool isWhite(const QColor& c)
{
    return c.red() > 230 && c.green() > 230 && c.blue() > 230;
}

} // namespace

// The board and the common frame in a real window: what a person sees and drags.
class TestElementFrameWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectDragAndGrowAStroke();
};

void TestElementFrameWindow::selectDragAndGrowAStroke()
{
    FramedBoard<ICommonElementFrame> f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QPointF middle = f.board->mapToScene(f.board->viewport()->rect().center());
    auto* stroke = new IPencilPathElement;
    strokeThrough(stroke, { middle + QPointF(-120, -40), middle + QPointF(0, 30), middle + QPointF(120, -20) }, 8, ink);
    f.slide->addElement(stroke, false);
    f.board->selectItem(stroke, true);
    ICommonElementFrame* frame = f.frame;
    QVERIFY(frame->isVisible());

    // Frame and icons shown, with the picture between the frame's lines and around them.
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    QImage screen;
    const auto shown = [&]() {
        screen = grabScreen();
        return count(screen, frame->topLeftHandleRect().toRect().translated(origin), isWhite) > 10
            && count(screen, frame->rotateHandleRect().toRect().translated(origin), isWhite) > 10;
    };
    WAIT_VERIFY(shown(), 10000);
    const QRect framed = framedRect(frame).toRect().translated(f.board->mapToGlobal(QPoint(0, 0)));
    QVERIFY(count(screen, QRect(framed.left() + 4, framed.bottom() - 6, 12, 4), isPicture) == 48);
    QVERIFY(count(screen, QRect(origin + QPoint(1, 1), QSize(8, 8)), isPicture) == 64);
    const QRect strokeOnScreen = shownRect(f.board, stroke).toRect().translated(f.board->mapToGlobal(QPoint(0, 0)));
    QVERIFY(count(screen, strokeOnScreen, [](const QColor& c) { return c.red() > 150 && c.green() < 80; }) > 100);

    // A drag of the body moves the stroke the way it went.
    const QRectF before = shownRect(f.board, stroke);
    const QPoint body = frame->mapToGlobal(QRectF(frame->rect()).center().toPoint() + QPoint(0, 20));
    x11::drag(body, body + QPoint(60, 40));
    QTRY_VERIFY_WITH_TIMEOUT(nearRect(shownRect(f.board, stroke), before.translated(60, 40), 1.5), 10000);
    // Fitted again around the stroke (its pen reaches past the framed path).
    QTRY_VERIFY_WITH_TIMEOUT(nearRect(framedRect(frame), shownRect(f.board, stroke), 12), 10000);

    // A drag of the bottom-right handle grows it toward the pointer, its top-left kept.
    const QRectF moved = shownRect(f.board, stroke);
    const QPoint handle = frame->mapToGlobal(frame->bottomRightHandleRect().center().toPoint());
    x11::drag(handle, handle + QPoint(50, 30));
    const auto grown = [&]() {
        const QRectF now = shownRect(f.board, stroke);
        return now.width() > moved.width() + 25 && now.height() > moved.height() + 10
            && QLineF(now.topLeft(), moved.topLeft()).length() < 6;
    };
    QTRY_VERIFY_WITH_TIMEOUT(grown(), 10000);
}

QTEST_MAIN(TestElementFrameWindow)
#include "tst_elementframewindow.moc"
