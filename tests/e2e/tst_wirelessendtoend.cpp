#include "ClockedWait.h"
#include "PartialAreaCaptureStep.h"
#include "ScreenSearch.h"
#include "TextStep.h"
#include "TimedCaptureStep.h"
#include "TimelapseStep.h"
#include "WirelessPhotoStep.h"
#include "WirelessSession.h"
#include "X11Tools.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <algorithm>

using e2e::grabScreen;
using e2e::iconCentres;
using e2e::isInk;
using e2e::isPaper;
using e2e::share;
using wirelessphoto::isDesk;
using wirelessphoto::spaceSavesTheCamerasOwnPhoto;
using x11::tool;

namespace {

// The pen's default colour, red, laid over the page.
bool isRedStroke(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

void xdotool(const QStringList& arguments)
{
    tool(QStringLiteral("xdotool"), arguments, x11::waitMs);
}

// Starts the camera at 2592 x 1944, where a photo is the camera's own picture, each coming
// `photoDelay` seconds after it was asked for; returns once the program shows the page.
void startWithSlowPhotos(e2e::WirelessSession& session, const QString& photoDelay)
{
    session.start({ QStringLiteral("--resolution"), QStringLiteral("9"), QStringLiteral("--photo-delay"), photoDelay });
    if (QTest::currentTestFailed())
        return;
    WAIT_VERIFY(session.log().contains("start app sync resolution: QSize(2592, 1944)"), x11::waitMs);
    // The page shows in the middle of the board.
    WAIT_VERIFY(share(grabScreen(), QRect(860, 440, 200, 200), isPaper) > 0.4, x11::waitMs);
}

// Whether every photo in the folder reads whole at 2592 x 1944: the last may still be being
// written when a series ends.
bool allAtFullSize(const QDir& photos)
{
    const QStringList files = photos.entryList(QDir::Files);
    return std::all_of(files.begin(), files.end(),
        [&](const QString& file) { return QImage(photos.filePath(file)).size() == QSize(2592, 1944); });
}

} // namespace

// The shipped program, start to finish, on the simulated wireless camera: all of it on
// 127.0.0.1, with settings in a folder of its own.
class WirelessEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void liveStrokePhotoAndClose();
    void lateCameraSendsItsOwnPhoto();
    void silentCommandPortIsLeftForTheNextConnection();
    void photoTooLateIsToldAndTheNextSpaceSavesItsOwn();
    void timedSeriesOfSlowPhotosEnds();
    void stoppedSeriesPhotoCountsForNoOther();
};

