/*
 * Tests IDeviceEvent, a record of a point, a device id, a touch flag and an event. The record must
 * hold its own copy of the event, with a different pointer but the same type, through
 * construction, copying and assignment. The source event can then be destroyed while the record
 * still works. A default record holds no event, a zero point, no touch flag and device id 0.
 */
#include "board/IDeviceEvent.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QtTest>

#include <memory>

// The declaration lets a shared_ptr to an event be a QTest data column. The shared_ptr keeps each
// row's event alive from the _data function until the row runs.
Q_DECLARE_METATYPE(std::shared_ptr<QEvent>)

class DeviceEventTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultRecordIsEmpty();
    void recordKeepsItsOwnEventCopy_data();
    void recordKeepsItsOwnEventCopy();
    void copySurvivesItsSource();
    void assignmentReplacesTheEventCopy();
};

void DeviceEventTest::defaultRecordIsEmpty()
{
    const IDeviceEvent record;
    QVERIFY(!record.event());
    QCOMPARE(record.point(), QPointF(0, 0));
    QCOMPARE(record.isTouch(), false);
    QCOMPARE(record.deviceId(), 0);
}

void DeviceEventTest::recordKeepsItsOwnEventCopy_data()
{
    QTest::addColumn<std::shared_ptr<QEvent>>("source");
    QTest::addColumn<bool>("touch");

    QTest::newRow("mouse press") << std::shared_ptr<QEvent>(
        new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier))
                                 << false;
    QTest::newRow("mouse move") << std::shared_ptr<QEvent>(
        new QMouseEvent(QEvent::MouseMove, QPointF(3, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier))
                                << false;
    // Touch and tablet events are expected to set the touch flag, and mouse events are not.
    QTest::newRow("touch begin") << std::shared_ptr<QEvent>(new QTouchEvent(QEvent::TouchBegin)) << true;
    QTest::newRow("tablet press") << std::shared_ptr<QEvent>(new QTabletEvent(QEvent::TabletPress, QPointF(1, 1),
        QPointF(1, 1), QTabletEvent::Stylus, QTabletEvent::Pen, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::LeftButton,
        Qt::LeftButton)) << true;
    // With no event at all, the record is still expected to report touch.
    QTest::newRow("no event") << std::shared_ptr<QEvent>() << true;
}

void DeviceEventTest::recordKeepsItsOwnEventCopy()
{
    QFETCH(std::shared_ptr<QEvent>, source);
    QFETCH(bool, touch);

    const IDeviceEvent record(QPointF(12, 34), source.get(), 175);
    QCOMPARE(record.point(), QPointF(12, 34));
    QCOMPARE(record.deviceId(), 175);
    QCOMPARE(record.isTouch(), touch);
    if (!source) {
        QVERIFY(!record.event());
        return;
    }
    QVERIFY(record.event());
    QVERIFY(record.event() != source.get());
    QCOMPARE(record.event()->type(), source->type());
}

void DeviceEventTest::copySurvivesItsSource()
{
    QMouseEvent mouse(QEvent::MouseButtonRelease, QPointF(1, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The original lives in a unique_ptr so it can be destroyed before the copy is checked. If the
    // copy shared the original's event, it would point at freed memory after the reset.
    auto original = std::make_unique<IDeviceEvent>(QPointF(1, 2), &mouse, 175);
    const IDeviceEvent copy(*original);
    QVERIFY(copy.event() != original->event());
    original.reset();

    QVERIFY(copy.event());
    QCOMPARE(copy.event()->type(), QEvent::MouseButtonRelease);
    QCOMPARE(copy.point(), QPointF(1, 2));
    QCOMPARE(copy.isTouch(), false);
    QCOMPARE(copy.deviceId(), 175);
}

void DeviceEventTest::assignmentReplacesTheEventCopy()
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QTouchEvent touch(QEvent::TouchUpdate);

    IDeviceEvent stored(QPointF(0, 0), &press, 175);
    {
        const IDeviceEvent temporary(QPointF(5, 6), &touch, 3);
        // The temporary is destroyed at the closing brace, so the checks after the block prove
        // that the assigned copy owns its event.
        stored = temporary;
        QVERIFY(stored.event() != temporary.event());
    }
    QVERIFY(stored.event());
    QCOMPARE(stored.event()->type(), QEvent::TouchUpdate);
    QCOMPARE(stored.point(), QPointF(5, 6));
    QCOMPARE(stored.isTouch(), true);
    QCOMPARE(stored.deviceId(), 3);

    // Assigning an empty record must drop the stored event.
    stored = IDeviceEvent();
    QVERIFY(!stored.event());

    IDeviceEvent self(QPointF(1, 1), &press, 175);
    QEvent* const before = self.event();
    // Self-assignment goes through a reference. The event pointer must stay the same, so the
    // record keeps its event instead of replacing it.
    IDeviceEvent& alias = self;
    self = alias;
    QCOMPARE(self.event(), before);
}

QTEST_MAIN(DeviceEventTest)
#include "tst_deviceevent.moc"
