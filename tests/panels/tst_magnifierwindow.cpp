// The magnifier on a desktop of two monitors whose primary one stands right of the other, so that
// a screen's own coordinates differ from the desktop's: wherever the pointer is, the picture is
// the desktop around it. Runs on the layout its CMake entry gives run-isolated (--screens).
#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "panels/IMagnifierFrame.h"
#include "panels/MagnifierPicture.h"

#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A colour of its own for every desktop pixel, so that any shift of the grab shows.
QRgb patternAt(const QPoint& desktop)
{
    return qRgb(desktop.x() & 0xff, desktop.y() & 0xff, ((desktop.x() >> 8) << 4) | (desktop.y() >> 8));
}

// Covers one screen with the pattern, in desktop coordinates. Left where it is put by the window
// manager, so nothing else takes the place the pointer is moved over.
class PatternWindow : public QWidget
{
public:
    explicit PatternWindow(const QRect& area)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        QImage image(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x)
                image.setPixel(x, y, patternAt(area.topLeft() + QPoint(x, y)));
        }
        picture = image;
        setGeometry(area);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }

private:
    QImage picture;
};

// Sampled pixels of `grab` that are not the pattern around `pointer`, and how many were compared;
// the magnifier's own window, wherever it was placed, is left out.
QPair<int, int> mismatches(const QImage& grab, const QPoint& pointer, const QRect& skipped)
{
    const QPoint origin = pointer - QPoint(125, 75);
    int wrong = 0;
    int compared = 0;
    for (int y = 0; y < 150; y += 3) {
        for (int x = 0; x < 250; x += 3) {
            const QPoint desktop = origin + QPoint(x, y);
            if (skipped.contains(desktop))
                continue;
            ++compared;
            if ((grab.pixel(x, y) & 0xffffff) != (patternAt(desktop) & 0xffffff))
                ++wrong;
        }
    }
    return { wrong, compared };
}

} // namespace

class MagnifierWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit MagnifierWindowTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void showsTheDesktopAroundThePointer_data();
    void showsTheDesktopAroundThePointer();
    void cleanupTestCase();

private:
    IApplication& app;
    std::vector<std::unique_ptr<PatternWindow>> patterns;
    std::unique_ptr<IMagnifierFrame> magnifier;
};

void MagnifierWindowTest::initTestCase()
{
    // The layout this test is about: the primary monitor right of the other one.
    QScreen* primary = QGuiApplication::primaryScreen();
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(primary->geometry(), QRect(1024, 0, 1024, 768));
    for (QScreen* screen : QGuiApplication::screens()) {
        patterns.emplace_back(new PatternWindow(screen->geometry()));
        patterns.back()->show();
        QVERIFY(QTest::qWaitForWindowExposed(patterns.back().get()));
    }
    uiScale = uiScaleX = uiScaleY = 1.0;
    magnifier.reset(new IMagnifierFrame(&app, nullptr));
    magnifier->showFrame(true);
}

void MagnifierWindowTest::showsTheDesktopAroundThePointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    // All in the lower half: the magnifier opens at the top.
    QTest::newRow("other monitor") << QPoint(300, 600);
    QTest::newRow("primary monitor") << QPoint(1700, 600);
    QTest::newRow("primary monitor, reaching over the edge") << QPoint(1060, 620);
    QTest::newRow("other monitor, reaching over the edge") << QPoint(990, 560);
}

void MagnifierWindowTest::showsTheDesktopAroundThePointer()
{
    QFETCH(QPoint, pointer);
    MagnifierPicture* picture = magnifier->findChild<MagnifierPicture*>();
    QVERIFY(picture);

    // A real move of the pointer: the program follows it through its mouse-move signal.
    QPoint followed;
    const QMetaObject::Connection watch
        = connect(&app, &IApplication::sgGMouseMoveEvent, this, [&followed](const QPoint& at) { followed = at; });
    QCursor::setPos(pointer);
    QTRY_COMPARE_WITH_TIMEOUT(followed, pointer, 10000);
    disconnect(watch);

    const QImage grab = picture->lastGrab().toImage();
    QCOMPARE(grab.size(), QSize(250, 150));
    const QPair<int, int> result = mismatches(grab, pointer, magnifier->frameGeometry());
    QVERIFY2(result.second > 2000, qPrintable(QStringLiteral("only %1 pixels compared").arg(result.second)));
    QVERIFY2(result.first == 0,
        qPrintable(QStringLiteral("%1 of %2 pixels are not the desktop's").arg(result.first).arg(result.second)));
}

void MagnifierWindowTest::cleanupTestCase()
{
    magnifier->showFrame(false);
}

int main(int argc, char** argv)
{
    IApplication app(QStringLiteral("tst_magnifierwindow"), argc, argv);
    MagnifierWindowTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_magnifierwindow.moc"
