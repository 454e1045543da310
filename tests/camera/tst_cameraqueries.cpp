/*
 * Tests the camera query functions against recorded V4L2 nodes. A RecordedV4l2Devices map, keyed
 * by node index, is passed in place of real hardware. The helpers build capture nodes, control
 * ranges and frame-size entries, and each test inserts nodes at chosen indices before calling
 * captureResolutions, queryCameraParameters, videoDeviceNames or openVideoCaptureNode. Debug
 * messages a call must print are registered with ignoreMessage before that call. The last test
 * uses IV4l2Devices over a temporary folder of plain files.
 */
#include "RecordedV4l2Devices.h"
#include "camera/CameraQueries.h"
#include "camera/IV4l2Devices.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// Builds a capture node with five controls; each addControl gets a range of id, minimum, maximum
// and default, then the current value, so brightness reads back as -64, 64, 0, 12.
RecordedNode cameraWithControls()
{
    RecordedNode node = captureNode("Lumidra Document Camera");
    addControl(node, range(V4L2_CID_BRIGHTNESS, -64, 64, 0), 12);
    addControl(node, range(V4L2_CID_CONTRAST, 0, 95, 32), 40);
    addControl(node, range(V4L2_CID_SATURATION, 0, 100, 55), 60);
    // Marked inactive so everyControlReadInDeviceUnits can show an inactive control is still read.
    addControl(node, range(V4L2_CID_EXPOSURE_ABSOLUTE, 1, 5000, 157, V4L2_CTRL_FLAG_INACTIVE), 300);
    addControl(node, range(V4L2_CID_FOCUS_ABSOLUTE, 0, 1023, 68), 250);
    return node;
}

v4l2_frmsizeenum discrete(quint32 width, quint32 height)
{
    // Value-initialised so every field but type and the discrete size stays zero.
    v4l2_frmsizeenum size {};
    size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    size.discrete.width = width;
    size.discrete.height = height;
    return size;
}

v4l2_frmsizeenum stepwise(quint32 minWidth, quint32 minHeight, quint32 maxWidth, quint32 maxHeight)
{
    v4l2_frmsizeenum size {};
    size.type = V4L2_FRMSIZE_TYPE_STEPWISE;
    size.stepwise.min_width = minWidth;
    size.stepwise.min_height = minHeight;
    size.stepwise.max_width = maxWidth;
    size.stepwise.max_height = maxHeight;
    // Steps are fixed at 16 by 8; the tests expect only the two corner sizes, whatever the step.
    size.stepwise.step_width = 16;
    size.stepwise.step_height = 8;
    return size;
}

QList<QVariant> values(const CameraParameter& parameter)
{
    // Order is minimum, maximum, default, current, so one QCOMPARE checks a whole parameter.
    return { parameter.minimum, parameter.maximum, parameter.defaultValue, parameter.currentValue };
}

} // namespace

using FormatList = QList<QPair<quint32, QList<v4l2_frmsizeenum>>>;
// Needed so addColumn and QFETCH can carry the format list as test data.
Q_DECLARE_METATYPE(FormatList)

class CameraQueriesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizesListedOnceSortedByWidth_data();
    void sizesListedOnceSortedByWidth();
    void controlStates_data();
    void controlStates();
    void everyControlReadInDeviceUnits();
    void metadataNodeIsSkipped();
    void missingDeviceLeavesResultsUntouched();
    void systemNodesFromDeviceFolder();
};

