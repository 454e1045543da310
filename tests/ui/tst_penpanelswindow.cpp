// The pen pop-ups in the shown main window over the simulated USB camera: where they open, what
// hides them, what the user's choices draw on the board, and that the choices come back at the
// next start (a second run of this program, started by the first).
#include "FakeCameraFacade.h"
#include "MouseEvents.h"
#include "ToolButtons.h"
#include "X11Tools.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/IBoardState.h"
#include "board/widgets/ICustomSlider.h"
#include "panels/IColorFrame.h"
#include "panels/IEraseFrame.h"
#include "panels/IFigureFrame.h"
#include "panels/IThicknessFrame.h"
#include "panels/ITransparentFrame.h"
#include "ui/IBoardToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIColorButton.h"

#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include <cmath>

namespace {

const char* const secondStartVariable = "LUMIDRA_PENPANELS_SECOND_START";

IIColorButton* swatch(QWidget* panel, const QVariant& id)
{
    for (IIColorButton* button : panel->findChildren<IIColorButton*>()) {
        if (button->buttonId() == id)
            return button;
    }
    return nullptr;
}

QList<QVariant> checkedSwatches(QWidget* panel)
{
    QList<QVariant> ids;
    for (IIColorButton* button : panel->findChildren<IIColorButton*>()) {
        if (button->isButtonChecked())
            ids << button->buttonId();
    }
    return ids;
}

// What a user types into a slider's number box.
void typeIntoSlider(QWidget* panel, int value)
{
    QLineEdit* box = panel->findChild<ICustomSlider*>()->valueEdit();
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// The main window started over a fake camera that keeps delivering its picture.
struct StartedWindow
{
    explicit StartedWindow(IApplication& app)
        : app(app)
        , facade(camera)
    {
        camera.deliverFrames(-1);
        ICamera::setInstance(&facade);
    }

    ~StartedWindow()
    {
        app.destroyMainWindow();
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }

    MainFrame* start()
    {
        app.startMainWindow();
        MainFrame* frame = app.mainFrame();
        if (!frame || !QTest::qWaitFor([frame] { return frame->isVisible(); }, 10000)
            || !QTest::qWaitForWindowExposed(frame))
            return nullptr;
        return frame;
    }

    IApplication& app;
    FakeCamera camera;
    FakeCameraFacade facade;
};

} // namespace

class PenPanelsWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit PenPanelsWindowTest(IApplication& app)
        : window(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void popUpsOpenBesideTheirButton_data();
    void popUpsOpenBesideTheirButton();
    void thicknessAndColourDrawTheStroke();
    void transparencyAppliesToTheStrokeOfTheHidingPress();
    void eraserSizeClearsABandOfThatSize();
    void afterCircleADragDrawsACircle();
    void penKeysComeBackAtTheNextStart();

private:
    QWidget* viewport() const { return frame->board->viewport(); }
    void clickToolBar(BoardToolBarButton id);
    // A left-button drag over the board, in viewport coordinates.
    void drag(const QPoint& from, const QPoint& to);
    QImage boardPicture() const { return viewport()->grab().toImage(); }
    // The board's magnification: pen and eraser sizes are in picture pixels.
    double zoom() const { return frame->board->transform().m11(); }
    // Pixels of colour near `color` on the line through `at` in direction (dx, dy), both ways.
    int runThrough(const QImage& image, QPoint at, int dx, int dy, const QColor& color) const;

    StartedWindow window;
    MainFrame* frame = nullptr;
    QPoint sheet;
};

void PenPanelsWindowTest::initTestCase()
{
    frame = window.start();
    QVERIFY(frame);
    // The middle of the camera picture: the white sheet the fake camera shows.
    sheet = frame->board->mapFromScene(frame->board->backgroundRect().center());
    QTRY_VERIFY_WITH_TIMEOUT(near(boardPicture().pixelColor(sheet), Qt::white, 2), 10000);
}

void PenPanelsWindowTest::clickToolBar(BoardToolBarButton id)
{
    IIToolButton* button = buttonWithId(frame->boardToolBar, int(id));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void PenPanelsWindowTest::drag(const QPoint& from, const QPoint& to)
{
    sendMouse(viewport(), QEvent::MouseButtonPress, from);
    const int steps = 20;
    for (int i = 1; i <= steps; ++i)
        sendMouse(viewport(), QEvent::MouseMove, from + (to - from) * i / steps);
    sendMouse(viewport(), QEvent::MouseButtonRelease, to);
}

int PenPanelsWindowTest::runThrough(const QImage& image, QPoint at, int dx, int dy, const QColor& color) const
{
    int run = 0;
    for (int sign : { 1, -1 }) {
        QPoint p = sign > 0 ? at : at - QPoint(dx, dy);
        while (image.rect().contains(p) && near(image.pixelColor(p), color, 40)) {
            ++run;
            p += sign * QPoint(dx, dy);
        }
    }
    return run;
}

namespace {

// What the screen shows, as a person sees it.
QImage screenPicture()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

} // namespace

void PenPanelsWindowTest::popUpsOpenBesideTheirButton_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("thickness") << int(BoardToolBarButton::Thickness);
    QTest::newRow("colour") << int(BoardToolBarButton::Color);
    QTest::newRow("transparency") << int(BoardToolBarButton::Transparency);
    QTest::newRow("shape") << int(BoardToolBarButton::Shape);
    QTest::newRow("eraser") << int(BoardToolBarButton::Eraser);
}

void PenPanelsWindowTest::popUpsOpenBesideTheirButton()
{
    QFETCH(int, id);
    const QMap<int, QWidget*> panels = { { int(BoardToolBarButton::Thickness), frame->thicknessFrame },
        { int(BoardToolBarButton::Color), frame->colorFrame },
        { int(BoardToolBarButton::Transparency), frame->transparentFrame },
        { int(BoardToolBarButton::Shape), frame->figureFrame },
        { int(BoardToolBarButton::Eraser), frame->eraseFrame } };
    QWidget* panel = panels.value(id);

    const QPoint button = frame->boardToolBar->buttonPos(id);
    clickToolBar(BoardToolBarButton(id));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 5000);
    // Read where the X server shows it once the window manager has framed it: the widget's own
    // frame geometry can keep what Qt read while the window manager was still framing it.
    const QString window = QString::number(panel->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x11::managed(window), x11::waitMs);
    const auto placed = [&](const QRect& shown) {
        return shown.size() == panel->size() && qAbs(shown.x() + shown.width() - (button.x() - 10 * uiScale)) <= 1
            && qAbs(shown.y() + shown.height() / 2 - (button.y() + 25 * uiScale)) <= 1;
    };
    const auto shown = [&] {
        QString text;
        QDebug(&text) << "shown at" << x11::windowGeometry(window) << "for the button at" << button;
        return text;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(placed(x11::windowGeometry(window)), qPrintable(shown()), x11::waitMs);
    for (QWidget* other : panels) {
        if (other != panel)
            QVERIFY(!other->isVisible());
    }

    // Another tool bar button hides it, and so does a press on the board.
    clickToolBar(BoardToolBarButton::Move);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 5000);
    clickToolBar(BoardToolBarButton(id));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 5000);
    clickAt(viewport(), sheet, sheet);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 5000);
}

