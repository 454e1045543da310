/*
 * Runs the query functions and IOpencvThread against a real device, using the default device
 * access. initTestCase skips everything unless the variable parses as an integer and that node
 * opens as a capture device. streamsAndObeys gathers error codes and frames through signal lambdas
 * that capture locals by reference, which is sound because the thread lives in the same scope.
 */
#include "camera/CameraQueries.h"
#include "camera/IOpencvThread.h"
#include "camera/base/CameraCodes.h"

#include <QtTest>

// Against a real camera, only when asked: LUMIDRA_CAMERA_SMOKE=N uses /dev/videoN.
class CameraSmokeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void queriesAnswer();
    void streamsAndObeys();

private:
    // Stays -1 until initTestCase sets it; a skip there skips every test.
    int index = -1;
};

void CameraSmokeTest::initTestCase()
{
    bool ok = false;
    // ok stays false when the variable is unset or not an integer.
    index = qEnvironmentVariableIntValue("LUMIDRA_CAMERA_SMOKE", &ok);
    if (!ok)
        QSKIP("set LUMIDRA_CAMERA_SMOKE to a device index to run against a real camera");
    if (!openVideoCaptureNode(index))
        QSKIP("no video capture device at that index");
}

void CameraSmokeTest::queriesAnswer()
{
    CameraParameterSet parameters;
    QVERIFY(queryCameraParameters(index, &parameters));
    QList<QSizeF> sizes;
    QVERIFY(captureResolutions(index, &sizes));
    QVERIFY(!sizes.isEmpty());
    QStringList names;
    QVERIFY(videoDeviceNames(&names));
    QVERIFY(!names.isEmpty());
}

void CameraSmokeTest::streamsAndObeys()
{
    IOpencvThread thread;
    QList<int> codes;
    int frames = 0;
    connect(&thread, &IOpencvThread::sgError, this, [&](int code) { codes.append(code); });
    connect(&thread, &IOpencvThread::sgCameraFrame, this, [&](const QImage&) { ++frames; });

    thread.start(index);
    // Exactly one code, CAMERA_ERROR_RUNNING, must arrive within ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(codes, QList<int> { CAMERA_ERROR_RUNNING }, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(frames > 0, 5000);
    QVERIFY(!thread.image(IMAGE_EFFECT_COLOR).isNull());

    // The smallest offered size is taken without a refusal.
    QList<QSizeF> sizes;
    QVERIFY(captureResolutions(index, &sizes));
    // Frames must keep coming after the change, no further code may arrive, and images must take
    // the new size.
    thread.setProperty(CAMERA_PROPERTY_RESOLUTION, sizes.first());
    const int before = frames;
    QTRY_VERIFY_WITH_TIMEOUT(frames > before + 5, 10000);
    QCOMPARE(codes, QList<int> { CAMERA_ERROR_RUNNING });
    QCOMPARE(thread.image(IMAGE_EFFECT_COLOR).size(), sizes.first().toSize());

    thread.setProperty(CAMERA_PROPERTY_EXPOSURE, CAMERA_AUTOMATIC_VALUE);
    // The thread must be finished once stop returns.
    thread.stop();
    QVERIFY(thread.isFinished());
}

QTEST_GUILESS_MAIN(CameraSmokeTest)
#include "tst_camerasmoke.moc"
