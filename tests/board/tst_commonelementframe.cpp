/*
 * Tests the frame drawn around a selected board element: its icon pixmaps, the SVG sources behind
 * them, the extents those icons add around the handles, when the frame shows, and what it paints
 * for locked and unlocked elements. painted renders the frame widget into a transparent image.
 * count then tallies the pixels inside a handle or badge rectangle that pass the white or inked
 * test. Most tests build a fresh Frame fixture, add and select a rectangle, and read the
 * rectangles the frame reports back.
 */
#include "FrameFixture.h"

#include "board/ICommonElementFrame.h"

#include <QSvgRenderer>
#include <QtTest>

using Frame = FramedBoard<ICommonElementFrame>;

namespace {

// Starts from a fully transparent image the size of the widget, so any pixel the frame leaves
// unpainted keeps alpha 0, which inked relies on.
QImage painted(QWidget* frame)
{
    QImage image(frame->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    frame->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Pixels of the colour inside the rectangle, its border left out.
int count(const QImage& image, const QRectF& rect, const std::function<bool(const QColor&)>& match)
{
    int found = 0;
    // The rectangle is rounded to whole pixels and then shrunk by one on each side. For example,
    // QRectF(10, 10, 13, 13) becomes pixels 10 to 22, and only 11 to 21 are scanned, which is 121
    // pixels.
    const QRect inside = rect.toRect().adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (match(image.pixelColor(x, y)))
                ++found;
        }
    }
    return found;
}

bool white(const QColor& c)
{
    // Only opaque, near-white pixels pass, so the anti-aliased grey edges of an icon are not
    // counted.
    return c.alpha() > 200 && c.red() > 230 && c.green() > 230 && c.blue() > 230;
}

bool inked(const QColor& c)
{
    // Any colour passes, as long as it is more than about 40% opaque.
    return c.alpha() > 100;
}

} // namespace

class TestCommonElementFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconsLoad_data();
    void iconsLoad();
    void iconsAreDrawnInTheirColours_data();
    void iconsAreDrawnInTheirColours();
    void extentsFollowTheIcons();
    void extentsFromMissingIcons();
    void showsOnlyBySelecting();
    void paintsIconsUnlockedAndOnlyTheLockLocked();
};

void TestCommonElementFrame::iconsLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // The expected sizes match the view boxes checked below, rounded to whole pixels: 14.6 x 16.9
    // gives 15 x 17, and 12.8 x 12.8 gives 13 x 13.
    QTest::newRow("lock") << ":/itemframe/lock.svg" << QSize(15, 17);
    QTest::newRow("rotate") << ":/itemframe/rotate.svg" << QSize(13, 13);
    QTest::newRow("resize") << ":/itemframe/resize.svg" << QSize(13, 13);
    QTest::newRow("rotate cursor") << ":/cursors/cursors/rotateCursor.png" << QSize(32, 32);
    QTest::newRow("move cursor") << ":/cursors/cursors/move.png" << QSize(32, 32);
}

void TestCommonElementFrame::iconsLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QPixmap icon = ICommonElementFrame::loadIcon(path);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), size);
    // A path with no resource behind it must give a null pixmap. This is checked again in every
    // row.
    QVERIFY(ICommonElementFrame::loadIcon(QStringLiteral(":/itemframe/missing.svg")).isNull());
}

void TestCommonElementFrame::iconsAreDrawnInTheirColours_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("viewBox"); // in tenths
    QTest::addColumn<QPoint>("at"); // in tenths of the view box
    QTest::addColumn<QColor>("colour"); // transparent: nothing drawn there
    const QString resize = QStringLiteral(":/itemframe/resize.svg");
    const QString lock = QStringLiteral(":/itemframe/lock.svg");
    const QColor ring(0x4b, 0xa8, 0xdb);
    const QColor padlock(0x1f, 0x2b, 0x3c);
    // A white disc inside a blue ring.
    QTest::newRow("resize: centre") << resize << QSize(128, 128) << QPoint(64, 64) << QColor(Qt::white);
    QTest::newRow("resize: inside the ring") << resize << QSize(128, 128) << QPoint(64, 25) << QColor(Qt::white);
    QTest::newRow("resize: ring at the top") << resize << QSize(128, 128) << QPoint(64, 10) << ring;
    QTest::newRow("resize: ring at the left") << resize << QSize(128, 128) << QPoint(10, 64) << ring;
    QTest::newRow("resize: ring at the lower right") << resize << QSize(128, 128) << QPoint(103, 103) << ring;
    QTest::newRow("resize: corner") << resize << QSize(128, 128) << QPoint(5, 5) << QColor(Qt::transparent);
    // A dark padlock.
    QTest::newRow("lock: body") << lock << QSize(146, 169) << QPoint(30, 140) << padlock;
    QTest::newRow("lock: shackle") << lock << QSize(146, 169) << QPoint(36, 60) << padlock;
    QTest::newRow("lock: inside the shackle") << lock << QSize(146, 169) << QPoint(73, 50) << QColor(Qt::transparent);
}