void PenPanelsWindowTest::thicknessAndColourDrawTheStroke()
{
    clickToolBar(BoardToolBarButton::Transparency);
    typeIntoSlider(frame->transparentFrame, 255);
    clickToolBar(BoardToolBarButton::Thickness);
    QTest::mouseClick(swatch(frame->thicknessFrame, 20), Qt::LeftButton);
    clickToolBar(BoardToolBarButton::Color);
    QTest::mouseClick(swatch(frame->colorFrame, QColor(Qt::blue)), Qt::LeftButton);
    clickToolBar(BoardToolBarButton::Pencil);

    const QPoint from = sheet + QPoint(-150, -60);
    drag(from, from + QPoint(300, 0));
    const QPoint middle = from + QPoint(150, 0);
    QTRY_VERIFY_WITH_TIMEOUT(near(boardPicture().pixelColor(middle), Qt::blue, 3), 5000);
    // Across the stroke: its width on screen, the edges' smoothing aside.
    const int across = runThrough(boardPicture(), middle, 0, 1, Qt::blue);
    QVERIFY2(
        qAbs(across - 20 * zoom()) <= 3, qPrintable(QStringLiteral("%1 px across at zoom %2").arg(across).arg(zoom())));
}

void PenPanelsWindowTest::transparencyAppliesToTheStrokeOfTheHidingPress()
{
    clickToolBar(BoardToolBarButton::Pencil);
    clickToolBar(BoardToolBarButton::Transparency);
    QVERIFY(frame->transparentFrame->isVisible());
    typeIntoSlider(frame->transparentFrame, 100);
    QCOMPARE(frame->board->boardState()->inkOpacity(), 255);

    // This press hides the pop-up and begins the stroke.
    const QPoint from = sheet + QPoint(-150, 0);
    drag(from, from + QPoint(300, 0));
    QVERIFY(!frame->transparentFrame->isVisible());
    // Blue at alpha 100 over the white sheet.
    const QColor blended(155, 155, 255);
    QTRY_VERIFY_WITH_TIMEOUT(near(boardPicture().pixelColor(from + QPoint(150, 0)), blended, 4), 5000);
    QVERIFY2(near(boardPicture().pixelColor(from + QPoint(150, 0)), blended, 4),
        qPrintable(boardPicture().pixelColor(from + QPoint(150, 0)).name()));
}

