/*
 * Exercises the selection overlay IFreeZoneWidget: its default and reset selection, which
 * rectangles setSelectionRect keeps, hit codes, cursor shapes, drags of handles and of the whole
 * selection, and what it paints. Each test builds a plain host of the wanted size that is never
 * shown and puts an Overlay in it, so the overlay takes the host's size. It then drives the
 * overlay with synthetic events through sendMouse and reads back selectionRect, hitCode and the
 * cursor. Pointer input changes the overlay only after setHandlesVisible(true). Rows repeat at
 * uiScale 1 and 2 because handle sizes and the minimum drag size grow with it.
 */
#include "MouseEvents.h"

#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "capture/IFreeZoneWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtTest>

namespace {

// The overlay with its protected steps reachable, and the grab background forced when asked.
class Overlay : public IFreeZoneWidget
{
public:
    explicit Overlay(QWidget* parent, bool paintsBackground = false)
        : IFreeZoneWidget(parent)
        , paintsBackground(paintsBackground)
    {
    }

    using IFreeZoneWidget::bottomRightHandleRect;
    using IFreeZoneWidget::hitTest;
    using IFreeZoneWidget::topLeftHandleRect;

protected:
    // When true, the painting test expects the area outside the selection to be the picture below,
    // darkened and opaque, instead of translucent black.
    bool needsBackground() const override { return paintsBackground; }

private:
    bool paintsBackground;
};

// Built from inclusive corners, so corners(560, 240, 1359, 839) is 800 wide and 600 high: 1359 -
// 560 + 1 = 800.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// A parent of `size` filled with one colour, never shown: the overlay takes its geometry.
QWidget* host(const QSize& size, const QColor& colour = Qt::white)
{
    auto* widget = new QWidget;
    // With a known Window colour filled in, the painting tests can measure the overlay's shading
    // against it.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->resize(size);
    return widget;
}

QImage rendered(QWidget* widget)
{
    // Starts transparent, so any pixel the overlay leaves unpainted reads alpha 0.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so no window background is filled
    // in for the overlay and the image holds only what its painting draws.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The default 800 x 600 selection on a 1920 x 1080 overlay.
const QRect centred = corners(560, 240, 1359, 839);

} // namespace

class FreeZoneWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void initialSelection_data();
    void initialSelection();
    void setSelectionRect_data();
    void setSelectionRect();
    void sharedInstanceCoversTheScreen();
    void globalSelectionIsOnTheScreen();
    void hitCodes_data();
    void hitCodes();
    void cursorFollowsThePointer_data();
    void cursorFollowsThePointer();
    void drags_data();
    void drags();
    void inactiveOverlayChangesNothing();
    void arrowAfterRelease();
    void painting_data();
    void painting();
    void inactiveOverlayPaintsNothing();
    void repaintAfterADragMatchesAFullPaint_data();
    void repaintAfterADragMatchesAFullPaint();
};

void FreeZoneWidgetTest::init()
{
    // Several rows set uiScale to 2, and resetting all three scale globals before and after each
    // test keeps one row's scale from reaching the next.
    uiScale = uiScaleX = uiScaleY = 1;
}

void FreeZoneWidgetTest::cleanup()
{
    uiScale = uiScaleX = uiScaleY = 1;
}

// Rows expect the same selection at s=1 and s=2, so the default 800 x 600 does not grow with
// uiScale. The odd size centres by whole pixels: (1001 - 800) / 2 = 100 and (701 - 600) / 2 = 50,
// giving right 899 and bottom 649.
void FreeZoneWidgetTest::initialSelection_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("selection");
    for (double s : { 1.0, 2.0 }) {
        const QByteArray at = " at s=" + QByteArray::number(s);
        QTest::newRow("full HD" + at) << s << QSize(1920, 1080) << centred;
        QTest::newRow("odd size" + at) << s << QSize(1001, 701) << corners(100, 50, 899, 649);
        QTest::newRow("exactly the default" + at) << s << QSize(800, 600) << corners(0, 0, 799, 599);
        // The default does not fit: the whole overlay, not a fall-back that never ends.
        QTest::newRow("narrower" + at) << s << QSize(640, 1080) << corners(0, 0, 639, 1079);
        // 599 rows is one short of the default height, so the selection falls back to the whole
        // overlay, as in the narrower row.
        QTest::newRow("lower" + at) << s << QSize(1920, 599) << corners(0, 0, 1919, 598);
    }
}

