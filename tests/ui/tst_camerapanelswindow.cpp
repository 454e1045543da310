// The camera pop-ups of the main window on a real X server, driven by real pointer events: where
// they open, what hides them, the resolution reaching the live picture, and the magnifier.
#include "ClockedWait.h"
#include "FakeCameraFacade.h"
#include "ToolButtons.h"
#include "X11Tools.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IPixmapItem.h"
#include "panels/IFocusFrame.h"
#include "panels/IMagnifierFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "panels/MagnifierPicture.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/PopupGeometry.h"

#include <QRadioButton>
#include <QScreen>
#include <QtTest>

namespace {

void moveTo(const QPoint& point)
{
    x11::tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
            QString::number(point.y()) });
}

QPoint globalCentre(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The magnifier's picture: its one label of 500 x 300.
MagnifierPicture* magnifierPicture(IMagnifierFrame* magnifier)
{
    for (MagnifierPicture* label : magnifier->findChildren<MagnifierPicture*>()) {
        if (label->size() == QSize(500, 300))
            return label;
    }
    return nullptr;
}

// How many of the sampled pixels of `magnified` differ from the screen around `centre` doubled.
int mismatches(const QImage& magnified, const QImage& screen, const QPoint& centre)
{
    const QPoint origin = centre - QPoint(125, 75);
    int count = 0;
    for (int y = 1; y < 300; y += 6) {
        for (int x = 1; x < 500; x += 6) {
            const QPoint source = origin + QPoint(x / 2, y / 2);
            const QRgb expected = screen.rect().contains(source) ? screen.pixel(source) : qRgb(0, 0, 0);
            const QRgb seen = magnified.pixel(x, y);
            if (qAbs(qRed(seen) - qRed(expected)) > 8 || qAbs(qGreen(seen) - qGreen(expected)) > 8
                || qAbs(qBlue(seen) - qBlue(expected)) > 8)
                ++count;
        }
    }
    return count;
}

} // namespace

class CameraPanelsWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit CameraPanelsWindowTest(IApplication& app, FakeCamera& camera)
        : app(app)
        , camera(camera)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void panelsOpenAboveTheirButtons_data();
    void panelsOpenAboveTheirButtons();
    void toolbarClickAndBoardPressHidePanelsButNotTheMagnifier();
    void resolutionClickResizesTheLivePicture();
    void magnifierShowsTheScreenAroundThePointerDoubled();

private:
    void clickToolButton(int id);
    QWidget* panelOf(int id) const;

    IApplication& app;
    FakeCamera& camera;
    MainFrame* frame = nullptr;
};

void CameraPanelsWindowTest::initTestCase()
{
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    const QString id = QString::number(frame->winId());
    WAIT_VERIFY(x11::managed(id), x11::waitMs);
    // Maximized once the first frame came, with the panels refreshed.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->pixRateFrame->resolutionButtons().isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isMaximized(), 10000);
    WAIT_COMPARE(x11::windowGeometry(id).size(), frame->screen()->availableGeometry().size(), 10000);
}

void CameraPanelsWindowTest::init()
{
    frame->slHideSecondWidget();
    frame->magnifierFrame->showFrame(false);
}

void CameraPanelsWindowTest::clickToolButton(int id)
{
    IIToolButton* button = buttonWithId(frame->cameraToolBar, id);
    QVERIFY(button);
    QVERIFY(button->isVisible());
    x11::click(globalCentre(button));
}

QWidget* CameraPanelsWindowTest::panelOf(int id) const
{
    switch (id) {
    case int(CameraToolBarButton::Resolution):
        return frame->pixRateFrame;
    case int(CameraToolBarButton::ColorAdjusting):
        return frame->parameterFrame;
    case int(CameraToolBarButton::FocusExposure):
        return frame->focusFrame;
    default:
        return nullptr;
    }
}

void CameraPanelsWindowTest::panelsOpenAboveTheirButtons_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("resolution, button 2") << int(CameraToolBarButton::Resolution);
    QTest::newRow("colour adjustment, button 7") << int(CameraToolBarButton::ColorAdjusting);
    QTest::newRow("focus and exposure, button 0") << int(CameraToolBarButton::FocusExposure);
}

void CameraPanelsWindowTest::panelsOpenAboveTheirButtons()
{
    QFETCH(int, id);
    QWidget* panel = panelOf(id);
    clickToolButton(id);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    const QWidget* button = buttonWithId(frame->cameraToolBar, id);
    const QPoint buttonTopLeft = button->mapToGlobal(QPoint(0, 0));
    // The window manager places the window after it is shown: wait for the final place.
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(panel->mapToGlobal(QPoint(0, 0)).y() + panel->height() - (buttonTopLeft.y() - qRound(10 * uiScale))) <= 1,
        10000);
    const QRect placed(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    // Bottom edge 10 px above the button, centred 42 px right of its left edge (one pixel of
    // rounding either way).
    QVERIFY2(qAbs(placed.y() + placed.height() - (buttonTopLeft.y() - qRound(10 * uiScale))) <= 1,
        qPrintable(QStringLiteral("panel %1,%2 %3x%4, button at %5,%6")
                       .arg(placed.x())
                       .arg(placed.y())
                       .arg(placed.width())
                       .arg(placed.height())
                       .arg(buttonTopLeft.x())
                       .arg(buttonTopLeft.y())));
    const int centre = placed.x() + placed.width() / 2;
    const int wanted = buttonTopLeft.x() + qRound(42 * uiScale);
    // The focus panel is kept on screen near the left edge.
    if (placed.x() > 0)
        QVERIFY2(
            qAbs(centre - wanted) <= 1, qPrintable(QStringLiteral("centre %1, wanted %2").arg(centre).arg(wanted)));
    else
        QVERIFY(wanted - placed.width() / 2 < 0);
    // Nothing of the panel is off the screen.
    QVERIFY(frame->screen()->geometry().contains(placed));
}

