/*
 * Data-driven tests of the camera id helpers: pulling vendor and product ids out of device paths,
 * parsing configured id pairs while reporting malformed entries, matching a camera against a pair,
 * and checking the built-in id table. Each _data function supplies rows that QtTest runs through
 * the test of the same name.
 */
#include "camera/CameraDeviceIds.h"

#include <QtTest>

using IdList = QList<QPair<QString, QString>>;

class CameraDeviceIdsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void devicePath_data();
    void devicePath();
    void idPairs_data();
    void idPairs();
    void matching_data();
    void matching();
    void builtInTableHasEightCamerasOfThreeMakers();
};

void CameraDeviceIdsTest::devicePath_data()
{
    QTest::addColumn<QString>("path");
    // (vid, pid) of each record.
    QTest::addColumn<IdList>("expected");

    QTest::newRow("sysfs form") << "usb#vid_3a7c&pid_0101&mi_00#/dev/video2" << IdList { { "3a7c", "0101" } };
    // Capital prefixes, an interface piece after the ids and extra parts after another '#' still
    // give one record, with the ids in the case written.
    QTest::newRow("capitals, interface piece last")
        << "\\\\?\\USB#VID_046D&PID_0825&MI_00#6&2f3a8b1&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global"
        << IdList { { "046D", "0825" } };
    // Piece order and prefix case do not matter.
    QTest::newRow("product piece first") << "usb#PID_0102&Vid_3A7C#x" << IdList { { "3A7C", "0102" } };
    // The ids must stand in their own '&'-separated pieces; run together they give nothing.
    QTest::newRow("ids without &") << "usb#vid_3a7cpid_0101#/dev/video0" << IdList {};
    QTest::newRow("only a vendor id") << "usb#vid_3a7c&mi_00#/dev/video0" << IdList {};
    // Each '#'-separated part holding both ids gives its own record, in path order.
    QTest::newRow("two qualifying parts")
        << "usb#vid_1111&pid_2222#vid_3333&pid_4444&mi_02" << IdList { { "1111", "2222" }, { "3333", "4444" } };
    QTest::newRow("not a usb path") << "/dev/video0" << IdList {};
}

void CameraDeviceIdsTest::devicePath()
{
    QFETCH(QString, path);
    QFETCH(IdList, expected);

    // Every record must carry the index and description passed in, and a video device string that
    // is empty but not null.
    const QList<ICameraInfo> cameras = camerasInDevicePath(path, 7, QStringLiteral("Desk Camera"));
    IdList ids;
    for (const ICameraInfo& camera : cameras) {
        ids.append({ camera.vid, camera.pid });
        QCOMPARE(camera.id, 7);
        QCOMPARE(camera.description, QStringLiteral("Desk Camera"));
        QVERIFY(camera.videoDevice.isEmpty() && !camera.videoDevice.isNull());
    }
    QCOMPARE(ids, expected);
}

void CameraDeviceIdsTest::idPairs_data()
{
    QTest::addColumn<QStringList>("entries");
    // (product id, vendor id) pairs.
    QTest::addColumn<IdList>("pairs");
    QTest::addColumn<QStringList>("rejected");

    // Input is vendor:product, but each pair comes out as (product, vendor).
    QTest::newRow("vendor id first") << QStringList { "3a7c:0101" } << IdList { { "0101", "3a7c" } } << QStringList {};
    // Surrounding spaces are trimmed and the case is kept.
    QTest::newRow("spaces around") << QStringList { " 5B21:1001 " } << IdList { { "1001", "5B21" } } << QStringList {};
    QTest::newRow("any camera") << QStringList { "*" } << IdList { { "*", "*" } } << QStringList {};
    // Duplicates are found ignoring case, and the first spelling is the one kept.
    QTest::newRow("same pair in other case kept once")
        << QStringList { "3a7c:0101", "3A7C:0101" } << IdList { { "0101", "3a7c" } } << QStringList {};
    // A separator other than ':', a three-digit id, prefixed ids, a non-hex digit, an empty entry
    // and a doubled wildcard are all refused, and reported as written in input order.
    QTest::newRow("malformed entries") << QStringList { "3a7c-0101", "3a7c:101", "vid_3a7c:pid_0101", "3a7g:0101", "",
        "**" } << IdList {} << QStringList { "3a7c-0101", "3a7c:101", "vid_3a7c:pid_0101", "3a7g:0101", "", "**" };
}

void CameraDeviceIdsTest::idPairs()
{
    QFETCH(QStringList, entries);
    QFETCH(IdList, pairs);
    QFETCH(QStringList, rejected);

    QList<CameraIdPair> found;
    QStringList refused;
    // Both lists start empty, so the comparisons cover exactly what this call appended.
    appendCameraIdPairs(entries, &found, &refused);
    QCOMPARE(found, pairs);
    QCOMPARE(refused, rejected);
}

void CameraDeviceIdsTest::matching_data()
{
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("pairVendor");
    QTest::addColumn<QString>("pairProduct");
    QTest::addColumn<bool>("matches");

    QTest::newRow("same") << "3a7c"
                          << "0101"
                          << "3a7c"
                          << "0101" << true;
    // Ids are compared ignoring case.
    QTest::newRow("case differs") << "3a7c"
                                  << "a001"
                                  << "3A7C"
                                  << "A001" << true;
    // Order matters: a camera whose vendor id equals the pair's product id does not match.
    QTest::newRow("ids swapped") << "0101"
                                 << "3a7c"
                                 << "3a7c"
                                 << "0101" << false;
    QTest::newRow("other product") << "3a7c"
                                   << "0102"
                                   << "3a7c"
                                   << "0101" << false;
    // '*' for both ids matches any camera.
    QTest::newRow("any camera") << "1234"
                                << "5678"
                                << "*"
                                << "*" << true;
}

void CameraDeviceIdsTest::matching()
{
    QFETCH(QString, vid);
    QFETCH(QString, pid);
    QFETCH(QString, pairVendor);
    QFETCH(QString, pairProduct);
    QFETCH(bool, matches);

    ICameraInfo camera;
    camera.vid = vid;
    camera.pid = pid;
    // The pair is given as (product, vendor), the order appendCameraIdPairs produces.
    QCOMPARE(cameraMatches(camera, { pairProduct, pairVendor }), matches);
}

// The built-in table must parse with no rejections into eight pairs whose vendor ids, compared in
// lower case, come to three.
void CameraDeviceIdsTest::builtInTableHasEightCamerasOfThreeMakers()
{
    QList<CameraIdPair> pairs;
    QStringList rejected;
    appendCameraIdPairs(builtInCameraIds(), &pairs, &rejected);
    QVERIFY2(rejected.isEmpty(), qPrintable(rejected.join(',')));
    QCOMPARE(pairs.size(), 8);
    QSet<QString> vendors;
    for (const CameraIdPair& pair : qAsConst(pairs))
        vendors.insert(pair.second.toLower());
    QCOMPARE(vendors.size(), 3);
}

QTEST_GUILESS_MAIN(CameraDeviceIdsTest)
#include "tst_cameradeviceids.moc"