void PenPanelsWindowTest::eraserSizeClearsABandOfThatSize()
{
    clickToolBar(BoardToolBarButton::Transparency);
    typeIntoSlider(frame->transparentFrame, 255);
    clickToolBar(BoardToolBarButton::Thickness);
    QTest::mouseClick(swatch(frame->thicknessFrame, 30), Qt::LeftButton);
    clickToolBar(BoardToolBarButton::Pencil);
    const QPoint from = sheet + QPoint(-200, 60);
    drag(from, from + QPoint(400, 0));
    const QPoint middle = from + QPoint(200, 0);
    QTRY_VERIFY_WITH_TIMEOUT(near(boardPicture().pixelColor(middle), Qt::blue, 3), 5000);

    clickToolBar(BoardToolBarButton::Eraser);
    QVERIFY(frame->eraseFrame->isVisible());
    typeIntoSlider(frame->eraseFrame, 50);
    // The press that hides the pop-up begins the erase stroke, across the pen stroke.
    drag(middle - QPoint(0, 80), middle + QPoint(0, 80));
    QTRY_VERIFY_WITH_TIMEOUT(near(boardPicture().pixelColor(middle), Qt::white, 3), 5000);
    // Along the pen stroke: the cleared band is as wide as the eraser.
    const int cleared = runThrough(boardPicture(), middle, 1, 0, Qt::white);
    QVERIFY2(qAbs(cleared - 50 * zoom()) <= 4,
        qPrintable(QStringLiteral("%1 px cleared at zoom %2").arg(cleared).arg(zoom())));
    QVERIFY(near(boardPicture().pixelColor(middle - QPoint(int(60 * zoom()), 0)), Qt::blue, 3));
}

