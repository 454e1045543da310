/*
 * Checks the resolution pop-up against a RecordingCamera whose sizes list is what the pop-up
 * offers and whose requests list records what it applies. refreshResolutions lays out one radio
 * button per size, labelled "W x H", and checks the configured resolution without applying it.
 * selectResolution checks a size and, unless asked only to check, sends a "resolution" request,
 * stores the size in the settings and hides the pop-up. A click on a button does the same as an
 * applying selection.
 */
#include "RecordingCamera.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "panels/IPixRateFrame.h"

#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

using SizeList = QList<QSizeF>;

class PixRateFrameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void refreshListsAndChecks_data();
    void refreshListsAndChecks();
    void secondRefreshLeavesOnlyTheNewButtons();
    void selectResolution_data();
    void selectResolution();
    void clickHidesAndApplies();

private:
    QWidget host;
    // The middle size, 1280 x 720, is the one init configures before every test.
    const SizeList threeSizes { QSizeF(640, 480), QSizeF(1280, 720), QSizeF(1920, 1080) };
};

void PixRateFrameTest::initTestCase()
{
    uiScale = uiScaleX = uiScaleY = 1.0;
    IConfigureService::instance()->load();
    host.resize(800, 600);
    host.show();
}

void PixRateFrameTest::init()
{
    // Reset before each test because the applying rows and the click change the configured
    // resolution.
    IConfigureService::instance()->setCameraResolution(QSize(1280, 720));
}

void PixRateFrameTest::refreshListsAndChecks_data()
{
    QTest::addColumn<SizeList>("offered");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("checked");

    QTest::newRow("configured among three")
        << threeSizes << QStringList { "640 x 480", "1280 x 720", "1920 x 1080" } << 1;
    // Checked index -1 means no button is checked: the configured 1280 x 720 is not offered here,
    // and nothing is offered in the last row.
    QTest::newRow("configured not offered")
        << SizeList { QSizeF(640, 480), QSizeF(1920, 1080) } << QStringList { "640 x 480", "1920 x 1080" } << -1;
    QTest::newRow("no sizes") << SizeList {} << QStringList {} << -1;
}

void PixRateFrameTest::refreshListsAndChecks()
{
    QFETCH(SizeList, offered);
    QFETCH(QStringList, texts);
    QFETCH(int, checked);
    RecordingCamera camera;
    camera.sizes = offered;
    IPixRateFrame frame(nullptr, &host);
    frame.refreshResolutions();

    QStringList shown;
    for (QRadioButton* button : frame.resolutionButtons()) {
        shown << button->text();
        QCOMPARE(button->parentWidget(), &frame);
    }
    QCOMPARE(shown, texts);
    QCOMPARE(frame.resolutions(), offered);
    QCOMPARE(frame.checkedIndex(), checked);
    // The layout holds only the buttons, one per size.
    QCOMPARE(frame.layout()->count(), offered.size());
    const int margin = 20;
    QCOMPARE(frame.layout()->contentsMargins(), QMargins(margin, margin, margin, margin));
    // The refresh applies nothing, and with no sizes neither does a selection.
    QVERIFY(camera.requests.isEmpty());
    if (offered.isEmpty()) {
        // With nothing offered, even an applying call returns false and sends nothing, where a
        // filled list would fall back to its first size.
        QVERIFY(!frame.selectResolution(QSizeF(1920, 1080), false));
        QVERIFY(camera.requests.isEmpty());
    }
}

