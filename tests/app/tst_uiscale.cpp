/*
 * Tests computeUiScale, which derives uniform, x and y scale factors from the screen size against
 * a 1920x1080 reference, and applyUiScale, which writes them to the shell and board globals.
 * Screens wider than 16:9 take uniform from the height and narrower ones from the width. Screens
 * below 1420 wide shrink by width/1420 on every axis.
 */
#include "app/SettingsVariables.h"
#include "app/UiScale.h"

#include <QtTest>

class UiScaleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void factorsFollowScreenSize_data();
    void factorsFollowScreenSize();
    void applyWritesShellAndBoardFactors();
};

void UiScaleTest::factorsFollowScreenSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("uniform");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("reference 1920x1080") << 1920 << 1080 << 1.0 << 1.0 << 1.0;
    QTest::newRow("2560x1440") << 2560 << 1440 << 4.0 / 3 << 4.0 / 3 << 4.0 / 3;
    QTest::newRow("3840x2160") << 3840 << 2160 << 2.0 << 2.0 << 2.0;
    // x follows width alone (2560/1920) and y follows height alone (1080/1080); uniform takes the
    // smaller, 1.0, so content still fits.
    QTest::newRow("wider than 16:9 takes height") << 2560 << 1080 << 1.0 << 2560 / 1920.0 << 1.0;
    QTest::newRow("narrower than 16:9 takes width") << 1920 << 1200 << 1.0 << 1.0 << 1200 / 1080.0;
    QTest::newRow("ultrawide 3440x1440") << 3440 << 1440 << 4.0 / 3 << 3440 / 1920.0 << 4.0 / 3;
    // Sizes between 1420 and 1920 wide, here 1600 and 1440, keep 1.0 on all axes.
    QTest::newRow("1600x900 keeps reference") << 1600 << 900 << 1.0 << 1.0 << 1.0;
    QTest::newRow("1440x900 keeps reference") << 1440 << 900 << 1.0 << 1.0 << 1.0;
    // Below 1420 wide, all three factors are width/1420, here 1366/1420 ≈ 0.962, whatever the
    // height.
    QTest::newRow("1366x768 shrinks") << 1366 << 768 << 1366 / 1420.0 << 1366 / 1420.0 << 1366 / 1420.0;
    QTest::newRow("1280x1024 shrinks") << 1280 << 1024 << 1280 / 1420.0 << 1280 / 1420.0 << 1280 / 1420.0;
    QTest::newRow("1280x720 shrinks") << 1280 << 720 << 1280 / 1420.0 << 1280 / 1420.0 << 1280 / 1420.0;
    QTest::newRow("1024x768 shrinks") << 1024 << 768 << 1024 / 1420.0 << 1024 / 1420.0 << 1024 / 1420.0;
    QTest::newRow("1420 is the last reference width") << 1420 << 800 << 1.0 << 1.0 << 1.0;
}

void UiScaleTest::factorsFollowScreenSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, uniform);
    QFETCH(double, x);
    QFETCH(double, y);

    const UiScale scale = computeUiScale(width, height);
    QCOMPARE(scale.uniform, uniform);
    QCOMPARE(scale.x, x);
    QCOMPARE(scale.y, y);
}

void UiScaleTest::applyWritesShellAndBoardFactors()
{
    // These are the values before any apply, so the test depends on nothing having set the globals
    // earlier.
    QCOMPARE(uiScale, 0.0);
    QCOMPARE(boardUiScale, 1.0);

    // For 3440x1440, 1440/1080 = 4/3 gives uniform and y, and 3440/1920 ≈ 1.79 gives x; the board
    // factors must match the shell ones.
    applyUiScale(computeUiScale(3440, 1440));
    QCOMPARE(uiScale, 4.0 / 3);
    QCOMPARE(uiScaleX, 3440 / 1920.0);
    QCOMPARE(uiScaleY, 4.0 / 3);
    QCOMPARE(boardUiScale, uiScale);
    QCOMPARE(boardUiScaleX, uiScaleX);
    QCOMPARE(boardUiScaleY, uiScaleY);
}

QTEST_APPLESS_MAIN(UiScaleTest)
#include "tst_uiscale.moc"