void FreeZoneWidgetTest::initialSelection()
{
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QFETCH(QRect, selection);
    // Set before the overlay is built, so its construction already sees the row's scale.
    uiScale = scale;
    QScopedPointer<QWidget> parent(host(size));
    Overlay overlay(parent.data());
    QCOMPARE(overlay.size(), size);
    QCOMPARE(overlay.selectionRect(), selection);
    // A fresh overlay has no hit in progress and its handles are hidden.
    QCOMPARE(overlay.hitCode(), int(IFreeZoneWidget::HitNone));
    QVERIFY(!overlay.isHandlesVisible());

    // For every row, resetSelection ignores the default size and selects the whole overlay.
    overlay.resetSelection();
    QCOMPARE(overlay.selectionRect(), QRect(QPoint(0, 0), size));
}

// The expected results set the rule: a rect is kept only when it is non-empty and lies inside the
// overlay, with right at most W - 1 and bottom at most H - 1. Anything else, QRect(-1, -1, 1, 1)
// included, gives the default, and the default itself becomes the whole overlay when 800 x 600
// does not fit.
void FreeZoneWidgetTest::setSelectionRect_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("selection");
    const QSize hd(1920, 1080);
    QTest::newRow("inside") << hd << corners(10, 20, 309, 419) << corners(10, 20, 309, 419);
    QTest::newRow("touching the right edge") << hd << corners(1000, 0, 1919, 1079) << corners(1000, 0, 1919, 1079);
    QTest::newRow("one past the right edge") << hd << corners(1000, 0, 1920, 500) << centred;
    QTest::newRow("one past the bottom") << hd << corners(0, 500, 400, 1080) << centred;
    QTest::newRow("left of the overlay") << hd << corners(-1, 0, 400, 500) << centred;
    QTest::newRow("stored default") << hd << QRect(-1, -1, 1, 1) << centred;
    QTest::newRow("empty") << hd << QRect(0, 0, 0, 0) << centred;
    QTest::newRow("inverted") << hd << corners(400, 400, 100, 100) << centred;
    QTest::newRow("misfit on a small overlay") << QSize(640, 480) << QRect(-1, -1, 1, 1) << corners(0, 0, 639, 479);
}

void FreeZoneWidgetTest::setSelectionRect()
{
    QFETCH(QSize, size);
    QFETCH(QRect, rect);
    QFETCH(QRect, selection);
    QScopedPointer<QWidget> parent(host(size));
    Overlay overlay(parent.data());
    // A valid selection is set first, so each rejected row shows that the fall-back is the default
    // and not the previous selection.
    overlay.setSelectionRect(corners(5, 5, 304, 304));
    overlay.setSelectionRect(rect);
    QCOMPARE(overlay.selectionRect(), selection);
}

void FreeZoneWidgetTest::sharedInstanceCoversTheScreen()
{
    // instance() is expected to return the same top-level overlay on each call, covering the
    // primary screen from its origin and kept on top.
    IFreeZoneWidget* shared = IFreeZoneWidget::instance();
    QCOMPARE(IFreeZoneWidget::instance(), shared);
    QVERIFY(!shared->parentWidget());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(shared->size(), screen);
    QCOMPARE(shared->pos(), QPoint(0, 0));
    QVERIFY(shared->windowFlags() & Qt::WindowStaysOnTopHint);
    IInstanceTeardown::releaseAll();
}

void FreeZoneWidgetTest::globalSelectionIsOnTheScreen()
{
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080)));
    // A hidden top-level's mapToGlobal follows its move, and the overlay sits at (0, 0) in its
    // parent, so the overlay's global origin is the parent's.
    parent->move(100, 50);
    Overlay overlay(parent.data());
    QCOMPARE(overlay.selectionRect(), centred);
    QCOMPARE(overlay.globalSelectionRect(), centred.translated(parent->mapToGlobal(QPoint(0, 0))));
}