void CameraQueriesTest::sizesListedOnceSortedByWidth_data()
{
    QTest::addColumn<FormatList>("formats");
    QTest::addColumn<QList<QSizeF>>("expected");

    // Sorting goes by width alone and keeps input order, so 640x480 stays ahead of 640x360.
    QTest::newRow("equal widths keep their order") << FormatList {
        { V4L2_PIX_FMT_MJPEG, { discrete(1920, 1080), discrete(640, 480), discrete(1280, 720), discrete(640, 360) } }
    } << QList<QSizeF> { { 640, 480 }, { 640, 360 }, { 1280, 720 }, { 1920, 1080 } };
    // 640x480 appears under both MJPEG and YUYV but must be listed once.
    QTest::newRow("size offered in two formats")
        << FormatList { { V4L2_PIX_FMT_MJPEG, { discrete(1280, 720), discrete(640, 480) } },
               { V4L2_PIX_FMT_YUYV, { discrete(640, 480), discrete(320, 240) } } }
        << QList<QSizeF> { { 320, 240 }, { 640, 480 }, { 1280, 720 } };
    QTest::newRow("stepwise range gives its ends")
        << FormatList { { V4L2_PIX_FMT_YUYV, { stepwise(160, 120, 1920, 1080) } } }
        << QList<QSizeF> { { 160, 120 }, { 1920, 1080 } };
    // No formats still succeeds and gives an empty list.
    QTest::newRow("no formats") << FormatList {} << QList<QSizeF> {};
}

void CameraQueriesTest::sizesListedOnceSortedByWidth()
{
    QFETCH(FormatList, formats);
    QFETCH(QList<QSizeF>, expected);

    RecordedV4l2Devices devices;
    RecordedNode camera = captureNode("Lumidra Document Camera");
    camera.formats = formats;
    devices.nodes.insert(0, camera);

    QList<QSizeF> sizes;
    // True is expected even when the list comes back empty.
    QVERIFY(captureResolutions(0, &sizes, devices));
    QCOMPARE(sizes, expected);
}

void CameraQueriesTest::controlStates_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("currentReadable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<QVariant>>("expected");

    // A set already holding values: what cannot be read must keep them.
    const QList<QVariant> earlier { 1.5, 2.5, 3.5, 4.5 };
    QTest::newRow("readable") << true << 0u << true << QString() << QList<QVariant> { 0, 1023, 68, 250 };
    // A missing control prints the focus error and leaves the earlier values in place.
    QTest::newRow("missing") << false << 0u << true << "Get Focus Parameter Error." << earlier;
    QTest::newRow("disabled") << true << quint32(V4L2_CTRL_FLAG_DISABLED) << true << "Get Focus Parameter Error."
                              << earlier;
    // Minimum, maximum and default are read; the unreadable current value falls back to the
    // default, 68.
    QTest::newRow("current value unreadable stores the default")
        << true << 0u << false << "Get Focus Cur value error." << QList<QVariant> { 0, 1023, 68, 68 };
}

void CameraQueriesTest::controlStates()
{
    QFETCH(bool, present);
    QFETCH(quint32, flags);
    QFETCH(bool, currentReadable);
    QFETCH(QString, message);
    QFETCH(QList<QVariant>, expected);

    RecordedNode camera = cameraWithControls();
    // Focus is removed from both maps so each row can put back the control and its current value
    // separately.
    camera.controls.remove(V4L2_CID_FOCUS_ABSOLUTE);
    camera.values.remove(V4L2_CID_FOCUS_ABSOLUTE);
    if (present)
        camera.controls.insert(V4L2_CID_FOCUS_ABSOLUTE, range(V4L2_CID_FOCUS_ABSOLUTE, 0, 1023, 68, flags));
    if (currentReadable)
        camera.values.insert(V4L2_CID_FOCUS_ABSOLUTE, 250);
    RecordedV4l2Devices devices;
    // Index 3 shows the index reaches the device map as given.
    devices.nodes.insert(3, camera);

    CameraParameterSet parameters;
    parameters.focus.minimum = 1.5;
    parameters.focus.maximum = 2.5;
    parameters.focus.defaultValue = 3.5;
    parameters.focus.currentValue = 4.5;
    // Rows with a message register it, so the test fails if it is not printed.
    if (!message.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, message.toUtf8().constData());

    // The call succeeds even when focus could not be read.
    QVERIFY(queryCameraParameters(3, &parameters, devices));
    QCOMPARE(values(parameters.focus), expected);
    // The other controls are read whatever happened to focus.
    QCOMPARE(values(parameters.brightness), (QList<QVariant> { -64, 64, 0, 12 }));
}

