/*
 * Tests the focus and exposure panel against RecordingCamera, with focus range 0..250 and exposure
 * range -11..-1. The globals cameraFocus and cameraExposure hold the kept slider position, or -1
 * for automatic. refreshParameters reads them, sets the boxes and sliders, and sends exposure and
 * then focus to the camera; a checked box sends -999. Slider positions are mapped onto each
 * control's range, so a kept position is sent again on a new camera's range. The settings save
 * writes the positions under other/exposure and other/focus.
 */
#include "RecordingCamera.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "board/widgets/ISlider.h"
#include "panels/IFocusFrame.h"

#include <QCheckBox>
#include <QSettings>
#include <QStyleOptionButton>
#include <QtTest>

namespace {

using Requests = QList<QPair<QString, QVariant>>;

// Pixels of the box's indicator, as the panel paints it, that stand out from the panel's
// background on the same row (the panel's right margin, where nothing else is drawn).
int standingOut(IFocusFrame& frame, QCheckBox* box)
{
    // Grabs the panel as painted, then moves the style's indicator rectangle from box coordinates
    // into panel coordinates.
    const QImage painted = frame.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()
                                ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                .translated(box->mapTo(&frame, QPoint(0, 0)));
    int count = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        // The background is sampled 5 pixels in from the right edge, on the same row.
        const QColor background = painted.pixelColor(frame.width() - 5, y);
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            const QColor seen = painted.pixelColor(x, y);
            // A pixel counts only when its lightness, on QColor's 0..255 scale, differs from the
            // background by more than 60.
            if (qAbs(seen.lightness() - background.lightness()) > 60)
                ++count;
        }
    }
    return count;
}

} // namespace

class FocusFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void refreshRestoresTheKeptChoice_data();
    void refreshRestoresTheKeptChoice();
    void refreshAfterASwitchSendsTheKeptValuesAgain();
    void boxesSwitchBetweenAutomaticAndManual();
    void dragsAreKeptAndSavedWithTheSettings();
    void staysOnScreenNearTheLeftEdge();
    void automaticBoxesShowInEitherState();

private:
    QWidget host;
    QScopedPointer<RecordingCamera> camera;
};

void FocusFrameTest::initTestCase()
{
    uiScale = uiScaleX = uiScaleY = 1.0;
    IConfigureService::instance()->load();
    host.resize(800, 600);
    host.show();
}

void FocusFrameTest::init()
{
    camera.reset(new RecordingCamera);
    // The defaults 125 and -6 both sit at position 50.
    camera->controls.focus = cameraControl(0, 250, 125, 125);
    camera->controls.exposure = cameraControl(-11, -1, -6, -6);
}

void FocusFrameTest::refreshRestoresTheKeptChoice_data()
{
    QTest::addColumn<int>("keptFocus");
    QTest::addColumn<int>("keptExposure");
    QTest::addColumn<int>("focusPosition");
    QTest::addColumn<bool>("focusAutomatic");
    QTest::addColumn<int>("exposurePosition");
    QTest::addColumn<bool>("exposureAutomatic");
    QTest::addColumn<int>("focusSent"); // last focus value the camera received
    QTest::addColumn<int>("exposureSent");

    // Defaults: focus 125 of 0..250 at position 50, exposure -6 of -11..-1 at 50.
    QTest::newRow("nothing kept") << -1 << -1 << 50 << true << 50 << true << -999 << -999;
    // Focus position 30 unchecks the focus box and sends 250 * 30 / 100 = 75; exposure stays
    // automatic and sends -999.
    QTest::newRow("focus 30, exposure automatic") << 30 << -1 << 30 << false << 50 << true << 75 << -999;
    // The kept focus 150 is above 100, shows as 100 and sends the maximum 250; exposure 20 sends
    // -11 + 10 * 20 / 100 = -9.
    QTest::newRow("150 shown as 100") << 150 << 20 << 100 << false << 20 << false << 250 << -9;
}

void FocusFrameTest::refreshRestoresTheKeptChoice()
{
    QFETCH(int, keptFocus);
    QFETCH(int, keptExposure);
    QFETCH(int, focusPosition);
    QFETCH(bool, focusAutomatic);
    QFETCH(int, exposurePosition);
    QFETCH(bool, exposureAutomatic);
    QFETCH(int, focusSent);
    QFETCH(int, exposureSent);
    ::cameraFocus = keptFocus;
    ::cameraExposure = keptExposure;
    IFocusFrame frame(nullptr, &host);
    // Construction alone sends nothing; only refreshParameters talks to the camera.
    QVERIFY(camera->requests.isEmpty());
    frame.refreshParameters();

    QCOMPARE(frame.focusControl()->value(), focusPosition);
    QCOMPARE(frame.focusControl()->checkBox()->isChecked(), focusAutomatic);
    QCOMPARE(frame.focusControl()->slider()->isEnabled(), !focusAutomatic);
    QCOMPARE(frame.exposureControl()->value(), exposurePosition);
    QCOMPARE(frame.exposureControl()->checkBox()->isChecked(), exposureAutomatic);

    // Exposure is settled before focus.
    QVERIFY(!camera->requests.isEmpty());
    QCOMPARE(camera->requests.first().first, QStringLiteral("exposure"));
    QCOMPARE(camera->requests.last().first, QStringLiteral("focus"));
    QVariant lastFocus, lastExposure;
    for (const auto& request : qAsConst(camera->requests))
        (request.first == QLatin1String("focus") ? lastFocus : lastExposure) = request.second;
    QCOMPARE(lastFocus.toInt(), focusSent);
    QCOMPARE(lastExposure.toInt(), exposureSent);
    // The refresh writes the globals back: -1 when automatic, otherwise the shown position, so a
    // kept 150 is stored as 100.
    QCOMPARE(::cameraFocus, focusAutomatic ? -1 : focusPosition);
    QCOMPARE(::cameraExposure, exposureAutomatic ? -1 : exposurePosition);
}

