/*
 * Tests the camera chooser panel against RecordingCamera. init fills the global camera list with
 * two devices whose ids, 0 and 2, differ from their positions, and makes the second one current.
 * It also installs a switch hook that swaps in other sizes and ranges when id 0 is chosen. Each
 * test builds the panel, optionally wires the focus, resolution and colour panels into it, clicks
 * a radio button, and reads both the requests recorded in order and the refreshed panels.
 */
#include "RecordingCamera.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "board/widgets/ICustomSlider.h"
#include "camera/ICameraInfo.h"
#include "panels/ICameraFrame.h"
#include "panels/IFocusFrame.h"
#include "panels/IParameterFrame.h"
#include "panels/IPixRateFrame.h"

#include <QLayout>
#include <QRadioButton>
#include <QtTest>

namespace {

// Builds a camera entry with only its id and description set.
ICameraInfo device(int id, const char* description)
{
    ICameraInfo camera;
    camera.id = id;
    camera.description = QString::fromLatin1(description);
    return camera;
}

} // namespace

class CameraFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void listsTheCamerasAndChecksTheCurrentOne();
    void clickSwitchesAndRefreshesThePanels_data();
    void clickSwitchesAndRefreshesThePanels();
    void negativeIndexOnlyHides();
    void emptyListLeavesTheMarginsOnly();

private:
    // Shared parent, shown once, so every panel has a visible host window.
    QWidget host;
    QScopedPointer<RecordingCamera> camera;
};

void CameraFrameTest::initTestCase()
{
    // Scale factors of 1 make sizes and margins come out in plain pixels.
    uiScale = uiScaleX = uiScaleY = 1.0;
    IConfigureService::instance()->load();
    host.resize(800, 600);
    host.show();
}

void CameraFrameTest::init()
{
    cameraList = { device(0, "Desk camera"), device(2, "Second camera") };
    currentCamera = cameraList.at(1);
    // The new camera is constructed, and registers itself, before reset deletes the old one. The
    // old destructor then leaves the instance alone because it no longer points to it.
    camera.reset(new RecordingCamera);
    camera->sizes = { QSizeF(1280, 720), QSizeF(1920, 1080) };
    camera->controls.contrast = cameraControl(0, 64, 16, 16);
    // The other camera: other sizes and ranges once the facade has switched to it.
    camera->onSwitch = [this](int id) {
        // Only id 0 changes the reported data; choosing id 2 keeps the first camera's sizes and
        // ranges.
        if (id == 0) {
            camera->sizes = { QSizeF(640, 480), QSizeF(800, 600), QSizeF(1280, 720) };
            camera->controls.contrast = cameraControl(0, 255, 128, 128);
            camera->controls.focus = cameraControl(0, 1000, 500, 500);
        }
    };
}

void CameraFrameTest::listsTheCamerasAndChecksTheCurrentOne()
{
    ICameraFrame frame(nullptr, &host);
    const QList<QRadioButton*> buttons = frame.findChildren<QRadioButton*>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("Desk camera"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("Second camera"));
    // The flag property carries the device id, 0 and 2, not the button's position.
    QCOMPARE(buttons.at(0)->property("flag"), QVariant(0));
    QCOMPARE(buttons.at(1)->property("flag"), QVariant(2));
    QVERIFY(!buttons.at(0)->isChecked());
    QVERIFY(buttons.at(1)->isChecked());
}

void CameraFrameTest::clickSwitchesAndRefreshesThePanels_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QList<QSizeF>>("sizes");
    QTest::addColumn<int>("contrastPosition");

    // Button 0 switches to id 0, so three sizes are listed and contrast 128 of 0..255 sits at
    // position 50. Button 1 keeps the range 0..64, where 16 is at position 25.
    QTest::newRow("the other camera") << 0 << QList<QSizeF> { QSizeF(640, 480), QSizeF(800, 600), QSizeF(1280, 720) }
                                      << 50;
    QTest::newRow("the camera in use") << 1 << QList<QSizeF> { QSizeF(1280, 720), QSizeF(1920, 1080) } << 25;
}

void CameraFrameTest::clickSwitchesAndRefreshesThePanels()
{
    QFETCH(int, button);
    QFETCH(QList<QSizeF>, sizes);
    QFETCH(int, contrastPosition);
    ::cameraFocus = 40;
    ::cameraExposure = -1;
    IFocusFrame focus(nullptr, &host);
    IPixRateFrame resolution(nullptr, &host);
    IParameterFrame colour(nullptr, &host);
    ICameraFrame frame(nullptr, &host);
    frame.setCameraPanels(&focus, &resolution, &colour);
    frame.showFrame(true);

    QRadioButton* target = frame.findChildren<QRadioButton*>().at(button);
    QTest::mouseClick(target, Qt::LeftButton);
    // A click hides the chooser.
    QVERIFY(!frame.isVisible());
    QVERIFY(target->isChecked());
    QCOMPARE(frame.findChildren<QRadioButton*>().size(), 2);
    // The switch is the first request and carries the clicked button's id; the refresh requests
    // follow it.
    QCOMPARE(camera->requests.first().first, QStringLiteral("switch"));
    QCOMPARE(camera->requests.first().second.toInt(), target->property("flag").toInt());

    QCOMPARE(resolution.resolutions(), sizes);
    QCOMPARE(colour.slider(0)->value(), contrastPosition);
    // The kept focus position lands on the new camera's range.
    const int focusMaximum = camera->controls.focus.maximum.toInt();
    // For the other camera, focus range 0..1000 with kept position 40 gives 1000 * 40 / 100 = 400.
    QCOMPARE(camera->requests.last(), (QPair<QString, QVariant>("focus", focusMaximum * 40 / 100)));
}

void CameraFrameTest::negativeIndexOnlyHides()
{
    cameraList = { device(-1, "Broken camera") };
    IPixRateFrame resolution(nullptr, &host);
    ICameraFrame frame(nullptr, &host);
    frame.setCameraPanels(nullptr, &resolution, nullptr);
    frame.showFrame(true);
    // A negative id only logs this debug line: nothing is sent to the camera and the resolution
    // panel stays empty.
    QTest::ignoreMessage(QtDebugMsg, "switch camera index:  -1");
    QTest::mouseClick(frame.findChildren<QRadioButton*>().first(), Qt::LeftButton);
    QVERIFY(!frame.isVisible());
    QVERIFY(camera->requests.isEmpty());
    QVERIFY(resolution.resolutions().isEmpty());
}

void CameraFrameTest::emptyListLeavesTheMarginsOnly()
{
    cameraList.clear();
    ICameraFrame frame(nullptr, &host);
    QVERIFY(frame.findChildren<QRadioButton*>().isEmpty());
    // With no cameras, only the layout's 20 pixel margins remain at scale 1.
    QCOMPARE(frame.layout()->contentsMargins(), QMargins(20, 20, 20, 20));
}

QTEST_MAIN(CameraFrameTest)
#include "tst_cameraframe.moc"
