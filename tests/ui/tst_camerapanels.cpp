// The camera pop-ups of the running main window over two simulated USB document cameras: what
// reaches the devices, what the panels list, and what is kept in the settings file.
#include "FakeCameraFacade.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "board/widgets/ISlider.h"
#include "camera/ICameraInfo.h"
#include "panels/ICameraFrame.h"
#include "panels/IFocusFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/IIToolButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>
#include <opencv2/videoio.hpp>

namespace {

// Button texts in the list's order.
QStringList texts(const QList<QRadioButton*>& buttons)
{
    QStringList list;
    for (const QRadioButton* button : buttons)
        list << button->text();
    return list;
}

// Properties set on `camera`, in order, among `properties`.
QList<int> setProperties(const FakeCamera& camera, const QList<int>& properties)
{
    // Keeps call order and repeats, so tests can check both which of `properties` were written and
    // in what sequence.
    QList<int> found;
    for (const FakeCamera::SetCall& call : camera.setCalls()) {
        if (properties.contains(call.property))
            found << call.property;
    }
    return found;
}

const QList<int> colourProperties { cv::CAP_PROP_BRIGHTNESS, cv::CAP_PROP_CONTRAST, cv::CAP_PROP_SATURATION };

} // namespace

// The slots run in order and share state. The camera switch moves all later steps onto the second
// device, and the focus and exposure left by focusBoxesDriveTheAutomaticModes are what the
// settings file test expects.
class CameraPanelsTest : public QObject
{
    Q_OBJECT
public:
    CameraPanelsTest(IApplication& app, FakeCamera& first, FakeCamera& second, FakeCameraFacade& facade)
        : app(app)
        , first(first)
        , second(second)
        , facade(facade)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void startLeavesTheColourControlsAlone();
    void colourDragsDefaultAndOk_data();
    void colourDragsDefaultAndOk();
    void resolutionRefresh_data();
    void resolutionRefresh();
    void selectResolution();
    void resolutionClickChangesTheFrames();
    void focusRefresh_data();
    void focusRefresh();
    void focusBoxesDriveTheAutomaticModes();
    void chooserSwitchesCameraAndPanels();
    void chooserClickOnTheCameraInUseOrANegativeFlag_data();
    void chooserClickOnTheCameraInUseOrANegativeFlag();
    void choiceKeptInTheSettingsFileAfterClosing();

private:
    // Lets `count` more frames of the camera in use pass, so that requests made before are on it.
    bool framesPass(FakeCamera& camera, int count = 2);

    IApplication& app;
    FakeCamera& first;
    FakeCamera& second;
    FakeCameraFacade& facade;
    MainFrame* frame = nullptr;
    // Updated on every frame the facade emits, through the connection made in initTestCase.
    QSize lastFrameSize;
};

// Counts reads from the moment of the call. It returns false if `count` more reads do not happen
// within 5 s, so callers wrap it in QVERIFY.
bool CameraPanelsTest::framesPass(FakeCamera& camera, int count)
{
    const int reads = camera.readCount();
    return QTest::qWaitFor([&] { return camera.readCount() >= reads + count; }, 5000);
}

void CameraPanelsTest::initTestCase()
{
    // Registered so that QImage can be carried through queued signal connections.
    qRegisterMetaType<QImage>();
    // Connected before the main window starts, so the very first frames are seen.
    connect(&facade, &ICamera::sgCameraFrame, this, [this](const QImage& image) { lastFrameSize = image.size(); });
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    // The first frame has refreshed the panels.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->pixRateFrame->resolutionButtons().isEmpty(), 10000);
    QCOMPARE(first.openedIndex(), 0);
}

void CameraPanelsTest::init()
{
    frame->slHideSecondWidget();
}

