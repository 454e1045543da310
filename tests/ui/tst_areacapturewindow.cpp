// Partial-area and timed capture in real windows: Xvfb with a window manager and no compositing
// manager, where a translucent window shows black unless it paints what lies under it.
#include "ClockedWait.h"
#include "FakeCameraFacade.h"
#include "ModalAnswers.h"
#include "ToolButtons.h"
#include "X11Tools.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "capture/ICaptureFrame.h"
#include "capture/ICaptureModeFrame.h"
#include "capture/IImgListWidget.h"
#include "capture/ITimerCaptureControlFrame.h"
#include "capture/ITimerCaptureFrame.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Decimal text of the widget's native window id, the form in which the x11 helpers below are given
// a window to query on the X server.
QString windowId(QWidget* widget)
{
    return QString::number(widget->winId());
}

// What the X server shows: its root window, read back from the server.
QImage screenshot()
{
    // Converted to RGB32 so that qGray reads the screenshot the same way as the grabbed main
    // window it is compared with.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Mean brightness over a grid of points of `area`, in `image` at `offset`.
double meanBrightness(const QImage& image, const QRect& area, const QPoint& offset = QPoint())
{
    // Samples a sparse grid instead of every pixel. For QRect(0, 100, 500, 900), bottom() is 999
    // and right() is 499, so y runs 105, 128 … 979 (39 rows) and x runs 5, 34 … 498 (18 columns),
    // giving n = 702.
    double sum = 0;
    int n = 0;
    for (int y = area.top() + 5; y < area.bottom(); y += 23)
        for (int x = area.left() + 5; x < area.right(); x += 29) {
            // `offset` is added to every sampled point, so the area can be given in other
            // coordinates than the image's.
            sum += qGray(image.pixel(QPoint(x, y) + offset));
            ++n;
        }
    // An area too small to hold one grid point yields 0, the same value as a black area.
    return n ? sum / n : 0;
}

void xdotool(const QStringList& arguments)
{
    // All pointer and key input in these tests goes through this program, not through QTest
    // events.
    x11::tool("xdotool", arguments);
}

} // namespace

// QtTest runs the slots in declaration order, and later steps rely on earlier ones. The picture is
// frozen once in initTestCase. The photos folder is new and empty, so the overlay test can expect
// exactly one stored file.
class AreaCaptureWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit AreaCaptureWindowTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void overlayShowsTheWindowAndTakesASelection();
    void escapeClosesTheOverlayAsItOpens_data();
    void escapeClosesTheOverlayAsItOpens();
    void timedCaptureBarStandsAbovePhotoMode();
    void cleanupTestCase();

private:
    void chooseMode(int mode);

    IApplication& app;
    MainFrame* frame = nullptr;
    // Removed with the test object, together with every photo stored into it.
    QTemporaryDir folder;
};

// Points the photo settings at the temporary folder, then starts the main window. It waits until
// both the X server and Qt report it full screen at 1920x1080.
void AreaCaptureWindowTest::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(QDir().mkpath(folder.path() + "/photos"));
    photoPath = folder.path() + "/photos/";
    photoFormat = "png";
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // The server's geometry is checked first and then Qt's own, since the two can disagree for a
    // while after mapping.
    WAIT_COMPARE(x11::windowGeometry(windowId(frame)), QRect(0, 0, 1920, 1080), x11::waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->geometry(), QRect(0, 0, 1920, 1080), x11::waitMs);
    // A still picture: what the overlay shows and what Select stores stay the same.
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Freeze));
}

// Clicks every radio button whose "flag" property equals `mode`. If no button carries that flag,
// the frame's mode stays as it was and the comparison fails.
void AreaCaptureWindowTest::chooseMode(int mode)
{
    const auto buttons = frame->captureModeFrame->findChildren<QRadioButton*>();
    for (QRadioButton* button : buttons)
        if (button->property("flag").toInt() == mode)
            button->click();
    QCOMPARE(int(frame->captureModeFrame->captureMode()), mode);
}