// Codes 0 to 9 run top-left, top, top-right, bottom-left, bottom, bottom-right, left, right,
// inside, outside.
void FreeZoneWidgetTest::hitCodes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("code");
    for (double s : { 1.0, 2.0 }) {
        const QByteArray at = " at s=" + QByteArray::number(s);
        // Handle side: 16 at s=1, 32 at s=2. A handle is the h-square from corner - h/2 to corner
        // - h/2 + h - 1, so at s=1 the top-left one spans 552 to 567 on x and 232 to 247 on y.
        const int h = static_cast<int>(16 * s);
        // The selection (560, 240)-(1359, 839); its middles are 959 and 539.
        QTest::newRow("top-left" + at) << s << QPoint(560, 240) << 0;
        QTest::newRow("top" + at) << s << QPoint(959, 240) << 1;
        QTest::newRow("top-right" + at) << s << QPoint(1359, 240) << 2;
        QTest::newRow("bottom-left" + at) << s << QPoint(560, 839) << 3;
        QTest::newRow("bottom" + at) << s << QPoint(959, 839) << 4;
        QTest::newRow("bottom-right" + at) << s << QPoint(1359, 839) << 5;
        QTest::newRow("left" + at) << s << QPoint(560, 539) << 6;
        QTest::newRow("right" + at) << s << QPoint(1359, 539) << 7;
        QTest::newRow("inside" + at) << s << QPoint(700, 400) << 8;
        QTest::newRow("outside" + at) << s << QPoint(100, 100) << 9;
        // The handle squares' far corners, inside the selection: the handle wins.
        QTest::newRow("handle over the inside" + at) << s << QPoint(560 - h / 2 + h - 1, 240 - h / 2 + h - 1) << 0;
        // At s=1 this is (568, 248), one past the square on both axes and inside the selection, so
        // code 8.
        QTest::newRow("just past the handle" + at) << s << QPoint(560 - h / 2 + h, 240 - h / 2 + h) << 8;
        // At s=1 this is (1366, 846), the bottom-right square's last pixel: outside the selection,
        // yet still the handle.
        QTest::newRow("handle outside the selection" + at) << s << QPoint(1359 + h / 2 - 1, 839 + h / 2 - 1) << 5;
        // At s=1 x is 1368, right of both the selection and the square, so the point is outside,
        // code 9.
        QTest::newRow("beside the handle" + at) << s << QPoint(1359 + h / 2 + 1, 839) << 9;
    }
}

void FreeZoneWidgetTest::hitCodes()
{
    QFETCH(double, scale);
    QFETCH(QPoint, point);
    QFETCH(int, code);
    uiScale = scale;
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080)));
    Overlay overlay(parent.data());
    // Handles stay hidden here, yet hitTest still classifies the point; its answer is also
    // expected to be kept as hitCode.
    QCOMPARE(overlay.hitTest(point), code);
    QCOMPARE(overlay.hitCode(), code);
}

// Opposite corners share a shape: top-left and bottom-right get the falling diagonal, the other
// two the rising one.
void FreeZoneWidgetTest::cursorFollowsThePointer_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("shape");
    QTest::newRow("top-left") << QPoint(560, 240) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right") << QPoint(1359, 240) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-left") << QPoint(560, 839) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-right") << QPoint(1359, 839) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top") << QPoint(959, 240) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom") << QPoint(959, 839) << int(Qt::SizeVerCursor);
    QTest::newRow("left") << QPoint(560, 539) << int(Qt::SizeHorCursor);
    QTest::newRow("right") << QPoint(1359, 539) << int(Qt::SizeHorCursor);
    QTest::newRow("inside") << QPoint(700, 400) << int(Qt::SizeAllCursor);
    QTest::newRow("outside") << QPoint(100, 100) << int(Qt::ArrowCursor);
}

void FreeZoneWidgetTest::cursorFollowsThePointer()
{
    QFETCH(QPoint, point);
    QFETCH(int, shape);
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080)));
    Overlay overlay(parent.data());
    overlay.setHandlesVisible(true);
    // With a cross set first, the outside row shows that hovering really replaces the cursor with
    // the arrow.
    overlay.setCursor(Qt::CrossCursor);
    sendMouse(&overlay, QEvent::MouseMove, point, Qt::NoButton);
    QCOMPARE(int(overlay.cursor().shape()), shape);
    // A buttonless move changes only the cursor, never the selection.
    QCOMPARE(overlay.selectionRect(), centred);
}

