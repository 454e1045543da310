/*
 * Checks boardAreaGeometry against fixed rows. For an available screen size and a UI scale, it
 * must give the board area, the picture size and five margins. The margins are listed as picture,
 * left, right, top, bottom, and the test rebuilds that list from the struct fields before
 * comparing.
 */
#include "ui/BoardAreaGeometry.h"

#include <QtTest>

class BoardAreaGeometryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void areaPictureAndMargins_data();
    void areaPictureAndMargins();
};

void BoardAreaGeometryTest::areaPictureAndMargins_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QVector<int>>("margins"); // picture, left, right, top, bottom

    // At scale 1 the area is 1920 − 200 − 60 = 1660 by 1040 − 40 − 100 = 900. The picture takes
    // the 10 px picture margin off each side: 1640x880.
    QTest::newRow("1080p with a 40 px task bar")
        << QSize(1920, 1040) << 1.0 << QSizeF(1660, 900) << QSize(1640, 880) << QVector<int> { 10, 200, 60, 40, 100 };
    // The same margins on the full height: 1080 − 140 = 940.
    QTest::newRow("whole 1080p screen") << QSize(1920, 1080) << 1.0 << QSizeF(1660, 940) << QSize(1640, 920)
                                        << QVector<int> { 10, 200, 60, 40, 100 };
    // 200·s = 266.67 and 40·s = 53.33: the area is truncated once, after subtracting.
    QTest::newRow("1440p") << QSize(2560, 1400) << 4.0 / 3 << QSizeF(2213, 1213) << QSize(2186, 1186)
                           << QVector<int> { 13, 266, 80, 53, 133 };
    // Every margin doubles: 3840 − 400 − 120 = 3320 and 2100 − 80 − 200 = 1820.
    QTest::newRow("4K") << QSize(3840, 2100) << 2.0 << QSizeF(3320, 1820) << QSize(3280, 1780)
                        << QVector<int> { 20, 400, 120, 80, 200 };
    // A scale below 1 shrinks the margins: 1366 − 260·s = 1115.89 becomes 1115, and 728 − 140·s =
    // 593.32 becomes 593.
    QTest::newRow("1366x768 shrinks") << QSize(1366, 728) << 1366.0 / 1420 << QSizeF(1115, 593) << QSize(1095, 573)
                                      << QVector<int> { 9, 192, 57, 38, 96 };
}

void BoardAreaGeometryTest::areaPictureAndMargins()
{
    QFETCH(QSize, available);
    QFETCH(double, scale);
    QFETCH(QSizeF, area);
    QFETCH(QSize, picture);
    QFETCH(QVector<int>, margins);

    const BoardAreaGeometry geometry = boardAreaGeometry(available, scale);
    QCOMPARE(geometry.boardArea, area);
    QCOMPARE(geometry.pictureSize, picture);
    const QVector<int> actual { geometry.pictureMargin, geometry.leftMargin, geometry.rightMargin, geometry.topMargin,
        geometry.bottomMargin };
    QCOMPARE(actual, margins);
}

// No QApplication is created, so the geometry is computed without one.
QTEST_APPLESS_MAIN(BoardAreaGeometryTest)
#include "tst_boardareageometry.moc"