void CameraPanelsWindowTest::toolbarClickAndBoardPressHidePanelsButNotTheMagnifier()
{
    clickToolButton(int(CameraToolBarButton::Magnifier));
    QTRY_VERIFY_WITH_TIMEOUT(frame->magnifierFrame->isVisible(), 10000);

    clickToolButton(int(CameraToolBarButton::Resolution));
    QTRY_VERIFY_WITH_TIMEOUT(frame->pixRateFrame->isVisible(), 10000);
    // Another camera toolbar button: the open panel goes, the magnifier stays.
    clickToolButton(int(CameraToolBarButton::ColorAdjusting));
    QTRY_VERIFY_WITH_TIMEOUT(frame->parameterFrame->isVisible(), 10000);
    QVERIFY(!frame->pixRateFrame->isVisible());
    QVERIFY(frame->magnifierFrame->isVisible());

    // A press on the board, away from every pop-up.
    const QRect area(frame->board->mapToGlobal(QPoint(0, 0)), frame->board->size());
    x11::click(area.topLeft() + QPoint(area.width() / 4, area.height() / 3));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->parameterFrame->isVisible(), 10000);
    QVERIFY(frame->magnifierFrame->isVisible());
}

void CameraPanelsWindowTest::resolutionClickResizesTheLivePicture()
{
    // The frame the board shows.
    const auto shownSize = [this] {
        const auto* picture = dynamic_cast<IPixmapItem*>(frame->board->backgroundItem());
        return picture ? picture->image().size() : QSize();
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownSize(), camera.size(), 10000);
    const QSize before = camera.size();
    clickToolButton(int(CameraToolBarButton::Resolution));
    QTRY_VERIFY_WITH_TIMEOUT(frame->pixRateFrame->isVisible(), 10000);
    const int target = before == QSize(1920, 1080) ? 0 : 1;
    QRadioButton* choice = frame->pixRateFrame->resolutionButtons().at(target);
    const QSize size = frame->pixRateFrame->resolutions().at(target).toSize();
    QVERIFY(size != before);

    x11::click(globalCentre(choice));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->pixRateFrame->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(shownSize(), size, 10000);
}

void CameraPanelsWindowTest::magnifierShowsTheScreenAroundThePointerDoubled()
{
    IMagnifierFrame* magnifier = frame->magnifierFrame;
    clickToolButton(int(CameraToolBarButton::Magnifier));
    QTRY_VERIFY_WITH_TIMEOUT(magnifier->isVisible(), 10000);
    // Read where the X server shows it once the window manager has framed it: the widget's own
    // place can keep what Qt read while the window manager was still framing it.
    const QString window = QString::number(magnifier->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x11::managed(window), x11::waitMs);
    const auto onScreen = [&] { return x11::windowGeometry(window); };
    // At the window's right edge, 100 px down.
    const QRect placed(
        frame->width() - magnifier->width(), qRound(100 * uiScale), magnifier->width(), magnifier->height());
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(), placed, x11::waitMs);
    const QPoint origin = placed.topLeft();

    // Over the corner of the sheet in the live picture, where a wrong place or scale shows.
    const QRectF picture = frame->board->backgroundRect();
    QVERIFY(!picture.isEmpty());
    const QRect area(frame->board->mapToGlobal(QPoint(0, 0)), frame->board->size());
    const QPoint target = area.topLeft() + QPoint(area.width() * 3 / 10, area.height() * 3 / 10);
    MagnifierPicture* label = magnifierPicture(magnifier);
    QVERIFY(label);
    moveTo(target);
    QScreen* screen = frame->screen();
    // What the user sees: the label's area of the screen against the screen around the pointer.
    const auto shownOnScreen = [&](const QImage& screenImage) {
        return screenImage.copy(QRect(origin + label->mapTo(magnifier, QPoint(0, 0)), label->size()));
    };
    // The live picture repaints the same frame; wait until the magnified picture is of this spot.
    QImage screenImage;
    WAIT_VERIFY(!label->lastGrab().isNull()
            && (screenImage = screen->grabWindow(0).toImage(),
                mismatches(shownOnScreen(screenImage), screenImage, target) == 0),
        10000);
    // Not a uniform patch: the sheet's edge is in it.
    const QImage shown = shownOnScreen(screenImage);
    QVERIFY(shown.pixel(2, 2) != shown.pixel(497, 297) || shown.pixel(497, 2) != shown.pixel(2, 297));

    // Its close box stops it: the picture no longer follows the pointer.
    const QRectF box = closeBoxRect(magnifier->width(), uiScale, uiScaleX, uiScaleY);
    x11::click(origin + box.center().toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(!magnifier->isVisible(), 10000);
    const qint64 key = label->lastGrab().cacheKey();
    QPoint seen;
    const QMetaObject::Connection watch
        = connect(&app, &IApplication::sgGMouseMoveEvent, this, [&seen](const QPoint& at) { seen = at; });
    const QPoint away = target + QPoint(200, 120);
    moveTo(away);
    // The program has had the move the magnifier would have followed.
    QTRY_COMPARE_WITH_TIMEOUT(seen, away, 10000);
    disconnect(watch);
    QCOMPARE(label->lastGrab().cacheKey(), key);
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_camerapanelswindow"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        FakeCameraFacade facade(camera);
        ICamera::setInstance(&facade);

        CameraPanelsWindowTest test(app, camera);
        result = QTest::qExec(&test, argc, argv);

        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_camerapanelswindow.moc"