void FreeZoneWidgetTest::drags_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("press");
    // The pointer's path after the press.
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QRect>("selection");
    for (double s : { 1.0, 2.0 }) {
        const QByteArray at = " at s=" + QByteArray::number(s);
        // Minimum side for a resize: 200 at s=1, 400 at s=2.
        const int m = static_cast<int>(200 * s);
        // Steps of 100 to the right: the left edge stops where less than m would remain.
        const int stopped = 560 + (1359 - m - 560) / 100 * 100;
        QTest::newRow("left handle stops at the minimum" + at)
            << s << QPoint(560, 539)
            << QList<QPoint> { { 660, 539 }, { 760, 539 }, { 860, 539 }, { 960, 539 }, { 1060, 539 }, { 1160, 539 },
                   { 1260, 539 } }
            << corners(stopped, 240, 1359, 839);
        // x 1360 would pass the right edge, so only the vertical part applies: each axis is
        // checked on its own, and the top moves to 290.
        QTest::newRow("diagonal past the horizontal limit" + at)
            << s << QPoint(560, 240) << QList<QPoint> { { 1360, 290 } } << corners(560, 290, 1359, 839);
        QTest::newRow("bottom-left: left edge and bottom" + at)
            << s << QPoint(560, 839) << QList<QPoint> { { 500, 900 } } << corners(500, 240, 1359, 900);
        QTest::newRow("top-right: top edge and right" + at)
            << s << QPoint(1359, 240) << QList<QPoint> { { 1400, 200 } } << corners(560, 200, 1400, 839);
        // An edge handle ignores the other axis of the pointer's move.
        QTest::newRow("top handle moves only the top" + at)
            << s << QPoint(959, 240) << QList<QPoint> { { 1000, 100 } } << corners(560, 100, 1359, 839);
        QTest::newRow("right handle moves only the right" + at)
            << s << QPoint(1359, 539) << QList<QPoint> { { 1459, 600 } } << corners(560, 240, 1459, 839);
    }
    // Moves do not depend on the minimum size, so these rows run at s=1 only.
    const double s = 1;
    QTest::newRow("inside moves the whole")
        << s << QPoint(700, 400) << QList<QPoint> { { 650, 420 } } << corners(510, 260, 1309, 859);
    // A shift of -561 would put the left edge at -1, so the whole move is refused rather than
    // stopped at 0. At 140 the shift is -560 and lands exactly on 0.
    QTest::newRow("move refused past the left edge")
        << s << QPoint(700, 400) << QList<QPoint> { { 139, 400 } } << centred;
    QTest::newRow("move to the left edge")
        << s << QPoint(700, 400) << QList<QPoint> { { 140, 400 } } << corners(0, 240, 799, 839);
    // A shift of +242 would put the bottom at 1081, past H = 1080, so the selection stays.
    QTest::newRow("move refused past the bottom") << s << QPoint(700, 400) << QList<QPoint> { { 700, 642 } } << centred;
    // A move may put the right edge on W, one past the last column, as a resize can.
    QTest::newRow("move to the right edge")
        << s << QPoint(700, 400) << QList<QPoint> { { 1261, 400 } } << corners(1121, 240, 1920, 839);
    QTest::newRow("right edge reaches W")
        << s << QPoint(1359, 839) << QList<QPoint> { { 1920, 839 } } << corners(560, 240, 1920, 839);
    // 1921 is one past W, so the resize is refused and the selection stays.
    QTest::newRow("right edge refused past W") << s << QPoint(1359, 839) << QList<QPoint> { { 1921, 839 } } << centred;
    // The pointer runs off; the edge stays, then follows the way back by the relative movement.
    QTest::newRow("edge follows again") << s << QPoint(1359, 539) << QList<QPoint> { { 1990, 539 }, { 1900, 539 } }
                                        << corners(560, 240, 1269, 839);
    // A press outside the selection starts no drag.
    QTest::newRow("outside drags nothing") << s << QPoint(100, 100) << QList<QPoint> { { 400, 400 } } << centred;
}

void FreeZoneWidgetTest::drags()
{
    QFETCH(double, scale);
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, path);
    QFETCH(QRect, selection);
    uiScale = scale;
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080)));
    Overlay overlay(parent.data());
    overlay.setHandlesVisible(true);
    sendMouse(&overlay, QEvent::MouseButtonPress, press);
    for (const QPoint& point : path)
        sendMouse(&overlay, QEvent::MouseMove, point);
    QCOMPARE(overlay.selectionRect(), selection);
    sendMouse(&overlay, QEvent::MouseButtonRelease, path.last());
    // Release ends the drag and clears the hit code.
    QCOMPARE(overlay.hitCode(), int(IFreeZoneWidget::HitNone));
    // Released: moving on drags nothing.
    sendMouse(&overlay, QEvent::MouseMove, path.last() + QPoint(30, 30), Qt::NoButton);
    QCOMPARE(overlay.selectionRect(), selection);
}

