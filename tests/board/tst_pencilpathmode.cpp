/*
 * Drives the pencil path tool through a BoardFixture. Each test sets the ink in the board state,
 * selects mode type 5, and then either draws with synthetic mouse events or hands device events
 * straight to the mode. It then checks the slide's elements, the mode's preview widget, viewport
 * grabs, the annotation picture and the cursor. The helpers in the anonymous namespace turn scene
 * points into view points through the fixture, so every stroke is written in scene coordinates. A
 * stroke becomes an element only on the release; until then only the preview shows it.
 */
#include "BoardFixture.h"

#include "board/IBoardState.h"
#include "board/IDeviceEvent.h"
#include "board/IModeManager.h"
#include "board/paths/IPathRenderWidget.h"
#include "board/paths/IPencilPathElement.h"
#include "board/paths/IPencilPathMode.h"

#include <QSignalSpy>
#include <QtTest>

using ScenePoints = QList<QPointF>;

namespace {

// Device id of the stroke that eachDeviceDrawsOnlyItsOwnStroke expects to be drawn; that test's
// events from device 9 are the ones the mode must ignore.
constexpr int mouseDevice = 175;

// Reaches the mode through the mode manager's pencilPath entry; the static cast takes that entry
// to be an IPencilPathMode without checking.
IPencilPathMode* pencilOf(const BoardFixture& f)
{
    return static_cast<IPencilPathMode*>(f.board->modeManager()->modes().pencilPath);
}

// A mouse stroke through the scene points: press on the first, moves, release on the last.
void drawThrough(BoardFixture& f, const ScenePoints& points)
{
    f.mouse(QEvent::MouseButtonPress, f.viewPointOf(points.first()));
    // Only the inner points become moves: four points give two moves, and with two points the
    // press goes straight to the release, which pressAndReleaseMakeADot relies on.
    for (int i = 1; i < points.size() - 1; ++i)
        f.mouse(QEvent::MouseMove, f.viewPointOf(points.at(i)), Qt::NoButton);
    // Reports the left button as the one released, with no buttons held afterwards.
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf(points.last()), Qt::LeftButton, Qt::NoButton);
}

// Builds a left-button press, move or release at the scene point's view position and tags it with
// a device id, so a test can call the mode's press, move and release itself and choose which
// device each event comes from.
IDeviceEvent deviceEvent(BoardFixture& f, const QPointF& scenePoint, QEvent::Type type, int device)
{
    const QPoint view = f.viewPointOf(scenePoint);
    const QMouseEvent mouse(type, QPointF(view), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return IDeviceEvent(QPointF(view), &mouse, device);
}

// True only for a nearly opaque pixel whose channels are each within 7 of the ink. For ink (20,
// 60, 200), the pixel (26, 60, 200, 255) counts, but (28, 60, 200, 255) does not, and neither does
// any edge pixel with alpha below 241.
bool inkAt(const QImage& image, const QPoint& pixel, const QColor& ink)
{
    const QColor seen = image.pixelColor(pixel);
    return qAbs(seen.red() - ink.red()) < 8 && qAbs(seen.green() - ink.green()) < 8
        && qAbs(seen.blue() - ink.blue()) < 8 && seen.alpha() > 240;
}

// Distance between two hues on the 360-degree wheel, taking the shorter way round: hues 350 and 10
// give |340| % 360 = 340, then min(340, 20) = 20.
int hueDistance(int a, int b)
{
    const int d = qAbs(a - b) % 360;
    return qMin(d, 360 - d);
}

} // namespace

class PencilPathModeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void strokeBecomesOneElementInTheInk();
    void pressAndReleaseMakeADot();
    void previewShowsTheStrokeUntilRelease();
    void eachDeviceDrawsOnlyItsOwnStroke();
    void cursorTakesTheInkColour_data();
    void cursorTakesTheInkColour();
    void previewFollowsTheShownSlide();

private:
    // The ink most tests set and then look for in the element, the preview and the pictures.
    const QColor ink = QColor(20, 60, 200);
};