void CameraPanelsTest::startLeavesTheColourControlsAlone()
{
    // Refreshing the colour panel after the first frame wrote nothing: the device keeps its values.
    QVERIFY(framesPass(first, 3));
    // No colour property was written to the device at all, and it keeps its own starting values.
    QCOMPARE(setProperties(first, colourProperties), QList<int>());
    QCOMPARE(first.control(cv::CAP_PROP_BRIGHTNESS), 0.0);
    QCOMPARE(first.control(cv::CAP_PROP_CONTRAST), 32.0);
    QCOMPARE(first.control(cv::CAP_PROP_SATURATION), 64.0);
    // The panel shows the recorded node's values on its ranges.
    IParameterFrame* panel = frame->parameterFrame;
    // Positions are percentages of the range, truncated: 40/64 is 62.5, (10 + 64)/128 is 57.8, and
    // 70/128 is 54.7.
    QCOMPARE(panel->slider(0)->value(), 62); // contrast 40 of 0..64
    QCOMPARE(panel->slider(1)->value(), 57); // brightness 10 of -64..64
    QCOMPARE(panel->slider(2)->value(), 54); // saturation 70 of 0..128
}

void CameraPanelsTest::colourDragsDefaultAndOk_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("mapped");
    QTest::addColumn<double>("defaultValue");

    // Position to device value: 25 % of 0..64 is 16, and 30 % of −64..64 is −64 + 38.4 = −25.6,
    // which becomes −25. For saturation, 40 % of 128 is 51.2, which becomes 51.
    QTest::newRow("contrast 0..64") << 0 << int(cv::CAP_PROP_CONTRAST) << 25 << 16.0 << 32.0;
    QTest::newRow("brightness -64..64") << 1 << int(cv::CAP_PROP_BRIGHTNESS) << 30 << -25.0 << 0.0;
    QTest::newRow("saturation 0..128") << 2 << int(cv::CAP_PROP_SATURATION) << 40 << 51.0 << 64.0;
}