// Handles stay hidden here: a press on the bottom-right corner takes no hit, the drag leaves the
// selection as it was, and hovering leaves the cross cursor as it was.
void FreeZoneWidgetTest::inactiveOverlayChangesNothing()
{
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080)));
    Overlay overlay(parent.data());
    overlay.setCursor(Qt::CrossCursor);
    sendMouse(&overlay, QEvent::MouseButtonPress, QPoint(1359, 839));
    QCOMPARE(overlay.hitCode(), int(IFreeZoneWidget::HitNone));
    sendMouse(&overlay, QEvent::MouseMove, QPoint(1500, 900));
    sendMouse(&overlay, QEvent::MouseButtonRelease, QPoint(1500, 900));
    sendMouse(&overlay, QEvent::MouseMove, QPoint(700, 400), Qt::NoButton);
    QCOMPARE(overlay.selectionRect(), centred);
    QCOMPARE(overlay.cursor().shape(), Qt::CrossCursor);
}

void FreeZoneWidgetTest::arrowAfterRelease()
{
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080)));
    Overlay overlay(parent.data());
    overlay.setHandlesVisible(true);
    sendMouse(&overlay, QEvent::MouseMove, QPoint(1359, 839), Qt::NoButton);
    // Hovering over the bottom-right corner gives the falling diagonal before any press.
    QCOMPARE(overlay.cursor().shape(), Qt::SizeFDiagCursor);
    sendMouse(&overlay, QEvent::MouseButtonPress, QPoint(1359, 839));
    QCOMPARE(overlay.hitCode(), int(IFreeZoneWidget::HitBottomRight));
    // The drag by (10, 10) moves the bottom-right corner, and its handle, to (1369, 849).
    sendMouse(&overlay, QEvent::MouseMove, QPoint(1369, 849));
    sendMouse(&overlay, QEvent::MouseButtonRelease, QPoint(1369, 849));
    // Over the handle that moved with the pointer, yet the arrow until the next move.
    QVERIFY(overlay.bottomRightHandleRect().contains(QPoint(1369, 849)));
    QCOMPARE(overlay.cursor().shape(), Qt::ArrowCursor);
    // A buttonless move to the same point brings the resize cursor back.
    sendMouse(&overlay, QEvent::MouseMove, QPoint(1369, 849), Qt::NoButton);
    QCOMPARE(overlay.cursor().shape(), Qt::SizeFDiagCursor);
}

void FreeZoneWidgetTest::painting_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("background");
    for (double s : { 1.0, 2.0 }) {
        QTest::newRow(qPrintable(QString("translucent at s=%1").arg(s))) << s << false;
        QTest::newRow(qPrintable(QString("grab background at s=%1").arg(s))) << s << true;
    }
}