void PencilPathModeTest::strokeBecomesOneElementInTheInk()
{
    BoardFixture f;
    IBoardState* state = f.board->boardState();
    state->setInkColor(ink);
    state->setInkThickness(8);
    state->setInkOpacity(200);
    f.board->setModeType(5);
    // Counting the added signal shows that the stroke reaches the slide in one addition on
    // release, not point by point.
    QSignalSpy added(f.slide, &ISlide::sgElementsAddedEvent);

    drawThrough(f, { { 100, 100 }, { 200, 100 }, { 200, 200 }, { 300, 200 } });

    QCOMPARE(added.count(), 1);
    QCOMPARE(f.slide->elements().size(), 1);
    auto* element = dynamic_cast<IPencilPathElement*>(f.slide->elements().first());
    QVERIFY(element);
    QCOMPARE(element->color(), ink);
    QCOMPARE(element->alpha(), 200);
    QCOMPARE(element->width(), 8);
    QCOMPARE(element->strokePoints(), (QVector<QPointF> { { 100, 100 }, { 200, 100 }, { 200, 200 }, { 300, 200 } }));
    // Visible where the preview drew, widened by 5 on each side, and nowhere else.
    QCOMPARE(element->region(), pencilOf(f)->preview()->dirtyRegion());
    // With width 8, the stroke at y 100 covers 96 to 104; widened by 5 that becomes 91 to 109, so
    // y 107 is inside and y 111 is not.
    QVERIFY(element->region().contains(QPoint(150, 107)));
    QVERIFY(!element->region().contains(QPoint(150, 111)));

    // The stroke is in the photo's annotations, at the picture's scale.
    const QImage photo = f.board->renderAnnotations(2, 2);
    QCOMPARE(photo.size(), QSize(1920, 1080));
    const QColor painted = photo.pixelColor(500, 400);
    // The opacity of 200 shows up as the pixel's alpha, within 2 for rounding.
    QVERIFY(qAbs(painted.alpha() - 200) <= 2);
    QVERIFY(qAbs(painted.blue() - ink.blue()) <= 2 && qAbs(painted.red() - ink.red()) <= 2);
    QVERIFY(photo.pixelColor(400, 300).alpha() > 190);
    QCOMPARE(photo.pixelColor(500, 460).alpha(), 0);
}

void PencilPathModeTest::pressAndReleaseMakeADot()
{
    BoardFixture f;
    f.board->boardState()->setInkColor(ink);
    f.board->boardState()->setInkThickness(20);
    f.board->setModeType(5);

    // Press at (200, 200) and release at (300, 260), with no move in between.
    drawThrough(f, { { 200, 200 }, { 300, 260 } });

    QCOMPARE(f.slide->elements().size(), 1);
    const QImage photo = f.board->renderAnnotations(1, 1);
    // Only a dot of thickness 20 at the press point is expected: 7 to the right and 8 up are
    // inked, 12 to the right is clear, and neither the way to the release point nor the release
    // point itself gets ink.
    QVERIFY(inkAt(photo, QPoint(200, 200), ink));
    QVERIFY(inkAt(photo, QPoint(207, 200), ink));
    QVERIFY(inkAt(photo, QPoint(200, 192), ink));
    QCOMPARE(photo.pixelColor(212, 200).alpha(), 0);
    QCOMPARE(photo.pixelColor(250, 230).alpha(), 0);
    QCOMPARE(photo.pixelColor(300, 260).alpha(), 0);
}

void PencilPathModeTest::previewShowsTheStrokeUntilRelease()
{
    BoardFixture f;
    f.board->boardState()->setInkColor(ink);
    f.board->boardState()->setInkThickness(10);
    f.board->setModeType(5);
    IPathRenderWidget* preview = pencilOf(f)->preview();

    f.mouse(QEvent::MouseButtonPress, f.viewPointOf({ 100, 300 }));
    f.mouse(QEvent::MouseMove, f.viewPointOf({ 400, 300 }), Qt::NoButton);

    // While the button is held, nothing is on the slide; the stroke lives only in the preview,
    // which sits in the slide's own scene at full opacity.
    QVERIFY(f.slide->elements().isEmpty());
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->scene(), static_cast<QGraphicsScene*>(f.slide));
    QCOMPARE(preview->opacity(), 1.0);
    QImage screen = f.board->viewport()->grab().toImage();
    QVERIFY(inkAt(screen, f.viewPointOf({ 250, 300 }), ink));

    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf({ 400, 300 }), Qt::LeftButton, Qt::NoButton);

    // On release the element takes over. The preview hides and clears its image, while the grab
    // still shows ink where the preview drew and none 20 below the 10-wide line.
    QCOMPARE(f.slide->elements().size(), 1);
    QVERIFY(!preview->isVisible());
    QCOMPARE(preview->image().pixelColor(250, 300).alpha(), 0);
    screen = f.board->viewport()->grab().toImage();
    QVERIFY(inkAt(screen, f.viewPointOf({ 250, 300 }), ink));
    QVERIFY(!inkAt(screen, f.viewPointOf({ 250, 320 }), ink));
}

void PencilPathModeTest::eachDeviceDrawsOnlyItsOwnStroke()
{
    BoardFixture f;
    f.board->setModeType(5);
    IPencilPathMode* pencil = pencilOf(f);
    IDeviceEvent press = deviceEvent(f, { 100, 100 }, QEvent::MouseButtonPress, mouseDevice);
    IDeviceEvent pressAgain = deviceEvent(f, { 500, 500 }, QEvent::MouseButtonPress, mouseDevice);
    IDeviceEvent move = deviceEvent(f, { 200, 100 }, QEvent::MouseMove, mouseDevice);
    IDeviceEvent strangerMove = deviceEvent(f, { 300, 300 }, QEvent::MouseMove, 9);
    IDeviceEvent strangerRelease = deviceEvent(f, { 300, 300 }, QEvent::MouseButtonRelease, 9);
    IDeviceEvent release = deviceEvent(f, { 250, 100 }, QEvent::MouseButtonRelease, mouseDevice);

    // The first press from mouseDevice starts the stroke at (100, 100).
    pencil->press(&press);
    // A second press from the same device while its stroke is open is ignored, so (500, 500) never
    // enters the points.
    pencil->press(&pressAgain);
    // Device 9 never pressed, so its move and release neither add points nor end the stroke.
    pencil->move(&strangerMove);
    pencil->release(&strangerRelease);
    QVERIFY(f.slide->elements().isEmpty());
    pencil->move(&move);
    // Only this release finishes the stroke, with (250, 100) as its last point; the repeated
    // release finds no open stroke and adds nothing.
    pencil->release(&release);
    pencil->release(&release);

    QCOMPARE(f.slide->elements().size(), 1);
    auto* element = dynamic_cast<IPencilPathElement*>(f.slide->elements().first());
    QCOMPARE(element->strokePoints(), (QVector<QPointF> { { 100, 100 }, { 200, 100 }, { 250, 100 } }));
}