void CameraPanelsTest::colourDragsDefaultAndOk()
{
    QFETCH(int, control);
    QFETCH(int, property);
    QFETCH(int, position);
    QFETCH(double, mapped);
    QFETCH(double, defaultValue);

    IParameterFrame* panel = frame->parameterFrame;
    frame->slCameratoolbarClick(false, int(CameraToolBarButton::ColorAdjusting));
    QVERIFY(panel->isVisible());

    panel->slider(control)->slider()->setValue(position);
    // Polled, since the value reaches the device after setValue returns.
    QTRY_COMPARE(first.control(property), mapped);

    // Default puts the device's own default on it, also for a slider already at its position.
    QTest::mouseClick(panel->defaultButton(), Qt::LeftButton);
    QTRY_COMPARE(first.control(property), defaultValue);
    first.clearSetCalls();
    QTest::mouseClick(panel->defaultButton(), Qt::LeftButton);
    // A second Default, with every slider already at its default, still writes all three
    // properties.
    QTRY_COMPARE(setProperties(first, colourProperties).size(), 3);
    QCOMPARE(first.control(property), defaultValue);

    // OK only closes.
    first.clearSetCalls();
    QTest::mouseClick(panel->okButton(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    // Lets two frames pass, so that a late write would show before the check that none came.
    QVERIFY(framesPass(first));
    QCOMPARE(setProperties(first, colourProperties), QList<int>());
}

void CameraPanelsTest::resolutionRefresh_data()
{
    QTest::addColumn<QList<QSize>>("listed");
    QTest::addColumn<QSize>("configured");
    QTest::addColumn<QStringList>("texts");
    // −1 stands for no button checked.
    QTest::addColumn<int>("checked");

    const QList<QSize> three { QSize(640, 480), QSize(1280, 720), QSize(1920, 1080) };
    const QStringList threeTexts { "640 x 480", "1280 x 720", "1920 x 1080" };
    QTest::newRow("configured among three") << three << QSize(1280, 720) << threeTexts << 1;
    QTest::newRow("configured not offered") << three << QSize(1024, 768) << threeTexts << -1;
    QTest::newRow("no sizes") << QList<QSize>() << QSize(1280, 720) << QStringList() << -1;
}

void CameraPanelsTest::resolutionRefresh()
{
    QFETCH(QList<QSize>, listed);
    QFETCH(QSize, configured);
    QFETCH(QStringList, texts);
    QFETCH(int, checked);

    IPixRateFrame* panel = frame->pixRateFrame;
    const QSize configuredBefore = IConfigureService::instance()->cameraResolution();
    const QSize deviceSize = first.size();
    ::cameraResolution = configured;
    // Only device 0's list is changed, and the offered sizes are put back right after the refresh.
    FakeCameraFacade::setListedSizes(0, listed);
    panel->refreshResolutions();
    FakeCameraFacade::setListedSizes(0, FakeCameraFacade::offeredSizes);

    QCOMPARE(::texts(panel->resolutionButtons()), texts);
    QCOMPARE(panel->checkedIndex(), checked);
    // A second refresh leaves only its own buttons.
    QTRY_COMPARE(::texts(panel->findChildren<QRadioButton*>()), texts);

    // With nothing listed, selectResolution fails and neither the device nor the configured size
    // changes.
    if (listed.isEmpty()) {
        QVERIFY(!panel->selectResolution(QSizeF(1280, 720), false));
        QVERIFY(framesPass(first));
        QCOMPARE(first.size(), deviceSize);
        QCOMPARE(IConfigureService::instance()->cameraResolution(), configured);
    }
    ::cameraResolution = configuredBefore;
    panel->refreshResolutions();
}

void CameraPanelsTest::selectResolution()
{
    IPixRateFrame* panel = frame->pixRateFrame;
    panel->refreshResolutions();
    QTRY_COMPARE(::texts(panel->findChildren<QRadioButton*>()), (QStringList { "1280 x 720", "1920 x 1080" }));
    QVERIFY(framesPass(first));
    const QSize deviceSize = first.size();
    const QSize configured = IConfigureService::instance()->cameraResolution();
    // The index of the offered size the device is not at. A device size that is not listed gives
    // −1, so 0 is chosen.
    const int other = panel->resolutions().indexOf(QSizeF(deviceSize)) == 0 ? 1 : 0;

    // checkOnly: as when another program changed the size; the device is not asked.
    first.clearSetCalls();
    // With checkOnly, only the button is checked and true is returned.
    QVERIFY(panel->selectResolution(panel->resolutions().at(other), true));
    QCOMPARE(panel->checkedIndex(), other);
    QVERIFY(framesPass(first));
    QCOMPARE(setProperties(first, { cv::CAP_PROP_FRAME_WIDTH, cv::CAP_PROP_FRAME_HEIGHT }), QList<int>());
    QCOMPARE(first.size(), deviceSize);
    QCOMPARE(IConfigureService::instance()->cameraResolution(), configured);

    // A size not offered: the first is applied and the panel hides.
    frame->slCameratoolbarClick(false, int(CameraToolBarButton::Resolution));
    QVERIFY(panel->isVisible());
    // A size that is not offered returns false, hides the panel, and applies the first offered
    // size, 1280x720, to the device and the configuration.
    QVERIFY(!panel->selectResolution(QSizeF(1024, 768), false));
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->checkedIndex(), 0);
    QTRY_COMPARE(first.size(), QSize(1280, 720));
    QCOMPARE(IConfigureService::instance()->cameraResolution(), QSize(1280, 720));
}

void CameraPanelsTest::resolutionClickChangesTheFrames()
{
    IPixRateFrame* panel = frame->pixRateFrame;
    frame->slCameratoolbarClick(false, int(CameraToolBarButton::Resolution));
    QVERIFY(panel->isVisible());
    const QList<QRadioButton*> buttons = panel->resolutionButtons();
    QCOMPARE(buttons.size(), 2);
    // Picks the listed size the device is not at.
    const int target = first.size() == QSize(1920, 1080) ? 0 : 1;
    const QSize size = panel->resolutions().at(target).toSize();

    QTest::mouseClick(buttons.at(target), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(IConfigureService::instance()->cameraResolution(), size);
    QTRY_COMPARE(first.size(), size);
    // The frames emitted afterwards also carry the new size.
    QTRY_COMPARE(lastFrameSize, size);
}

void CameraPanelsTest::focusRefresh_data()
{
    QTest::addColumn<int>("keptFocus");
    QTest::addColumn<int>("keptExposure");
    QTest::addColumn<bool>("focusAutomatic");
    QTest::addColumn<bool>("exposureAutomatic");
    QTest::addColumn<int>("focusPosition");
    // −1 means automatic. Focus 30 is 30 % of 0..250, which is 75. 150 is capped at 100, which
    // gives 250. Exposure 20 is 3 + 2044 × 0.2 = 411.8, which becomes 411.
    QTest::addColumn<double>("deviceFocus"); // -1: whatever the automatic mode chose
    QTest::addColumn<double>("deviceExposure");

    // Camera 0: focus 0..250, exposure 3..2047.
    QTest::newRow("nothing kept") << -1 << -1 << true << true << 0 << -1.0 << -1.0;
    QTest::newRow("focus 30, exposure automatic") << 30 << -1 << false << true << 30 << 75.0 << -1.0;
    QTest::newRow("150 shown as 100") << 150 << 20 << false << false << 100 << 250.0 << 411.0;
}

void CameraPanelsTest::focusRefresh()
{
    QFETCH(int, keptFocus);
    QFETCH(int, keptExposure);
    QFETCH(bool, focusAutomatic);
    QFETCH(bool, exposureAutomatic);
    QFETCH(int, focusPosition);
    QFETCH(double, deviceFocus);
    QFETCH(double, deviceExposure);

    // The device starts in the opposite modes, so that every mode seen below was set.
    first.setControl(cv::CAP_PROP_AUTOFOCUS, focusAutomatic ? 0 : 1);
    first.setControl(cv::CAP_PROP_AUTO_EXPOSURE, exposureAutomatic ? 1 : 3);
    first.clearSetCalls();
    ::cameraFocus = keptFocus;
    ::cameraExposure = keptExposure;
    IFocusFrame* panel = frame->focusFrame;
    panel->refreshParameters();

    QCOMPARE(panel->focusControl()->checkBox()->isChecked(), focusAutomatic);
    QCOMPARE(panel->exposureControl()->checkBox()->isChecked(), exposureAutomatic);
    QCOMPARE(panel->focusControl()->value(), focusPosition);
    QTRY_COMPARE(first.control(cv::CAP_PROP_AUTOFOCUS), focusAutomatic ? 1.0 : 0.0);
    QTRY_COMPARE(first.control(cv::CAP_PROP_AUTO_EXPOSURE), exposureAutomatic ? 3.0 : 1.0);
    if (deviceFocus >= 0)
        QCOMPARE(first.control(cv::CAP_PROP_FOCUS), deviceFocus);
    if (deviceExposure >= 0)
        QCOMPARE(first.control(cv::CAP_PROP_EXPOSURE), deviceExposure);
    // Exposure is settled before focus.
    const QList<int> order = setProperties(first, { cv::CAP_PROP_AUTO_EXPOSURE, cv::CAP_PROP_AUTOFOCUS });
    QVERIFY(!order.isEmpty());
    QCOMPARE(order.first(), int(cv::CAP_PROP_AUTO_EXPOSURE));
    QCOMPARE(order.last(), int(cv::CAP_PROP_AUTOFOCUS));
}

void CameraPanelsTest::focusBoxesDriveTheAutomaticModes()
{
    ::cameraFocus = ::cameraExposure = -1;
    IFocusFrame* panel = frame->focusFrame;
    panel->refreshParameters();
    QTRY_COMPARE(first.control(cv::CAP_PROP_AUTOFOCUS), 1.0);
    panel->focusControl()->setValue(40, true, false);

    // Manual: the position's value, kept as the position.
    panel->focusControl()->checkBox()->setChecked(false);
    // Unchecking keeps the position 40 as the focus and writes 40 % of 0..250, which is 100, to
    // the device.
    QCOMPARE(::cameraFocus, 40);
    QTRY_COMPARE(first.control(cv::CAP_PROP_FOCUS), 100.0);
    QCOMPARE(first.control(cv::CAP_PROP_AUTOFOCUS), 0.0);
    panel->exposureControl()->checkBox()->setChecked(false);
    panel->exposureControl()->slider()->setValue(70);
    QCOMPARE(::cameraExposure, 70);
    QTRY_COMPARE(first.control(cv::CAP_PROP_EXPOSURE), 1433.0); // 3 + 2044 * 0.7
    QCOMPARE(first.control(cv::CAP_PROP_AUTO_EXPOSURE), 1.0);

    // Automatic again: the device's own modes, kept as -1.
    panel->focusControl()->checkBox()->setChecked(true);
    // Checking again keeps −1, while the exposure box is left unchecked.
    QCOMPARE(::cameraFocus, -1);
    QTRY_COMPARE(first.control(cv::CAP_PROP_AUTOFOCUS), 1.0);
    // Exposure stays manual for the settings file check.
    QCOMPARE(first.control(cv::CAP_PROP_AUTO_EXPOSURE), 1.0);
}

void CameraPanelsTest::chooserSwitchesCameraAndPanels()
{
    ICameraFrame* chooser = frame->cameraFrame;
    chooser->showFrame(true);
    const QList<QRadioButton*> buttons = chooser->findChildren<QRadioButton*>();
    QCOMPARE(::texts(buttons),
        (QStringList {
            QStringLiteral("Fake document camera"), QString::fromLatin1(FakeCameraFacade::secondDescription) }));
    // The first camera, the one in use, is the checked entry.
    QVERIFY(buttons.at(0)->isChecked());
    QVERIFY(!buttons.at(1)->isChecked());

    second.clearSetCalls();
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    // The click hides the chooser and switches devices: the second opens at its own index and the
    // first closes.
    QVERIFY(!chooser->isVisible());
    QTRY_VERIFY(second.isOpen());
    QCOMPARE(second.openedIndex(), FakeCameraFacade::secondIndex);
    QVERIFY(!first.isOpen());
    QVERIFY(framesPass(second));

    // The three panels show the second camera's sizes and ranges.
    QCOMPARE(
        ::texts(frame->pixRateFrame->resolutionButtons()), (QStringList { "640 x 480", "1280 x 720", "1600 x 1200" }));
    // The panels are refreshed from the second device: brightness up to 255 and focus up to 1000.
    QCOMPARE(frame->parameterFrame->cameraParameters().brightness.maximum.toInt(), 255);
    QCOMPARE(frame->focusFrame->cameraParameters().focus.maximum.toInt(), 1000);
    QCOMPARE(frame->parameterFrame->slider(1)->value(), 50); // brightness 128 of 0..255

    // Drags map onto its ranges and reach it.
    frame->parameterFrame->slider(1)->slider()->setValue(20);
    // 20 % of 0..255 is 51; 80 % of the second device's saturation range gives 160.
    QTRY_COMPARE(second.control(cv::CAP_PROP_BRIGHTNESS), 51.0);
    frame->parameterFrame->slider(2)->slider()->setValue(80);
    QTRY_COMPARE(second.control(cv::CAP_PROP_SATURATION), 160.0);
    // The exposure kept manual at 70 was put on it: 1 + 4999 * 0.7.
    QTRY_COMPARE(second.control(cv::CAP_PROP_EXPOSURE), 3500.0);
}

void CameraPanelsTest::chooserClickOnTheCameraInUseOrANegativeFlag_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("switches");

    // The camera in use (the second one, since the step before) is opened again all the same.
    QTest::newRow("the camera in use") << FakeCameraFacade::secondIndex << true;
    // A device listed with a negative index: the chooser only hides and logs.
    QTest::newRow("negative flag") << -1 << false;
}

void CameraPanelsTest::chooserClickOnTheCameraInUseOrANegativeFlag()
{
    QFETCH(int, flag);
    QFETCH(bool, switches);
    // Relies on the switch made by chooserSwitchesCameraAndPanels.
    QCOMPARE(second.openedIndex(), FakeCameraFacade::secondIndex);
    // A chooser of its own over the main window's panels, listing the entry to click.
    const QList<ICameraInfo> listed = cameraList;
    ICameraInfo entry;
    entry.id = flag;
    entry.description = QStringLiteral("Listed camera");
    cameraList = { entry };
    ICameraFrame chooser(&app, frame);
    cameraList = listed;
    // Given the main window's panels, so a restart through this chooser refreshes them.
    chooser.setCameraPanels(frame->focusFrame, frame->pixRateFrame, frame->parameterFrame);
    chooser.showFrame(true);
    QRadioButton* button = chooser.findChildren<QRadioButton*>().value(0);
    QVERIFY(button);

    const QList<QRadioButton*> resolutionButtons = frame->pixRateFrame->resolutionButtons();
    const QStringList resolutionTexts = ::texts(resolutionButtons);
    first.clearSetCalls();
    second.clearSetCalls();
    // The click must log this exact debug line, with its two spaces; the line is kept out of the
    // output, and the test fails if it is not logged.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("switch camera index:  %1").arg(flag)));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!chooser.isVisible());
    QVERIFY(framesPass(second, 3));

    // A restart opens the device again and asks it for the frame size.
    const QList<int> frameSizeSet = setProperties(second, { cv::CAP_PROP_FRAME_WIDTH });
    // A frame-width write shows that the device was opened again; with a negative flag no write
    // comes.
    QCOMPARE(!frameSizeSet.isEmpty(), switches);
    QVERIFY(second.isOpen());
    QCOMPARE(second.openedIndex(), FakeCameraFacade::secondIndex);
    QVERIFY(!first.isOpen());
    // Neither row touches the first device.
    QVERIFY(first.setCalls().isEmpty());
    // A refresh builds the resolution buttons anew; they list the same sizes.
    QCOMPARE(frame->pixRateFrame->resolutionButtons() != resolutionButtons, switches);
    QCOMPARE(::texts(frame->pixRateFrame->resolutionButtons()), resolutionTexts);
}

void CameraPanelsTest::choiceKeptInTheSettingsFileAfterClosing()
{
    // Left by the previous steps: focus automatic, exposure manual at 70.
    QCOMPARE(::cameraFocus, -1);
    QCOMPARE(::cameraExposure, 70);
    // Closing the main window releases the second device, and the settings file read afterwards
    // holds the kept choices.
    frame->close();
    QTRY_VERIFY(!second.isOpen());
    // Read straight from the file in INI format, not through the configure service's values.
    QSettings file(IConfigureService::instance()->settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value("other/focus").toInt(), -1);
    QCOMPARE(file.value("other/exposure").toInt(), 70);
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_camerapanels"), argc, argv);
        FakeCamera first;
        FakeCamera second;
        first.deliverFrames(-1);
        second.deliverFrames(-1);
        // One facade over both fakes, installed before the tests and cleared after teardown while
        // it still exists.
        FakeCameraFacade facade(first, second);
        ICamera::setInstance(&facade);

        CameraPanelsTest test(app, first, second, facade);
        result = QTest::qExec(&test, argc, argv);

        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_camerapanels.moc"