void FreeZoneWidgetTest::painting()
{
    QFETCH(double, scale);
    QFETCH(bool, background);
    uiScale = scale;
    const QColor under(40, 160, 220);
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080), under));
    Overlay overlay(parent.data(), background);
    overlay.setHandlesVisible(true);
    overlay.show();
    const QImage image = rendered(&overlay);
    overlay.hide();

    // Outside: black at alpha 100, over the parent's picture when the overlay paints it.
    const QColor outside = image.pixelColor(100, 100);
    const QColor inside = image.pixelColor(700, 400);
    if (background) {
        QCOMPARE(outside.alpha(), 255);
        // Black at alpha 100 over the host colour keeps 155 / 255 of each channel: blue round(220
        // * 155 / 255) = 134, green round(160 * 155 / 255) = 97.
        QCOMPARE(outside.blue(), qRound(under.blue() * 155 / 255.0));
        QCOMPARE(outside.green(), qRound(under.green() * 155 / 255.0));
        // Inside the selection the host colour shows through unshaded, within one for rounding.
        QVERIFY2(qAbs(inside.blue() - under.blue()) <= 1 && qAbs(inside.green() - under.green()) <= 1,
            qPrintable(inside.name()));
    } else {
        QCOMPARE(outside.alpha(), 100);
        // Premultiplied black at alpha 100 has all colour channels at 0.
        QCOMPARE(outside.red() + outside.green() + outside.blue(), 0);
        // Inside, the image stays at or next to its transparent fill.
        QVERIFY2(inside.alpha() <= 1, qPrintable(QString::number(inside.alpha())));
    }
    // The white frame on the top edge between handles, seen over what lies under the overlay:
    // brighter than both sides. A pen of s = 1 straddles two rows of pixels.
    QImage seen(image.size(), QImage::Format_RGB32);
    // Compositing onto the host colour lets one check of the frame serve both the translucent and
    // the opaque mode.
    seen.fill(under);
    QPainter(&seen).drawImage(0, 0, image);
    const int frame = qMax(qGray(seen.pixel(750, 239)), qGray(seen.pixel(750, 240)));
    QVERIFY2(frame > qGray(seen.pixel(750, 230)) + 40 && frame > qGray(seen.pixel(750, 250)) + 40,
        qPrintable(QString::number(frame)));
    // The handle centres on the top-left corner, the bottom middle and the right middle are pure
    // white.
    for (const QPoint& handle : { QPoint(560, 240), QPoint(959, 839), QPoint(1359, 539) })
        QCOMPARE(image.pixelColor(handle), QColor(Qt::white));
    // A disc, not a square: the handle square's corner is not white.
    const int h = static_cast<int>(16 * scale);
    // At s=1 the probe is (1351, 846): 8 left of and 7 below the bottom-right centre, about 10.6
    // away. That is outside a disc of radius 8 but inside the 16-pixel square.
    QVERIFY(image.pixelColor(1359 - h / 2, 839 + h / 2 - 1) != QColor(Qt::white));
}

void FreeZoneWidgetTest::inactiveOverlayPaintsNothing()
{
    // With handles hidden the overlay draws nothing, even with the background forced, so outside,
    // corner and inside all keep alpha 0 from the fill.
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080)));
    Overlay overlay(parent.data(), true);
    overlay.show();
    const QImage image = rendered(&overlay);
    overlay.hide();
    for (const QPoint& point : { QPoint(100, 100), QPoint(560, 240), QPoint(700, 400) })
        QCOMPARE(image.pixelColor(point).alpha(), 0);
}

void FreeZoneWidgetTest::repaintAfterADragMatchesAFullPaint_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("to");
    for (double s : { 1.0, 2.0 }) {
        const QByteArray at = " at s=" + QByteArray::number(s);
        QTest::newRow("inside" + at) << s << QPoint(700, 400) << QPoint(737, 371);
        QTest::newRow("corner" + at) << s << QPoint(1359, 839) << QPoint(1420, 901);
        QTest::newRow("top" + at) << s << QPoint(959, 240) << QPoint(959, 180);
    }
}

void FreeZoneWidgetTest::repaintAfterADragMatchesAFullPaint()
{
    QFETCH(double, scale);
    QFETCH(QPoint, press);
    QFETCH(QPoint, to);
    uiScale = scale;
    // A distinct host colour, so any pixel left stale by the partial repaints differs from the
    // fresh render.
    QScopedPointer<QWidget> parent(host(QSize(1920, 1080), QColor(90, 200, 40)));
    Overlay overlay(parent.data(), true);
    overlay.setHandlesVisible(true);
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));
    // Paint the overlay once in full, then drag in small steps: only the changed parts repaint.
    overlay.repaint();
    sendMouse(&overlay, QEvent::MouseButtonPress, press);
    // QPoint division rounds each coordinate: for the inside row (37, -29) / 4 gives (9, -7), so
    // four steps would reach (736, 372). The last step therefore uses `to` itself and lands on
    // (737, 371).
    const QPoint step = (to - press) / 4;
    for (int i = 1; i <= 4; ++i) {
        sendMouse(&overlay, QEvent::MouseMove, i == 4 ? to : press + step * i);
        // Events are processed after each move, so each partial repaint reaches the window before
        // the next move.
        QCoreApplication::processEvents();
    }
    sendMouse(&overlay, QEvent::MouseButtonRelease, to);
    QCoreApplication::processEvents();
    // The window as it stands after the partial repaints, set against a fresh render of the final
    // state. Both are dropped to RGB32, so alpha plays no part.
    const QImage shown = overlay.screen()->grabWindow(overlay.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage full = rendered(&overlay).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), full.size());
    QVERIFY(shown == full);
}

QTEST_MAIN(FreeZoneWidgetTest)
#include "tst_freezonewidget.moc"