void PencilPathModeTest::cursorTakesTheInkColour_data()
{
    // Two ink colours with hues far apart, so a cursor tinted for the wrong one fails the hue
    // check.
    QTest::addColumn<QColor>("colour");
    QTest::newRow("blue") << QColor(20, 60, 200);
    QTest::newRow("green") << QColor(30, 180, 40);
}

void PencilPathModeTest::cursorTakesTheInkColour()
{
    QFETCH(QColor, colour);
    BoardFixture f;
    f.board->boardState()->setInkColor(colour);
    f.board->setModeType(5);
    // The untinted cursor picture from the resources is the reference for the size and for which
    // pixels should change.
    const QImage picture(QStringLiteral(":/cursors/cursors/pencil_red.png"));
    QVERIFY(!picture.isNull());

    const auto checkCursor = [&](const QColor& expected) {
        const QCursor cursor = f.board->viewport()->cursor();
        // The hot spot (4, 16) and the picture's size must survive the tinting.
        QCOMPARE(cursor.hotSpot(), QPoint(4, 16));
        const QImage shown = cursor.pixmap().toImage();
        QCOMPARE(shown.size(), picture.size());
        int tinted = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor before = picture.pixelColor(x, y);
                // Only clearly red pixels of the picture are checked: alpha at least 128,
                // saturation at least 60 and hue within 5 of 0. So hue 358 (distance 2) counts,
                // while hue 30 or a grey pixel is skipped.
                if (before.alpha() < 128 || before.hslSaturation() < 60 || hueDistance(before.hslHue(), 0) > 5)
                    continue;
                const QColor after = shown.pixelColor(x, y);
                // Each such pixel must come out within 8 of the expected hue.
                QVERIFY2(hueDistance(after.hslHue(), expected.hslHue()) <= 8,
                    qPrintable(QStringLiteral("pixel %1, %2 has hue %3").arg(x).arg(y).arg(after.hslHue())));
                ++tinted;
            }
        }
        // More than 20 pixels must be checked, so the loop cannot pass by finding no red at all.
        QVERIFY(tinted > 20);
    };
    checkCursor(colour);

    // Choosing the pencil again after a colour change tints it anew.
    f.board->boardState()->setInkColor(QColor(240, 200, 20));
    f.board->setModeType(5);
    checkCursor(QColor(240, 200, 20));
}

void PencilPathModeTest::previewFollowsTheShownSlide()
{
    BoardFixture f;
    f.board->boardState()->setInkColor(ink);
    f.board->setModeType(5);
    IPathRenderWidget* preview = pencilOf(f)->preview();
    drawThrough(f, { { 100, 100 }, { 150, 100 }, { 200, 100 } });
    // Once a stroke is finished, the preview belongs to no scene.
    QCOMPARE(preview->scene(), static_cast<QGraphicsScene*>(nullptr));

    // The first page goes away altogether; the preview is not among what it takes with it.
    auto* second = new ISlide(nullptr);
    f.board->appendSlide(second, true);
    ISlide* first = f.slide;
    f.board->deleteSlide(first);
    // first is dropped from f.removed before it is destroyed here, so that container holds no
    // pointer to a deleted slide.
    f.removed.remove(first);
    delete first;

    f.mouse(QEvent::MouseButtonPress, f.viewPointOf({ 100, 200 }));
    f.mouse(QEvent::MouseMove, f.viewPointOf({ 300, 200 }), Qt::NoButton);
    // The next stroke puts the preview into the second slide's scene, and the grab shows its ink
    // before the release.
    QCOMPARE(preview->scene(), static_cast<QGraphicsScene*>(second));
    QVERIFY(inkAt(f.board->viewport()->grab().toImage(), f.viewPointOf({ 200, 200 }), ink));
    f.mouse(QEvent::MouseButtonRelease, f.viewPointOf({ 300, 200 }), Qt::LeftButton, Qt::NoButton);
    // The stroke ends up on the second slide.
    QCOMPARE(second->elements().size(), 1);
}

QTEST_MAIN(PencilPathModeTest)
#include "tst_pencilpathmode.moc"