void PixRateFrameTest::secondRefreshLeavesOnlyTheNewButtons()
{
    RecordingCamera camera;
    camera.sizes = threeSizes;
    IPixRateFrame frame(nullptr, &host);
    frame.refreshResolutions();
    // Guarded pointers to the first and last buttons of the first refresh, which become null once
    // a refresh deletes them.
    const QList<QPointer<QRadioButton>> old { frame.resolutionButtons().first(), frame.resolutionButtons().last() };

    camera.sizes = { QSizeF(800, 600), QSizeF(1280, 720) };
    frame.refreshResolutions();
    QCOMPARE(frame.resolutions(), camera.sizes);
    QCOMPARE(frame.layout()->count(), 2);
    QCOMPARE(frame.findChildren<QRadioButton*>().size(), 2);
    for (const auto& button : old)
        QVERIFY(button.isNull());
    // After the refresh 1280 x 720 is the second of the two new sizes, so index 1 is checked, and
    // still nothing is applied.
    QCOMPARE(frame.checkedIndex(), 1);
    QVERIFY(camera.requests.isEmpty());
}

void PixRateFrameTest::selectResolution_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("checkOnly");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("checked");
    QTest::addColumn<bool>("applied");

    QTest::newRow("offered, check only") << QSizeF(1920, 1080) << true << true << 2 << false;
    QTest::newRow("offered, apply") << QSizeF(640, 480) << false << true << 0 << true;
    // QSizeF compares with fuzzy equality, so 1920.0000000001 matches 1920 and the request carries
    // the listed 1920 x 1080.
    QTest::newRow("compared as reals") << QSizeF(1920.0000000001, 1080) << false << true << 2 << true;
    // An unlisted size still checks the first button; with checkOnly false that first size, 640 x
    // 480, is applied as well.
    QTest::newRow("not offered, check only") << QSizeF(3840, 2160) << true << false << 0 << false;
    QTest::newRow("not offered applies the first") << QSizeF(3840, 2160) << false << false << 0 << true;
}

void PixRateFrameTest::selectResolution()
{
    QFETCH(QSizeF, size);
    QFETCH(bool, checkOnly);
    QFETCH(bool, listed);
    QFETCH(int, checked);
    QFETCH(bool, applied);
    RecordingCamera camera;
    camera.sizes = threeSizes;
    IPixRateFrame frame(nullptr, &host);
    frame.refreshResolutions();
    frame.showFrame(true);
    QVERIFY(frame.isVisible());

    QCOMPARE(frame.selectResolution(size, checkOnly), listed);
    QCOMPARE(frame.checkedIndex(), checked);
    // Applying hides the pop-up; checking only leaves it open.
    QCOMPARE(frame.isVisible(), !applied);
    if (applied) {
        const QSizeF expected = threeSizes.at(checked);
        QCOMPARE(camera.requests.size(), 1);
        QCOMPARE(camera.requests.first().second.toSizeF(), expected);
        QCOMPARE(QSizeF(IConfigureService::instance()->cameraResolution()), expected);
    } else {
        QVERIFY(camera.requests.isEmpty());
        // Nothing applied leaves the configured resolution at init's 1280 x 720.
        QCOMPARE(IConfigureService::instance()->cameraResolution(), QSize(1280, 720));
    }
}

void PixRateFrameTest::clickHidesAndApplies()
{
    RecordingCamera camera;
    camera.sizes = threeSizes;
    IPixRateFrame frame(nullptr, &host);
    frame.refreshResolutions();
    frame.showFrame(true);
    // A click on the last button, 1920 x 1080, applies it like selectResolution with checkOnly
    // false.
    QTest::mouseClick(frame.resolutionButtons().last(), Qt::LeftButton);
    QVERIFY(!frame.isVisible());
    QCOMPARE(frame.checkedIndex(), 2);
    QCOMPARE(camera.requests.size(), 1);
    QCOMPARE(camera.requests.first().first, QStringLiteral("resolution"));
    QCOMPARE(camera.requests.first().second.toSizeF(), QSizeF(1920, 1080));
    // The settings keep an integer QSize, while the request carries a QSizeF.
    QCOMPARE(IConfigureService::instance()->cameraResolution(), QSize(1920, 1080));
}

QTEST_MAIN(PixRateFrameTest)
#include "tst_pixrateframe.moc"
