/*
 * Drives the static ICaptureControls helpers against a FakeCamera wrapped in a FakeCaptureDevice,
 * then checks the raw control values the camera ends with. Each test builds a camera, presets its
 * menu items, autofocus state or offered sizes, opens the device and makes one request. It then
 * compares the returned flag or FrameSizeResult with the camera's stored values. Exposure rows
 * vary which auto-exposure items the camera accepts. Focus rows vary the autofocus state before
 * the request, and frame-size rows vary the offered sizes and MJPG support.
 */
#include "FakeCamera.h"
#include "FakeCaptureDevice.h"
#include "camera/ICaptureControls.h"
#include "camera/base/CameraCodes.h"

#include <QtTest>
#include <opencv2/videoio.hpp>

// The V4L2 values the program's camera requests become, checked on a camera that, like a UVC
// one, ignores values whose automatic mode is on.
class CaptureControlsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exposure_data();
    void exposure();
    void focus_data();
    void focus();
    void frameSize_data();
    void frameSize();
};

void CaptureControlsTest::exposure_data()
{
    // The columns hold the menu items the camera accepts, the requested value
    // (CAMERA_AUTOMATIC_VALUE asks for automatic), the expected return, and the auto-exposure and
    // exposure controls expected afterwards.
    QTest::addColumn<QList<int>>("menuItems");
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("result");
    QTest::addColumn<double>("menu");
    QTest::addColumn<double>("exposure");

    const int automatic = CAMERA_AUTOMATIC_VALUE;
    // The camera starts in manual mode at exposure 157 unless it has no manual item.
    QTest::newRow("automatic: aperture priority") << QList<int> { 1, 3 } << automatic << true << 3.0 << 157.0;
    // With items {0, 1} only 0 is automatic, so the request ends there; in the next row, with both
    // 0 and 3 offered, it ends on 3.
    QTest::newRow("automatic: fully automatic only") << QList<int> { 0, 1 } << automatic << true << 0.0 << 157.0;
    QTest::newRow("automatic: both offered") << QList<int> { 0, 1, 3 } << automatic << true << 3.0 << 157.0;
    // With an empty menu, automatic fails and the control still reads -1, while a manual request
    // without a menu still succeeds in writing exposure 300.
    QTest::newRow("automatic: no menu") << QList<int> {} << automatic << false << -1.0 << 157.0;
    QTest::newRow("manual from automatic") << QList<int> { 1, 3 } << 300 << true << 1.0 << 300.0;
    QTest::newRow("manual: no menu") << QList<int> {} << 300 << true << -1.0 << 300.0;
    // Without item 1 the manual request fails; the menu still reads 3 and exposure stays at 157.
    QTest::newRow("manual: no manual item") << QList<int> { 3 } << 300 << false << 3.0 << 157.0;
}

void CaptureControlsTest::exposure()
{
    QFETCH(QList<int>, menuItems);
    QFETCH(int, request);
    QFETCH(bool, result);
    QFETCH(double, menu);
    QFETCH(double, exposure);

    FakeCamera camera;
    camera.setExposureItems(menuItems);
    // Only cameras that offer item 1 are put in manual mode first; the others keep the fake's own
    // starting menu value, as the expected values show.
    if (menuItems.contains(1))
        camera.setControl(cv::CAP_PROP_AUTO_EXPOSURE, 1);
    FakeCaptureDevice device(camera);
    QVERIFY(device.open(0));

    // A request equal to CAMERA_AUTOMATIC_VALUE takes the automatic path; any other number is a
    // manual exposure value.
    const bool done = request == CAMERA_AUTOMATIC_VALUE ? ICaptureControls::setAutomaticExposure(device)
                                                        : ICaptureControls::setManualExposure(device, request);
    QCOMPARE(done, result);
    QCOMPARE(camera.control(cv::CAP_PROP_AUTO_EXPOSURE), menu);
    QCOMPARE(camera.control(cv::CAP_PROP_EXPOSURE), exposure);
}

