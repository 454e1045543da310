/*
 * Checks how the camera-parameter panel maps three camera controls, contrast, brightness and
 * saturation, to slider positions from 0 to 100 and back. Each test gets a fresh RecordingCamera
 * from init, with ranges and values set there. Its requests list records each name and value the
 * panel sends, so a test can show that a refresh, the OK button or a displayed position writes
 * nothing. Panels are built inside a shown host so that they can become visible.
 */
#include "RecordingCamera.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "board/widgets/ISlider.h"
#include "panels/IParameterFrame.h"
#include "ui/kit/IIToolButton.h"

#include <QLineEdit>
#include <QtTest>

namespace {

using Requests = QList<QPair<QString, QVariant>>;

} // namespace

class ParameterFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void refreshShowsTheCameraWithoutWritingToIt();
    void dragsAndTypedValuesSendMappedValues();
    void defaultSendsTheExactDefaults();
    void okHidesWithoutTouchingTheCamera();
    void emptyRangesShowZeroAndSendTheMinimum();

private:
    QWidget host;
    QScopedPointer<RecordingCamera> camera;
};

void ParameterFrameTest::initTestCase()
{
    uiScale = uiScaleX = uiScaleY = 1.0;
    IConfigureService::instance()->load();
    host.resize(800, 600);
    host.show();
}

void ParameterFrameTest::init()
{
    camera.reset(new RecordingCamera);
    // The last two values are the default, which the Default button sends, and the current value,
    // which a refresh shows: 128 of 0..255 appears as position 50.
    camera->controls.contrast = cameraControl(0, 255, 128, 128);
    camera->controls.brightness = cameraControl(-64, 64, 0, -21);
    camera->controls.saturation = cameraControl(0, 128, 64, 100);
}

void ParameterFrameTest::refreshShowsTheCameraWithoutWritingToIt()
{
    IParameterFrame frame(nullptr, &host);
    // The sliders start at 0, so every position below differs from the one shown.
    frame.refreshParameters();
    // Positions drop the fraction: 128 / 255 gives 50.2, brightness -21 in -64..64 gives 43 / 128
    // = 33.6, and saturation 100 / 128 gives 78.1.
    QCOMPARE(frame.slider(0)->value(), 50);
    QCOMPARE(frame.slider(1)->value(), 33);
    QCOMPARE(frame.slider(2)->value(), 78);
    QCOMPARE(frame.slider(0)->valueEdit()->text(), QStringLiteral("50"));
    // Written back through their positions contrast and saturation would come back as 127 and 99.
    QCOMPARE(camera->requests, Requests {});

    frame.refreshParameters();
    QCOMPARE(camera->requests, Requests {});
    QCOMPARE(frame.cameraParameters().brightness.currentValue.toInt(), -21);
}

void ParameterFrameTest::dragsAndTypedValuesSendMappedValues()
{
    IParameterFrame frame(nullptr, &host);
    frame.refreshParameters();

    // Position 51 maps to 51 x 255 / 100 = 130.05, sent as 130; typed 0 sends brightness's minimum
    // -64; 100.7 sends saturation's maximum 128; index 3 sends nothing.
    frame.slider(0)->slider()->setValue(51); // a drag step
    frame.slider(1)->valueEdit()->setText(QStringLiteral("0")); // a typed value
    frame.setSliderValue(2, 100.7);
    frame.setSliderValue(3, 10); // no such control
    const Requests expected { { "contrast", 130 }, { "brightness", -64 }, { "saturation", 128 } };
    QCOMPARE(camera->requests, expected);
}

void ParameterFrameTest::defaultSendsTheExactDefaults()
{
    IParameterFrame frame(nullptr, &host);
    frame.refreshParameters(); // contrast already shows its default's position
    QTest::mouseClick(frame.defaultButton(), Qt::LeftButton);
    const Requests expected { { "contrast", 128 }, { "brightness", 0 }, { "saturation", 64 } };
    QCOMPARE(camera->requests, expected);
    // Each default sits in the middle of its range, so all three sliders read 50; brightness 0 in
    // -64..64, for example.
    QCOMPARE(frame.slider(0)->value(), 50);
    QCOMPARE(frame.slider(1)->value(), 50);
    QCOMPARE(frame.slider(2)->value(), 50);
}

void ParameterFrameTest::okHidesWithoutTouchingTheCamera()
{
    IParameterFrame frame(nullptr, &host);
    frame.refreshParameters();
    frame.showFrame(true);
    QVERIFY(frame.isVisible());
    QTest::mouseClick(frame.okButton(), Qt::LeftButton);
    QVERIFY(!frame.isVisible());
    QCOMPARE(camera->requests, Requests {});
}

void ParameterFrameTest::emptyRangesShowZeroAndSendTheMinimum()
{
    camera->controls.contrast = cameraControl(0, 0, 0, 0);
    camera->controls.brightness = cameraControl(5, 5, 5, 5);
    IParameterFrame frame(nullptr, &host);
    frame.setSliderValue(0, 40); // before any refresh every position maps to 0
    frame.refreshParameters();
    // A range whose minimum equals its maximum shows position 0, and any position then sends that
    // single value: 90 gives contrast 0 and brightness 5.
    QCOMPARE(frame.slider(0)->value(), 0);
    QCOMPARE(frame.slider(1)->value(), 0);
    frame.setSliderValue(0, 90);
    frame.setSliderValue(1, 90);
    const Requests expected { { "contrast", 0 }, { "contrast", 0 }, { "brightness", 5 } };
    QCOMPARE(camera->requests, expected);
}

QTEST_MAIN(ParameterFrameTest)
#include "tst_parameterframe.moc"