void WirelessEndToEndTest::liveStrokePhotoAndClose()
{
    e2e::WirelessSession session;
    // The main window appears maximised once the camera runs.
    session.start();
    if (QTest::currentTestFailed())
        return;
    const QString data = session.data();
    const QString settingsPath = session.settingsPath();

    // It shows the camera's live page: paper with lines of text in the middle of the board, the
    // dark desk beside it, and the desk's marker moving from frame to frame.
    const QRect middle(860, 440, 200, 200);
    const QRect desk(380, 500, 60, 60);
    const QRect deskEdge(200, 880, 560, 80);
    QImage screen;
    const auto pageShown = [&]() {
        screen = grabScreen();
        return share(screen, middle, isPaper) > 0.4 && share(screen, middle, isInk) > 0.03
            && share(screen, desk, isDesk) > 0.9;
    };
    WAIT_VERIFY(pageShown(), x11::waitMs);
    const QImage before = screen.copy(deskEdge);
    WAIT_VERIFY(grabScreen().copy(deskEdge) != before, x11::waitMs);

    // The board toolbar along the right edge: Move, then the pen. The start tool is Move.
    const QList<QPoint> tools = e2e::boardTools(screen);
    QVERIFY2(tools.size() >= 8, qPrintable(QString::number(tools.size())));
    const QPoint pen = tools.at(1);
    x11::click(pen);

    // A stroke across the page, paced like a hand; the result is waited for below.
    QStringList stroke { QStringLiteral("mousemove"), QStringLiteral("820"), QStringLiteral("300"),
        QStringLiteral("mousedown"), QStringLiteral("1") };
    for (int step = 1; step <= 20; ++step) {
        stroke << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
               << QString::number(820 + step * 15) << QString::number(300 + step * 20);
    }
    stroke << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(stroke);
    WAIT_VERIFY(share(grabScreen(), QRect(820, 300, 300, 400), isRedStroke) > 0.002, x11::waitMs);

    // Space takes a photo: a new picture file with the page and the stroke.
    xdotool({ QStringLiteral("key"), QStringLiteral("space") });
    QDir photos(data + QStringLiteral("/lumidra/photo"));
    QImage photo;
    const auto photoSaved = [&]() {
        const QStringList files = photos.entryList(QDir::Files);
        if (files.size() != 1)
            return false;
        photo = QImage(photos.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
        return !photo.isNull();
    };
    WAIT_VERIFY(photoSaved(), x11::waitMs);
    const QRect photoMiddle(photo.width() / 2 - 100, photo.height() / 2 - 100, 200, 200);
    QVERIFY2(share(photo, photoMiddle, isPaper) > 0.4, qPrintable(photos.entryList().join(' ')));
    QVERIFY(share(photo, photoMiddle, isInk) > 0.03);
    QVERIFY(share(photo, QRect(10, photo.height() / 2, photo.width() / 10, 20), isDesk) > 0.9);
    QVERIFY(share(photo, photo.rect(), isRedStroke) > 0.0005);

    // Pen pop-ups: width 20 from the Thickness pop-up's discs (1, 3, 5, 7, 10, 20, 30 from the
    // top), blue from the Color pop-up's swatches; the next stroke is blue and about 20 wide.
    {
        const auto isBlueStroke
            = [](QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 100 && qGreen(pixel) < 100; };
        // Some icons show as two runs of light lines: the buttons are evenly spaced from Move and Pen.
        const auto toolButton = [&](int index) { return tools.at(0) + (tools.at(1) - tools.at(0)) * index; };
        const QPoint thickness = toolButton(2);
        const QPoint colour = toolButton(3);
        // The pop-ups open left of the board toolbar, level with their button, over the desk.
        const auto popUpStrip
            = [](const QPoint& button, int half) { return QRect(1780, button.y() - half, 80, 2 * half); };
        x11::click(thickness);
        QList<QPoint> discs;
        WAIT_VERIFY((discs = iconCentres(grabScreen(), popUpStrip(thickness, 150), true)).size() == 7, x11::waitMs);
        x11::click(discs.at(5));

        x11::click(colour);
        QPoint blue;
        const auto blueSwatchShown = [&]() {
            const QImage shot = grabScreen();
            const QRect strip = popUpStrip(colour, 200);
            QPoint sum;
            int count = 0;
            for (int y = strip.top(); y <= strip.bottom(); ++y) {
                for (int x = strip.left(); x <= strip.right(); ++x) {
                    if (shot.rect().contains(x, y) && isBlueStroke(shot.pixel(x, y))) {
                        sum += QPoint(x, y);
                        ++count;
                    }
                }
            }
            blue = count > 200 ? sum / count : QPoint();
            return count > 200;
        };
        WAIT_VERIFY(blueSwatchShown(), x11::waitMs);
        x11::click(blue);

        x11::click(pen);
        QStringList line { QStringLiteral("mousemove"), QStringLiteral("880"), QStringLiteral("760"),
            QStringLiteral("mousedown"), QStringLiteral("1") };
        for (int step = 1; step <= 20; ++step) {
            line << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                 << QString::number(880 + step * 10) << QStringLiteral("760");
        }
        line << QStringLiteral("mouseup") << QStringLiteral("1");
        xdotool(line);
        // Across the stroke, at its middle: 20 picture pixels, shown at the board's fitting scale.
        int across = 0;
        const auto strokeShown = [&]() {
            const QImage shot = grabScreen();
            across = 0;
            for (int y = 730; y <= 790; ++y)
                across += isBlueStroke(shot.pixel(980, y)) ? 1 : 0;
            return across >= 14;
        };
        WAIT_VERIFY(strokeShown(), x11::waitMs);
        QVERIFY2(across <= 22, qPrintable(QString::number(across)));
    }
    textstep::typeAndPhotograph(photos, tools.at(0), tools.at(1));
    if (QTest::currentTestFailed())
        return;
    partialarea::selectDefaultArea(photos);
    if (QTest::currentTestFailed())
        return;
    timelapse::recordOneSecondShots(QDir(data + QStringLiteral("/lumidra/video")));
    if (QTest::currentTestFailed())
        return;

    // Closing through the title bar's close button, the right-most icon of its top band.
    const QList<QPoint> titleIcons = iconCentres(grabScreen(), QRect(1700, 4, 220, 32), false);
    QVERIFY(!titleIcons.isEmpty());
    x11::click(titleIcons.first());
    QVERIFY(session.program().waitForFinished(2 * x11::waitMs));
    QCOMPARE(session.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.program().exitCode(), 0);

    // Every setting was saved, and the camera's address kept.
    QSettings settings(settingsPath, QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    const QStringList expected { "cameraresolution/height", "cameraresolution/width", "erase/size", "format/photo",
        "format/video", "lang/langid", "other/exposure", "other/filedialog", "other/focus", "other/freecapture_h",
        "other/freecapture_w", "other/freecapture_x", "other/freecapture_y", "path/photo", "path/video", "pencil/color",
        "pencil/thickness", "pencil/transparent", "wifi/host", "wifi/port", "wifi/rtspurl" };
    QCOMPARE(keys, expected);
    QCOMPARE(settings.value(QStringLiteral("cameraresolution/width")).toInt(), 1920);
    // The pen pop-ups' choices.
    QCOMPARE(settings.value(QStringLiteral("pencil/thickness")).toInt(), 20);
    QCOMPARE(settings.value(QStringLiteral("pencil/color")).toString(), QStringLiteral("#0000ff"));

    session.stopCamera();
}

void WirelessEndToEndTest::lateCameraSendsItsOwnPhoto()
{
    e2e::WirelessSession session;
    // The camera's video is up but its command port refuses connections, as while it starts;
    // at 2592 x 1944 a photo is the camera's own picture, sent over that port.
    session.start(
        { QStringLiteral("--resolution"), QStringLiteral("9"), QStringLiteral("--refuse-for"), QStringLiteral("600") });
    if (QTest::currentTestFailed())
        return;
    WAIT_VERIFY(session.log().contains("tcp connect server error: Connection refused"), x11::waitMs);

    // The port opens: the program reaches the camera by itself and takes on its size.
    session.openCommandPort();
    if (QTest::currentTestFailed())
        return;
    WAIT_VERIFY(session.log().contains("start app sync resolution: QSize(2592, 1944)"), x11::waitMs);
    spaceSavesTheCamerasOwnPhoto(session);
}

void WirelessEndToEndTest::silentCommandPortIsLeftForTheNextConnection()
{
    e2e::WirelessSession session;
    // The camera's video is up and its command port accepts the first connection but never
    // answers on it, as a command server that hangs; at 2592 x 1944 a photo is the camera's own
    // picture, sent over that port.
    session.start({ QStringLiteral("--resolution"), QStringLiteral("9"), QStringLiteral("--silent-connections"),
        QStringLiteral("1") });
    if (QTest::currentTestFailed())
        return;

    // The program gives that connection up by itself, says why once, and binds on the next.
    WAIT_VERIFY(session.log().contains("start app sync resolution: QSize(2592, 1944)"), x11::waitMs);
    QCOMPARE(session.log().count(QStringLiteral("tcp bind error: no client id within ")), 1);
    QCOMPARE(session.log().count(QStringLiteral("bind port success: ")), 1);
    spaceSavesTheCamerasOwnPhoto(session);
}

void WirelessEndToEndTest::photoTooLateIsToldAndTheNextSpaceSavesItsOwn()
{
    e2e::WirelessSession session;
    // The camera's first full-size picture comes 13 s after it is asked for, past the program's
    // 10 s; its first command connection answers the opening with no client id.
    session.start({ QStringLiteral("--resolution"), QStringLiteral("9"), QStringLiteral("--late-photos"),
        QStringLiteral("1"), QStringLiteral("--late-by"), QStringLiteral("13"), QStringLiteral("--garbled-connections"),
        QStringLiteral("1") });
    if (QTest::currentTestFailed())
        return;
    WAIT_VERIFY(session.log().contains("start app sync resolution: QSize(2592, 1944)"), x11::waitMs);
    QCOMPARE(session.log().count(QStringLiteral("bind port error.")), 1);

    // Space: the user is told the photo could not be taken, and no file comes of it.
    x11::click(QPoint(960, 540));
    xdotool({ QStringLiteral("key"), QStringLiteral("space") });
    WAIT_VERIFY(session.log().contains(QStringLiteral("photo missed: no picture")), x11::waitMs);
    QDir photos(session.photoFolder());
    QVERIFY(photos.entryList(QDir::Files).isEmpty());

    // Once the link given up with that photo is made anew, Space saves the camera's own picture.
    // The board is clicked beside the notice, which is still in the middle of the screen.
    WAIT_COMPARE(session.log().count(QStringLiteral("bind port success: ")), 2, x11::waitMs);
    spaceSavesTheCamerasOwnPhoto(session, QPoint(700, 300));
    if (QTest::currentTestFailed())
        return;

    // When the late picture was due, its connection was gone: it never became a file.
    WAIT_VERIFY(
        session.cameraOutput().contains(QStringLiteral("photo 1 not sent: its connection is closed")), x11::waitMs);
    QCoreApplication::processEvents();
    QCOMPARE(photos.entryList(QDir::Files).size(), 1);
    QCOMPARE(session.log().count(QStringLiteral("photo missed: no picture")), 1);
}

void WirelessEndToEndTest::timedSeriesOfSlowPhotosEnds()
{
    e2e::WirelessSession session;
    // Each photo takes 2.5 s to come: longer than the series' interval of 1 s.
    startWithSlowPhotos(session, QStringLiteral("2.5"));
    if (QTest::currentTestFailed())
        return;

    QDir photos(session.photoFolder());
    timedcapture::threeShotsAtOneSecond(photos);
    if (QTest::currentTestFailed())
        return;
    // Three pictures asked for, three photos at full size.
    QCOMPARE(session.log().count(QStringLiteral("tcp socket take image request.")), 3);
    QCOMPARE(photos.entryList(QDir::Files).size(), 3);
    WAIT_VERIFY(allAtFullSize(photos), x11::waitMs);
}

void WirelessEndToEndTest::stoppedSeriesPhotoCountsForNoOther()
{
    e2e::WirelessSession session;
    // Photos that take 4 s each: long enough for the stopped series' photo to come once the new
    // series runs.
    startWithSlowPhotos(session, QStringLiteral("4"));
    if (QTest::currentTestFailed())
        return;
    const QString requested = QStringLiteral("tcp socket take image request.");

    // A series stopped once it has asked for its first photo, and at once a new one: the stopped
    // series' photo comes while the new one runs.
    const QRect bar = timedcapture::startThreeShotsAtOneSecond();
    if (bar.isNull())
        return;
    WAIT_COMPARE(session.log().count(requested), 1, x11::waitMs);
    timedcapture::stopSeries(bar);
    if (QTest::currentTestFailed())
        return;
    QDir photos(session.photoFolder());
    if (timedcapture::startThreeShotsAtOneSecond(true).isNull())
        return;

    // The new series ends by itself with three photos of its own; the stopped series' photo is
    // kept as an ordinary one.
    QVERIFY(timedcapture::waitForNoWindow(timedcapture::isBar, 2 * x11::waitMs));
    QCOMPARE(session.log().count(requested), 4);
    qInfo("the new series asked while the stopped one's photo was on its way: %s",
        session.log().contains(QStringLiteral("上次拍照还未结束")) ? "yes" : "no");
    WAIT_COMPARE(photos.entryList(QDir::Files).size(), 4, x11::waitMs);
    WAIT_VERIFY(allAtFullSize(photos), x11::waitMs);
}

QTEST_MAIN(WirelessEndToEndTest)
#include "tst_wirelessendtoend.moc"
