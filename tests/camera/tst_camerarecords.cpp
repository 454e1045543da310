/*
 * Tests the global currentCamera and cameraList records and the defaults of CameraParameterSet.
 * The slots share that global state and QtTest runs them in declaration order.
 * noCameraBeforeDiscovery must come first, because recordCopiesEveryField appends to cameraList
 * and replaces currentCamera.
 */
#include "camera/ICameraInfo.h"
#include "camera/base/CameraParameter.h"

#include <QtTest>

class CameraRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noCameraBeforeDiscovery();
    void newParameterSetHoldsTwentyZeros();
    void recordCopiesEveryField();
};

void CameraRecordsTest::noCameraBeforeDiscovery()
{
    QCOMPARE(currentCamera.id, -1);
    QVERIFY(cameraList.isEmpty());
    // Empty, not null: callers compare and concatenate them.
    QVERIFY(!currentCamera.description.isNull());
    QVERIFY(currentCamera.description.isEmpty());
}

void CameraRecordsTest::newParameterSetHoldsTwentyZeros()
{
    const CameraParameterSet set;
    // Five parameters with four values each gives the twenty Double zeros.
    for (const CameraParameter& p : { set.contrast, set.saturation, set.brightness, set.exposure, set.focus }) {
        for (const QVariant& v : { p.minimum, p.maximum, p.defaultValue, p.currentValue }) {
            QCOMPARE(v.userType(), int(QMetaType::Double));
            QCOMPARE(v, QVariant(0.0));
        }
    }
}

void CameraRecordsTest::recordCopiesEveryField()
{
    ICameraInfo found;
    found.id = 2;
    found.pid = "1234";
    found.vid = "abcd";
    found.description = "Document Camera";
    cameraList.append(found);

    // Preset so the check below shows assignment replaces the whole record, empty device strings
    // included.
    currentCamera.videoDevice = "old video";
    currentCamera.audioDevice = "old audio";
    currentCamera = cameraList.first();
    QCOMPARE(currentCamera.id, 2);
    QCOMPARE(currentCamera.description, QString("Document Camera"));
    QVERIFY(currentCamera.videoDevice.isEmpty());
    QVERIFY(currentCamera.audioDevice.isEmpty());
}

QTEST_APPLESS_MAIN(CameraRecordsTest)
#include "tst_camerarecords.moc"