void AreaCaptureWindowTest::overlayShowsTheWindowAndTakesASelection()
{
    // Taken before the overlay opens: the reference for what the overlay must show over and around
    // the selection.
    const QImage window = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    chooseMode(CAPTURE_MODE_PARTIAL);
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    ICaptureFrame* capture = frame->captureFrame;
    QVERIFY(capture);
    QVERIFY(QTest::qWaitForWindowExposed(capture));
    WAIT_COMPARE(x11::windowGeometry(windowId(capture)), QRect(0, 0, 1920, 1080), x11::waitMs);
    const QRect s = capture->selectionRect();
    // The default selection is 800x600 centred on 1920x1080: (1920 − 800) / 2 = 560 and (1080 −
    // 600) / 2 = 240.
    QCOMPARE(s, QRect(560, 240, 800, 600));

    // The window's own picture inside the selection, the same darkened outside: not black.
    const QRect outside(0, 100, 500, 900);
    // Gives QRect(600, 280, 560, 440), well inside the selection's edges.
    const QRect inside = s.adjusted(40, 40, -200, -120);
    const double windowInside = meanBrightness(window, inside);
    const double windowOutside = meanBrightness(window, outside);
    // If the main window itself were near black, a black overlay could not be told from a correct
    // one.
    QVERIFY2(windowOutside > 40, "the main window itself is too dark to tell");
    QImage screen;
    // Takes a fresh screenshot on each poll and keeps the last one in `screen` for the outside
    // check. It passes once the inside mean is within 4 of the window's.
    const auto shown = [&] {
        screen = screenshot();
        return !screen.isNull() && qAbs(meanBrightness(screen, inside) - windowInside) < 4;
    };
    WAIT_VERIFY(shown(), x11::waitMs);
    const double screenOutside = meanBrightness(screen, outside);
    // Outside the selection the picture must be darkened to 155/255 of the window's brightness,
    // within 6. For example, a window mean of 200 expects about 121.6.
    QVERIFY2(qAbs(screenOutside - windowOutside * 155 / 255) < 6,
        qPrintable(QString("outside %1, window %2").arg(screenOutside).arg(windowOutside)));

    // Drag the bottom-right handle with the real pointer.
    const QPoint handle = capture->mapToGlobal(s.bottomRight());
    xdotool({ "mousemove", "--sync", QString::number(handle.x()), QString::number(handle.y()), "mousedown", "1" });
    QTRY_COMPARE_WITH_TIMEOUT(capture->hitCode(), 5, x11::waitMs);
    const QPoint to = handle + QPoint(100, 80);
    xdotool({ "mousemove", "--sync", QString::number(to.x()), QString::number(to.y()) });
    // The corner must follow the pointer by exactly the 100, 80 moved.
    QTRY_COMPARE_WITH_TIMEOUT(capture->selectionRect().bottomRight(), s.bottomRight() + QPoint(100, 80), x11::waitMs);
    xdotool({ "mouseup", "1" });
    QTRY_COMPARE_WITH_TIMEOUT(capture->hitCode(), 9, x11::waitMs);
    const QRect grown = capture->selectionRect();
    // 800 + 100 = 900 and 600 + 80 = 680.
    QCOMPARE(grown.size(), QSize(900, 680));

    // Select with a click on its button.
    auto* list = frame->imgListWidget->findChild<QListWidget*>();
    const int rows = list->count();
    // Button id 1 on the overlay is the one clicked to select.
    IIToolButton* select = buttonWithId(capture, 1);
    QTRY_VERIFY_WITH_TIMEOUT(select->isVisible(), x11::waitMs);
    x11::click(select->mapToGlobal(select->rect().center()));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), rows + 1, x11::waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!capture->isVisible(), x11::waitMs);
    const QStringList photos = QDir(photoPath).entryList(QDir::Files);
    // The folder was empty before, so Select stored exactly this one photo.
    QCOMPARE(photos.size(), 1);
    // The stored picture has the grown selection's size, 900x680, and the selection is also kept
    // in freeCaptureRect.
    QCOMPARE(QImage(photoPath + photos.first()).size(), grown.size());
    QCOMPARE(freeCaptureRect, grown);
}