void PenPanelsWindowTest::afterCircleADragDrawsACircle()
{
    // Free sheet above the first stroke, kept clear of it by the widths of both lines.
    const QRectF picture = frame->board->backgroundRect();
    const int sheetTop
        = frame->board->mapFromScene(QPointF(picture.center().x(), picture.top() + picture.height() / 4)).y();
    const int halfWidth = int(std::ceil(30 * zoom() / 2));
    const int margin = halfWidth + 10;
    const int freeBottom = sheet.y() - 60 - int(20 * zoom() / 2) - margin;
    const int diameter = qMin(freeBottom - (sheetTop + margin), 160);
    QVERIFY2(diameter >= 60, qPrintable(QStringLiteral("only %1 px of free sheet").arg(diameter)));
    const QPoint corner(sheet.x() - diameter / 2, sheetTop + margin);
    const QPoint centre = corner + QPoint(diameter / 2, diameter / 2);
    const int r = diameter / 2;
    const int diagonal = int(std::lround(r / std::sqrt(2.0)));
    // Closed figures are outlined and filled in the ink colour.
    const QList<QPoint> inked = { centre, centre + QPoint(r, 0), centre - QPoint(r, 0), centre + QPoint(0, r),
        centre - QPoint(0, r), centre + QPoint(diagonal, diagonal), centre - QPoint(diagonal, diagonal) };
    // Just beyond the outline, and the corners of the dragged square that a rectangle would cover.
    const int beyond = r + halfWidth + 5;
    const QList<QPoint> clear = { centre + QPoint(beyond, 0), centre - QPoint(beyond, 0), centre + QPoint(0, beyond),
        centre - QPoint(0, beyond), corner, corner + QPoint(diameter, 0), corner + QPoint(0, diameter),
        corner + QPoint(diameter, diameter) };
    const auto global = [this](const QPoint& p) { return viewport()->mapToGlobal(p); };
    for (const QPoint& p : inked + clear)
        QVERIFY(near(screenPicture().pixelColor(global(p)), Qt::white, 3));

    clickToolBar(BoardToolBarButton::Shape);
    QTRY_VERIFY_WITH_TIMEOUT(frame->figureFrame->isVisible(), 5000);
    IIToolButton* circle = buttonWithId(frame->figureFrame, 1);
    QVERIFY(circle);
    QVERIFY(circle->toolTip().contains(QLatin1String(">Circle<")));
    QTest::mouseClick(circle, Qt::LeftButton);
    QVERIFY(circle->isButtonChecked());

    // With the real pointer: the press that hides the pop-up begins the circle in the dragged square.
    x11::drag(global(corner), global(corner + QPoint(diameter, diameter)), 10);
    const auto drawn = [&] {
        const QImage screen = screenPicture();
        for (const QPoint& p : inked) {
            if (!near(screen.pixelColor(global(p)), Qt::blue, 40))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(drawn(), 5000);
    QVERIFY(!frame->figureFrame->isVisible());
    const QImage screen = screenPicture();
    for (const QPoint& p : clear) {
        QVERIFY2(near(screen.pixelColor(global(p)), Qt::white, 3),
            qPrintable(
                QStringLiteral("(%1, %2) is %3").arg(p.x()).arg(p.y()).arg(screen.pixelColor(global(p)).name())));
    }
}

void PenPanelsWindowTest::penKeysComeBackAtTheNextStart()
{
    frame->close();
    {
        QSettings stored(IConfigureService::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(stored.value("pencil/thickness").toInt(), 30);
        QCOMPARE(QColor(stored.value("pencil/color").toString()), QColor(Qt::blue));
        QCOMPARE(stored.value("pencil/transparent").toInt(), 255);
        QCOMPARE(stored.value("erase/size").toInt(), 50);
    }
    window.app.destroyMainWindow();
    frame = nullptr;

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(secondStartVariable), QStringLiteral("1"));
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(second.waitForFinished(120000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

// The run started by penKeysComeBackAtTheNextStart: the stored choices are in the pop-ups.
class SecondStartTest : public QObject
{
    Q_OBJECT
public:
    explicit SecondStartTest(IApplication& app)
        : window(app)
    {
    }

private Q_SLOTS:
    void storedChoicesAreShown()
    {
        MainFrame* frame = window.start();
        QVERIFY(frame);
        QCOMPARE(checkedSwatches(frame->thicknessFrame), QList<QVariant>({ 30 }));
        QCOMPARE(checkedSwatches(frame->colorFrame), QList<QVariant>({ QColor(Qt::blue) }));
        QCOMPARE(frame->transparentFrame->findChild<ICustomSlider*>()->value(), 255);
        QCOMPARE(frame->eraseFrame->findChild<ICustomSlider*>()->value(), 50);
        QCOMPARE(frame->board->boardState()->inkThickness(), 30.0);
        QCOMPARE(frame->board->boardState()->inkColor(), QColor(Qt::blue));
    }

private:
    StartedWindow window;
};

int main(int argc, char** argv)
{
    const bool secondStart = qEnvironmentVariableIsSet(secondStartVariable);
    IApplication app(
        secondStart ? QStringLiteral("tst_penpanelswindow_second") : QStringLiteral("tst_penpanelswindow"), argc, argv);
    if (secondStart) {
        SecondStartTest test(app);
        return QTest::qExec(&test, argc, argv);
    }
    PenPanelsWindowTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_penpanelswindow.moc"