void CameraQueriesTest::everyControlReadInDeviceUnits()
{
    RecordedV4l2Devices devices;
    devices.nodes.insert(0, cameraWithControls());

    CameraParameterSet parameters;
    QVERIFY(queryCameraParameters(0, &parameters, devices));
    QCOMPARE(values(parameters.brightness), (QList<QVariant> { -64, 64, 0, 12 }));
    QCOMPARE(values(parameters.contrast), (QList<QVariant> { 0, 95, 32, 40 }));
    QCOMPARE(values(parameters.saturation), (QList<QVariant> { 0, 100, 55, 60 }));
    // Inactive (auto exposure is on) is still readable.
    QCOMPARE(values(parameters.exposure), (QList<QVariant> { 1, 5000, 157, 300 }));
    QCOMPARE(values(parameters.focus), (QList<QVariant> { 0, 1023, 68, 250 }));
    // Values read from a device are Int, while a fresh set holds Double.
    QCOMPARE(parameters.exposure.maximum.userType(), int(QMetaType::Int));
}

void CameraQueriesTest::metadataNodeIsSkipped()
{
    RecordedV4l2Devices devices;
    RecordedNode first = cameraWithControls();
    first.formats = { { V4L2_PIX_FMT_MJPEG, { discrete(640, 480) } } };
    devices.nodes.insert(0, first);
    // Metadata nodes at 1 and 3 share a name with a capture node but must not be listed.
    devices.nodes.insert(1, metadataNode("Lumidra Document Camera"));
    devices.nodes.insert(2, captureNode("Second Camera"));
    devices.nodes.insert(3, metadataNode("Second Camera"));

    QStringList names { "kept" };
    QVERIFY(videoDeviceNames(&names, devices));
    // Names are appended after what the list already held.
    QCOMPARE(names, (QStringList { "kept", "Lumidra Document Camera", "Second Camera" }));

    QList<QSizeF> sizes { QSizeF(1, 1) };
    QTest::ignoreMessage(QtDebugMsg, "directshow BindFilter error");
    // A metadata node is refused like a missing device and leaves the sizes untouched.
    QVERIFY(!captureResolutions(1, &sizes, devices));
    QCOMPARE(sizes, QList<QSizeF> { QSizeF(1, 1) });

    CameraParameterSet parameters;
    QTest::ignoreMessage(QtDebugMsg, "directshow BindFilter error");
    QVERIFY(!queryCameraParameters(1, &parameters, devices));
    // The set keeps its Double 0.0 default.
    QCOMPARE(parameters.focus.maximum, QVariant(0.0));
}

void CameraQueriesTest::missingDeviceLeavesResultsUntouched()
{
    RecordedV4l2Devices devices;
    devices.nodes.insert(0, cameraWithControls());

    // Both a negative index and an index with no node fail the same way.
    for (const int index : { -1, 1 }) {
        CameraParameterSet parameters;
        QTest::ignoreMessage(QtDebugMsg, "directshow BindFilter error");
        QVERIFY(!queryCameraParameters(index, &parameters, devices));
        QCOMPARE(values(parameters.brightness), (QList<QVariant> { 0.0, 0.0, 0.0, 0.0 }));
    }
    QVERIFY(!openVideoCaptureNode(-1, devices));
}

void CameraQueriesTest::systemNodesFromDeviceFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Only names of "video" followed by digits count, so videoX, vbi0 and video1a are ignored, and
    // indices come back in numeric order.
    for (const char* name : { "video10", "video2", "video0", "videoX", "vbi0", "video1a" }) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    IV4l2Devices devices(folder.path());
    QCOMPARE(devices.nodeIndices(), (QList<int> { 0, 2, 10 }));

    // An ordinary file answers no V4L2 ioctl.
    QVERIFY(devices.open(2));
    // The file opens, but it is not a capture node.
    QVERIFY(!openVideoCaptureNode(2, devices));
    // No video3 file exists, so opening fails.
    QVERIFY(!devices.open(3));
}

QTEST_GUILESS_MAIN(CameraQueriesTest)
#include "tst_cameraqueries.moc"