void TestCommonElementFrame::iconsAreDrawnInTheirColours()
{
    QFETCH(QString, path);
    QFETCH(QSize, viewBox);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    // The image is ten times the view box, so the sample point in tenths is also a pixel index.
    // For example, (64, 64) in a 128 x 128 image is the centre of the resize icon.
    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    // The view box sets the natural size, and so the handles' margins.
    QCOMPARE(renderer.viewBoxF().size() * 10, QSizeF(viewBox));
    QImage image(viewBox, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QColor seen = image.pixelColor(at);
    // An expected transparent colour checks only that nothing was drawn there.
    if (colour.alpha() == 0) {
        QCOMPARE(seen.alpha(), 0);
        return;
    }
    // The pixel must be fully opaque, and each channel may differ by at most 2 from the expected
    // colour.
    QVERIFY2(seen.alpha() == 255 && qAbs(seen.red() - colour.red()) <= 2 && qAbs(seen.green() - colour.green()) <= 2
            && qAbs(seen.blue() - colour.blue()) <= 2,
        qPrintable(QStringLiteral("%1 where %2 belongs").arg(seen.name(QColor::HexArgb), colour.name())));
}

void TestCommonElementFrame::extentsFollowTheIcons()
{
    Frame f;
    // These four values are the room the loaded icons need outside the handles. The left side
    // needs none.
    QCOMPARE(f.frame->topExtent(), 26.0);
    QCOMPARE(f.frame->rightExtent(), 19.0);
    QCOMPARE(f.frame->leftExtent(), 0.0);
    QCOMPARE(f.frame->bottomExtent(), 17.0);
    f.frame->setGeometry(QPointF(100, 100), 100, 50);
    // Handles 12 on each side, the room for the icons around them.
    QCOMPARE(f.frame->size(), QSizeF(120, 70));
    // Width is 24 + 120 + 19 = 163, and height is 24 + 70 + 26 + 17 = 137. The left extent of 0
    // adds nothing.
    QCOMPARE(f.frame->QWidget::size(), QSize(24 + 120 + 19, 24 + 70 + 26 + 17));
    // The rotate handle sits exactly one top extent (26) above the top edge handle.
    QCOMPARE(f.frame->rotateHandleRect(), f.frame->topHandleRect().translated(0, -26));
}

void TestCommonElementFrame::extentsFromMissingIcons()
{
    // Unregistering the board resources while the fixture is built makes every icon load fail.
    // They are registered again at once, so later tests and test functions still find them.
    Q_CLEANUP_RESOURCE(board);
    Frame f;
    Q_INIT_RESOURCE(board);
    // Without icons, the extents shrink from 26, 19 and 17 to 16, 4 and 0.
    QCOMPARE(f.frame->topExtent(), 16.0);
    QCOMPARE(f.frame->rightExtent(), 4.0);
    QCOMPARE(f.frame->bottomExtent(), 0.0);
    // Null icons paint nothing.
    RectElement* element = f.addRect(QRectF(0, 0, 100, 60));
    f.board->selectItem(element, true);
    const QImage image = painted(f.frame);
    QCOMPARE(count(image, f.frame->topLeftHandleRect(), white), 0);
}

void TestCommonElementFrame::showsOnlyBySelecting()
{
    Frame f;
    // Asking for the frame does not show it. Only a selection does, and setFrameVisible(false)
    // hides it even while the element stays selected.
    f.frame->setFrameVisible(true);
    QVERIFY(!f.frame->isVisible());
    RectElement* element = f.addRect(QRectF(0, 0, 100, 60));
    f.board->selectItem(element, true);
    QVERIFY(f.frame->isVisible());
    f.frame->setFrameVisible(false);
    QVERIFY(!f.frame->isVisible());
}

void TestCommonElementFrame::paintsIconsUnlockedAndOnlyTheLockLocked()
{
    Frame f;
    RectElement* element = f.addRect(QRectF(0, 0, 100, 60));
    element->setLocked(true);
    f.board->selectItem(element, true);
    ICommonElementFrame* frame = f.frame;
    // These rectangles are taken once and reused after the badge is clicked, so the checks expect
    // the click not to move them.
    const QRectF icons[] = { frame->rotateHandleRect(), frame->topLeftHandleRect(), frame->topRightHandleRect(),
        frame->bottomRightHandleRect(), frame->bottomLeftHandleRect() };

    QImage image = painted(frame);
    // While the element is locked, only the lock badge carries ink, more than 20 pixels of it.
    QVERIFY(count(image, frame->lockBadgeRect(), inked) > 20);
    for (const QRectF& rect : icons)
        QCOMPARE(count(image, rect, white), 0);

    // A press and release on the badge centre is the click that unlocks the element. Afterwards
    // the badge is empty and every corner and rotate icon shows over 10 white pixels.
    frame->pressAt(frame->lockBadgeRect().center(), Qt::NoModifier);
    frame->releaseAt(frame->lockBadgeRect().center(), Qt::NoModifier);
    image = painted(frame);
    QCOMPARE(count(image, frame->lockBadgeRect(), inked), 0);
    for (const QRectF& rect : icons)
        QVERIFY(count(image, rect, white) > 10);
    // Edge handles never carry an icon.
    QCOMPARE(count(image, frame->topHandleRect(), white), 0);
    QCOMPARE(count(image, frame->leftHandleRect(), white), 0);
}

QTEST_MAIN(TestCommonElementFrame)
#include "tst_commonelementframe.moc"
