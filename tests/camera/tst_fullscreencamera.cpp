/*
 * Shows IFullScreenCamera and checks its window flags, its reaction to double-clicks with each
 * button, and that setImage and composeRotated leave its content, text and arguments as they were.
 * The last test checks how it stacks over another program's window under an X11 window manager. It
 * starts xmessage, finds that window with the x11 helpers, drives the pointer with xdotool and
 * reads real screen pixels through grabWindow. Colours are compared with a tolerance. WAIT_VERIFY
 * and QTRY_VERIFY_WITH_TIMEOUT poll for up to x11::waitMs, because the window manager acts on its
 * own time.
 */
#include "ClockedWait.h"
#include "X11Tools.h"
#include "camera/IFullScreenCamera.h"

#include <QScreen>
#include <QtTest>

namespace {

// The picture colour and the other window's colour differ by 160 on green and 180 on blue, so
// `near` never confuses them.
const QColor pictureColour(20, 200, 40);
const QColor normalColour(30, 40, 220);

QPixmap filled(const QSize& size, const QColor& colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

QColor screenColour(const QPoint& point)
{
    // Window 0 stands for the whole screen, so this grabs one screen pixel at the given point.
    return QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool near(const QColor& a, const QColor& b)
{
    // Each channel may differ by up to 19, so small colour changes in the screen grab still count
    // as a match.
    return qAbs(a.red() - b.red()) < 20 && qAbs(a.green() - b.green()) < 20 && qAbs(a.blue() - b.blue()) < 20;
}

} // namespace

// The picture window on Xvfb with openbox: its flags, its double-click and how it stands among
// other windows.
class FullScreenCameraTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toolWindowWithoutFrameOnTop();
    void doubleClick_data();
    void doubleClick();
    void setImageLeavesTheContent();
    void composeRotatedKeepsNothing();
    void overANormalWindow();
};

void FullScreenCameraTest::toolWindowWithoutFrameOnTop()
{
    QWidget owner;
    IFullScreenCamera window(&owner);
    // The whole flag word is compared as well as the named hints, so any extra or missing flag is
    // noticed.
    QCOMPARE(int(window.windowFlags()), 0x4080b);
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.windowType(), Qt::Tool);
    // A window of its own even with a parent; not shown until asked.
    QVERIFY(window.isWindow());
    QVERIFY(!window.isVisible());
}

void FullScreenCameraTest::doubleClick_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("hides");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
}

void FullScreenCameraTest::doubleClick()
{
    QFETCH(int, button);
    QFETCH(bool, hides);

    IFullScreenCamera window;
    QSignalSpy shutDown(&window, &IFullScreenCamera::sgShutDown);
    window.setPixmap(filled(QSize(200, 150), pictureColour));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Only a left double-click hides the window and emits sgShutDown once; right and middle leave
    // it shown with no signal.
    QTest::mouseDClick(&window, Qt::MouseButton(button), Qt::NoModifier, QPoint(100, 75));
    QCOMPARE(window.isVisible(), !hides);
    QCOMPARE(shutDown.count(), hides ? 1 : 0);
}

void FullScreenCameraTest::setImageLeavesTheContent()
{
    IFullScreenCamera window;
    window.setPixmap(filled(QSize(120, 90), pictureColour));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A snapshot of what setPixmap put on screen, compared again after setImage.
    const QImage before = window.grab().toImage();

    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // setImage with a 640x480 red picture must change neither the shown pixels nor the size; the
    // size is in device-independent pixels, hence the division by the grab's pixel ratio.
    window.setImage(picture);
    // Lets any queued repaint run before the second grab.
    QCoreApplication::processEvents();
    QCOMPARE(window.grab().toImage(), before);
    QCOMPARE(window.size(), before.size() / before.devicePixelRatio());
}

void FullScreenCameraTest::composeRotatedKeepsNothing()
{
    IFullScreenCamera window;
    window.setText(QStringLiteral("camera"));
    QImage kept(40, 30, QImage::Format_ARGB32);
    kept.fill(Qt::red);
    window.setImage(kept);
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QImage original = picture;

    // Both calls, the second with a null image, must leave the passed image and the window's text
    // as they were.
    window.composeRotated(picture, 30.0);
    window.composeRotated(QImage(), 90.0);
    QCOMPARE(picture, original);
    QCOMPARE(window.text(), QStringLiteral("camera"));
}

void FullScreenCameraTest::overANormalWindow()
{
    // A normal window of another program: windows of this one are kept above it anyway as a group.
    const QString colour = normalColour.name();
    QProcess other;
    // Using the same colour for foreground and background around a blank message gives one flat
    // colour; the title lets the window be found by name.
    other.start(QStringLiteral("xmessage"),
        { QStringLiteral("-title"), QStringLiteral("lumidra-normal"), QStringLiteral("-geometry"),
            QStringLiteral("800x600+100+100"), QStringLiteral("-bg"), colour, QStringLiteral("-fg"), colour,
            QStringLiteral(" ") });
    QVERIFY(other.waitForStarted());
    const QString normalId
        = x11::waitForWindows({ QStringLiteral("--name"), QStringLiteral("^lumidra-normal$") }).value(0);
    QVERIFY(!normalId.isEmpty());
    // Waits until the window manager has taken the window on, so the later raise acts on a managed
    // window.
    WAIT_VERIFY(x11::managed(normalId), x11::waitMs);

    IFullScreenCamera window;
    QSignalSpy shutDown(&window, &IFullScreenCamera::sgShutDown);
    window.setPixmap(filled(QSize(300, 200), pictureColour));
    // Places the picture window at (300, 250), inside the other window, which spans (100, 100) to
    // (900, 700).
    window.setGeometry(300, 250, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString id = QString::number(window.winId());
    WAIT_VERIFY(x11::managed(id), x11::waitMs);

    // No frame: the window manager adds nothing around it.
    QVERIFY(x11::tool(QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") })
                .contains(QStringLiteral("= 0, 0, 0, 0")));
    const QRect onScreen = x11::windowGeometry(id);
    // The window manager must keep the requested 300x200.
    QCOMPARE(onScreen.size(), QSize(300, 200));

    // The other window taken to the front stays behind it.
    x11::tool(QStringLiteral("xdotool"),
        { QStringLiteral("windowactivate"), QStringLiteral("--sync"), normalId, QStringLiteral("windowraise"),
            normalId });
    const QPoint middle = onScreen.center();
    // A point 40 pixels up and left of the picture window, inside the other window, whose colour
    // there shows that window is drawn and raised.
    const QPoint beside = onScreen.topLeft() + QPoint(-40, -40);
    WAIT_VERIFY(near(screenColour(beside), normalColour), x11::waitMs);
    // Once the raise has shown, the centre must still show the picture; the colour found is
    // printed on failure.
    QVERIFY2(near(screenColour(middle), pictureColour), qPrintable(screenColour(middle).name()));

    // A double-click on it hides it, and the other window shows where it was.
    x11::tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(middle.x()),
            QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1") });
    // Two clicks of button 1, 80 ms apart, form the double-click; hiding is polled because the
    // events arrive through the X server.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), x11::waitMs);
    QCOMPARE(shutDown.count(), 1);
    // The other window's colour returns where the picture was.
    WAIT_VERIFY(near(screenColour(middle), normalColour), x11::waitMs);

    // The xmessage process is killed and reaped so it does not outlive the test.
    other.kill();
    other.waitForFinished();
}

// QTEST_MAIN creates a QApplication, which widgets and screen grabs need.
QTEST_MAIN(FullScreenCameraTest)
#include "tst_fullscreencamera.moc"