void CaptureControlsTest::focus_data()
{
    QTest::addColumn<bool>("autoFocusBefore");
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("result");
    QTest::addColumn<double>("autoFocus");
    QTest::addColumn<double>("focus");

    // 68 is the focus the camera starts with; switching autofocus on leaves it untouched.
    QTest::newRow("automatic on") << false << CAMERA_AUTOMATIC_VALUE << true << 1.0 << 68.0;
    QTest::newRow("manual from automatic") << true << 250 << true << 0.0 << 250.0;
    // A manual request of 0 is a real focus value here, and it is expected to be written as 0 even
    // though autofocus was already off.
    QTest::newRow("manual from manual") << false << 0 << true << 0.0 << 0.0;
}

void CaptureControlsTest::focus()
{
    QFETCH(bool, autoFocusBefore);
    QFETCH(int, request);
    QFETCH(bool, result);
    QFETCH(double, autoFocus);
    QFETCH(double, focus);

    FakeCamera camera;
    camera.setControl(cv::CAP_PROP_AUTOFOCUS, autoFocusBefore ? 1 : 0);
    FakeCaptureDevice device(camera);
    QVERIFY(device.open(0));

    const bool done = request == CAMERA_AUTOMATIC_VALUE ? ICaptureControls::setAutomaticFocus(device, true)
                                                        : ICaptureControls::setManualFocus(device, request);
    QCOMPARE(done, result);
    QCOMPARE(camera.control(cv::CAP_PROP_AUTOFOCUS), autoFocus);
    QCOMPARE(camera.control(cv::CAP_PROP_FOCUS), focus);
}

void CaptureControlsTest::frameSize_data()
{
    // The offered sizes and MJPG support configure the fake; codec, width and height are the
    // FrameSizeResult flags; negotiated is the size the camera ends on.
    QTest::addColumn<QList<QSize>>("offered");
    QTest::addColumn<bool>("mjpg");
    QTest::addColumn<QSize>("request");
    QTest::addColumn<bool>("codec");
    QTest::addColumn<bool>("width");
    QTest::addColumn<bool>("height");
    QTest::addColumn<QSize>("negotiated");

    const QList<QSize> sizes { { 640, 480 }, { 1280, 720 }, { 1920, 1080 } };
    QTest::newRow("offered") << sizes << true << QSize(1280, 720) << true << true << true << QSize(1280, 720);
    // 1920x1080 is asked but only 1920x1070 is offered, so the width is met and the height is not,
    // and the camera settles on 1920x1070.
    QTest::newRow("height negotiated away") << QList<QSize> { { 640, 480 }, { 1920, 1070 } } << true
                                            << QSize(1920, 1080) << true << true << false << QSize(1920, 1070);
    // 1000x600 matches no offered width or height, so both flags are false and the camera lands on
    // 1280x720, while the codec is still set.
    QTest::newRow("both sides negotiated away")
        << sizes << true << QSize(1000, 600) << true << false << false << QSize(1280, 720);
    // Without MJPG the codec flag is false, yet the requested size is still granted.
    QTest::newRow("no MJPG") << sizes << false << QSize(1920, 1080) << false << true << true << QSize(1920, 1080);
}

void CaptureControlsTest::frameSize()
{
    QFETCH(QList<QSize>, offered);
    QFETCH(bool, mjpg);
    QFETCH(QSize, request);
    QFETCH(bool, codec);
    QFETCH(bool, width);
    QFETCH(bool, height);
    QFETCH(QSize, negotiated);

    FakeCamera camera;
    camera.setOfferedSizes(offered, QSize(640, 480));
    camera.setOffersMjpg(mjpg);
    FakeCaptureDevice device(camera);
    QVERIFY(device.open(0));

    const ICaptureControls::FrameSizeResult result
        = ICaptureControls::requestFrameSize(device, request.width(), request.height());
    QCOMPARE(result.codec, codec);
    QCOMPARE(result.width, width);
    QCOMPARE(result.height, height);
    QCOMPARE(camera.size(), negotiated);
    // The codec is chosen before the size, which V4L2 negotiates per format.
    QCOMPARE(camera.setCalls().first().property, int(cv::CAP_PROP_FOURCC));
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(CaptureControlsTest)
#include "tst_capturecontrols.moc"