void AreaCaptureWindowTest::escapeClosesTheOverlayAsItOpens_data()
{
    // Each row's text is passed unchanged to "xdotool key" as its key name.
    QTest::addColumn<QString>("keys");
    QTest::newRow("Escape") << "Escape";
    // The window manager's close.
    QTest::newRow("Alt+F4") << "alt+F4";
}

// The overlay takes the keyboard when shown: no click on it is needed before Escape works. Escape
// and the window manager's close go as Back does: the selection dragged meanwhile is not kept.
void AreaCaptureWindowTest::escapeClosesTheOverlayAsItOpens()
{
    QFETCH(QString, keys);
    chooseMode(CAPTURE_MODE_PARTIAL);
    // The main window is made active first, so that the keyboard is on the application before the
    // overlay opens.
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame, x11::waitMs));
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    ICaptureFrame* capture = frame->captureFrame;
    QVERIFY(capture);
    QVERIFY(QTest::qWaitForWindowExposed(capture, x11::waitMs));
    QTRY_VERIFY_WITH_TIMEOUT(capture->isActiveWindow(), x11::waitMs);
    const QRect remembered = capture->selectionRect();
    // The selection is changed after it is remembered, so the check at the end shows that closing
    // dropped the change.
    capture->setSelectionRect(remembered.adjusted(20, 20, -20, -20));
    // A real key press, delivered by the X server to the window that has the keyboard.
    xdotool({ "key", keys });
    QTRY_VERIFY_WITH_TIMEOUT(!capture->isVisible(), x11::waitMs);
    QCOMPARE(capture->selectionRect(), remembered);
}

void AreaCaptureWindowTest::timedCaptureBarStandsAbovePhotoMode()
{
    // Emitting Snap in timing mode opens the dialog modally. The registered answer types 60 and 3
    // into its first two fields and clicks its button id 2, so the dialog is hidden again by the
    // time the emit returns.
    chooseMode(CAPTURE_MODE_TIMING);
    ITimerCaptureFrame* dialog = frame->timerCaptureFrame;
    answerNextModal<ITimerCaptureFrame>([](ITimerCaptureFrame* shown) {
        const auto fields = shown->findChildren<QLineEdit*>();
        QTest::keyClicks(fields.at(0), "60");
        QTest::keyClicks(fields.at(1), "3");
        buttonWithId(shown, 2)->click();
    });
    Q_EMIT frame->cameraToolBar->sgButtonClick(true, int(CameraToolBarButton::Snap));
    QVERIFY(!dialog->isVisible());
    auto* bar = frame->findChild<ITimerCaptureControlFrame*>();
    QVERIFY(bar);
    QVERIFY(QTest::qWaitForWindowExposed(bar));

    // The bar must be centred on a point 42·uiScale right of button 11's position, with its bottom
    // 30·uiScale above it. At scale 1, with the button at (1000, 1000) and a 300x60 bar, that is
    // QRect(892, 910, 300, 60).
    const QPoint button = *frame->cameraToolBarButtonPos(11);
    const QRect expected(static_cast<int>(button.x() + 42 * uiScale - bar->width() / 2),
        static_cast<int>(button.y() - bar->height() - 30 * uiScale), bar->width(), bar->height());
    WAIT_COMPARE(x11::windowGeometry(windowId(bar)), expected, x11::waitMs);
    // Button id 2 on the bar closes it.
    buttonWithId(bar, 2)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), x11::waitMs);
}

void AreaCaptureWindowTest::cleanupTestCase()
{
    app.destroyMainWindow();
    // Cleared so that no pointer to the destroyed main window is left.
    frame = nullptr;
}

int main(int argc, char** argv)
{
    // The inner scope destroys the application and the fakes before main returns.
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_areacapturewindow"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        FakeCameraFacade facade(camera);
        // Installed before any test starts, so the main window opens the fake camera.
        ICamera::setInstance(&facade);

        AreaCaptureWindowTest test(app);
        result = QTest::qExec(&test, argc, argv);

        // Teardown runs while the facade still exists: instances are released, the facade is
        // closed, and the camera instance is cleared before the facade leaves the scope.
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_areacapturewindow.moc"