void FocusFrameTest::refreshAfterASwitchSendsTheKeptValuesAgain()
{
    ::cameraFocus = 30;
    ::cameraExposure = 50;
    IFocusFrame frame(nullptr, &host);
    frame.refreshParameters();
    camera->requests.clear();

    // Another camera: the sliders stay where they are, their values go to it on its ranges.
    camera->controls.focus = cameraControl(0, 1000, 500, 500);
    camera->controls.exposure = cameraControl(1, 5001, 300, 300);
    frame.refreshParameters();
    // Exposure 50 on 1..5001 is 1 + 5000 * 50 / 100 = 2501, and focus 30 on 0..1000 is 300.
    QCOMPARE(camera->requests, (Requests { { "exposure", 2501 }, { "focus", 300 } }));
}

void FocusFrameTest::boxesSwitchBetweenAutomaticAndManual()
{
    ::cameraFocus = ::cameraExposure = -1;
    IFocusFrame frame(nullptr, &host);
    frame.refreshParameters();
    camera->requests.clear();

    frame.focusControl()->checkBox()->setChecked(false);
    // Unchecking sends the slider's current position 50 as 125 and keeps 50 as the focus choice.
    QCOMPARE(camera->requests, (Requests { { "focus", 125 } }));
    QCOMPARE(::cameraFocus, 50);
    QVERIFY(frame.focusControl()->slider()->isEnabled());

    frame.focusControl()->checkBox()->setChecked(true);
    // Checking sends -999 and stores -1, leaving exposure untouched.
    QCOMPARE(camera->requests, (Requests { { "focus", 125 }, { "focus", -999 } }));
    QCOMPARE(::cameraFocus, -1);
    QVERIFY(!frame.focusControl()->slider()->isEnabled());
    QCOMPARE(::cameraExposure, -1);
}

void FocusFrameTest::dragsAreKeptAndSavedWithTheSettings()
{
    ::cameraFocus = -1;
    ::cameraExposure = 50;
    IFocusFrame frame(nullptr, &host);
    frame.refreshParameters();
    camera->requests.clear();
    for (const int position : { 60, 70, 90 })
        frame.exposureControl()->slider()->setValue(position);
    // Positions 60, 70 and 90 on -11..-1 give -5, -4 and -2, one request for each change.
    QCOMPARE(camera->requests, (Requests { { "exposure", -5 }, { "exposure", -4 }, { "exposure", -2 } }));
    QCOMPARE(::cameraExposure, 90);

    IConfigureService::instance()->save();
    QSettings file(IConfigureService::instance()->settingsFilePath(), QSettings::IniFormat);
    // save writes the globals as they stand: exposure position 90 and automatic focus -1.
    QCOMPARE(file.value("other/exposure").toInt(), 90);
    QCOMPARE(file.value("other/focus").toInt(), -1);
}

void FocusFrameTest::staysOnScreenNearTheLeftEdge()
{
    IFocusFrame frame(nullptr, &host);
    // The panel is moved 500 pixels left; showing it must bring x back to 0 or more.
    frame.move(-500, 40);
    frame.showFrame(true);
    QVERIFY(frame.x() >= 0);
}

void FocusFrameTest::automaticBoxesShowInEitherState()
{
    ::cameraFocus = 30;
    ::cameraExposure = -1;
    IFocusFrame frame(nullptr, &host);
    frame.refreshParameters();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCheckBox* manual = frame.focusControl()->checkBox();
    QCheckBox* automatic = frame.exposureControl()->checkBox();
    QVERIFY(!manual->isChecked());
    QVERIFY(automatic->isChecked());

    // An unchecked box still has an outline on the dark panel to click.
    const int side = manual->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, manual);
    const int unchecked = standingOut(frame, manual);
    QVERIFY2(unchecked >= 2 * side, qPrintable(QStringLiteral("%1 pixels stand out").arg(unchecked)));
    // A checked one shows more than its outline.
    const int checked = standingOut(frame, automatic);
    // A checked box must make more than one further side's worth of pixels stand out beyond the
    // unchecked count.
    QVERIFY2(checked > unchecked + side,
        qPrintable(QStringLiteral("checked %1, unchecked %2 pixels").arg(checked).arg(unchecked)));
}

QTEST_MAIN(FocusFrameTest)
#include "tst_focusframe.moc"
