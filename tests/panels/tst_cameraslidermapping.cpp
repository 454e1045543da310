/*
 * Table tests CameraSliderMapping's two conversions, from a 0..100 slider position to a camera
 * value in a control's minimum..maximum range and back. A separate test covers ranges whose
 * minimum equals their maximum.
 */
#include "panels/CameraSliderMapping.h"

#include <QtTest>

namespace {

// Builds a control with only its range set.
CameraParameter control(int minimum, int maximum)
{
    CameraParameter record;
    record.minimum = minimum;
    record.maximum = maximum;
    return record;
}

} // namespace

class CameraSliderMappingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mapsBothWays_data();
    void mapsBothWays();
    void emptyRangeMapsEveryPositionToItsMinimum();
};

void CameraSliderMappingTest::mapsBothWays_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("cameraValue"); // position -> camera
    QTest::addColumn<int>("readValue");
    QTest::addColumn<int>("shownPosition"); // camera -> position

    // Position 50 of 0..255 is 127.5, truncated to 127; the camera value 128 reads back as 128 *
    // 100 / 255 = 50.2, shown as 50.
    QTest::newRow("0..255") << 0 << 255 << 50 << 127 << 128 << 50;
    QTest::newRow("0..255 ends") << 0 << 255 << 100 << 255 << 0 << 0;
    // Truncation toward zero, not floor: -21.12 is -21 and 33.59 is 33.
    QTest::newRow("-64..64") << -64 << 64 << 33 << -21 << -21 << 33;
    // The minimum -64 reads as position 0 and the maximum 64 reads as 100.
    QTest::newRow("-64..64 bottom") << -64 << 64 << 0 << -64 << 64 << 100;
    // 55 percent of 10 is 5.5, truncated to 5; 5 reads back as 50.
    QTest::newRow("0..10 halves truncate") << 0 << 10 << 55 << 5 << 5 << 50;
}

void CameraSliderMappingTest::mapsBothWays()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(int, cameraValue);
    QFETCH(int, readValue);
    QFETCH(int, shownPosition);
    const CameraParameter record = control(minimum, maximum);
    QCOMPARE(CameraSliderMapping::toCameraValue(record, position), cameraValue);
    QCOMPARE(CameraSliderMapping::toPosition(record, readValue), shownPosition);
}

void CameraSliderMappingTest::emptyRangeMapsEveryPositionToItsMinimum()
{
    // Zero-width ranges at 0 and at 7: every position gives the minimum, and any value, even one
    // above the range, reads as position 0.
    for (const int minimum : { 0, 7 }) {
        const CameraParameter record = control(minimum, minimum);
        for (const int position : { 0, 1, 50, 100 })
            QCOMPARE(CameraSliderMapping::toCameraValue(record, position), minimum);
        QCOMPARE(CameraSliderMapping::toPosition(record, minimum), 0);
        QCOMPARE(CameraSliderMapping::toPosition(record, minimum + 5), 0);
    }
    // The copy built before the first refresh holds reals.
    CameraParameter zeros;
    // Both ends are held as double 0.0 and must still give the integer 0 for any position.
    zeros.minimum = zeros.maximum = 0.0;
    QCOMPARE(CameraSliderMapping::toCameraValue(zeros, 73), 0);
}

QTEST_GUILESS_MAIN(CameraSliderMappingTest)
#include "tst_cameraslidermapping.moc"
