/*
 * Tests the frameless pop-up base widget and the geometry helpers it uses, at several UI scales.
 * The pure geometry and font functions are compared with tables of expected rectangles and sizes.
 * The widget tests render the pop-up and find the title text and close box as bright pixels. They
 * then drive it with synthetic mouse and key events while a QSignalSpy counts sgClose. init()
 * resets all three scale factors to 1 before every test, so fixed coordinates such as the close
 * box at (270, 5, 20, 20) hold for a 300-wide pop-up.
 */
#include "MouseEvents.h"

#include "app/SettingsVariables.h"
#include "ui/kit/ICustomWidget.h"
#include "ui/kit/PopupGeometry.h"
#include "ui/kit/UiMetrics.h"

#include <QWindow>
#include <QtTest>

namespace {

// Exposes the pop-up's state to the checks.
class ProbeWidget : public ICustomWidget
{
public:
    using ICustomWidget::closeArmed;
    using ICustomWidget::ICustomWidget;
    using ICustomWidget::titleAlignment;
    using ICustomWidget::titleFontSize;
    using ICustomWidget::titleText;
};

void setScale(double s, double sx, double sy)
{
    uiScale = s;
    uiScaleX = sx;
    uiScaleY = sy;
}

QImage renderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Unlike the swatch test's renderer, this one uses render()'s default flags, which include the
    // window background. The transparent fill shows only where the widget paints nothing.
    widget.render(&image);
    return image;
}

bool isBright(QRgb pixel)
{
    // A pixel counts as bright when it is nearly opaque and every channel is above 180. This
    // excludes the grey 52 panel and the black band, and also drops the faint antialiased edges of
    // glyphs.
    return qAlpha(pixel) > 200 && qRed(pixel) > 180 && qGreen(pixel) > 180 && qBlue(pixel) > 180;
}

// Bounding box of the white pixels (title text, close box) inside `area`.
QRect brightBox(const QImage& image, const QRect& area)
{
    // The box grows from a null QRect, and uniting with a null rectangle yields the other operand.
    // The result therefore stays null when nothing is bright, which the empty-title and
    // unknown-alignment checks rely on. Both edges of the area are scanned inclusively.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isBright(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class CustomWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void geometryFollowsScale_data();
    void geometryFollowsScale();
    void fontSizeFollowsDpiAndScale();

    void constructorsAndInitialState();
    void titleSettersKeepOrResetAlignment();

    void paintsSquarePanelWithRoundedBand();
    void paintsRoundedTranslucentPanel();
    void emptyTitlePaintsOnlyThePanel();
    void titleTextFollowsAlignment_data();
    void titleTextFollowsAlignment();
    void armedCloseBoxIsDrawnPressedIn();

    void closeBoxClosesOnlyOnPressAndReleaseInside_data();
    void closeBoxClosesOnlyOnPressAndReleaseInside();
    void dragMovesByMouseMovementInTitleBand_data();
    void dragMovesByMouseMovementInTitleBand();
    void draggingUnlocksTheCloseBox();
    void escapeNeverCloses();
    void sgCloseOncePerCloseEvent();
};

void CustomWidgetTest::init()
{
    setScale(1, 1, 1);
}

void CustomWidgetTest::geometryFollowsScale_data()
{
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("band");
    QTest::addColumn<int>("paintedBand");
    QTest::addColumn<QRectF>("closeBox");
    QTest::addColumn<QRectF>("armedBox");
    QTest::addColumn<QRectF>("textRect");

    // The rows follow these rules. The band is 30 × sy, and its painted height drops the fraction,
    // so 28.86 paints 28. The close box side is 20 × sx truncated (32, 26, 19), centred in the
    // band and inset 10 × s from the right edge. The armed box moves by 2 × s truncated on both
    // axes (3, 2, 1). The text rectangle is the band inset by 10 × s on each side.
    QTest::newRow("reference screen") << 1.0 << 1.0 << 1.0 << 300 << 30.0 << 30 << QRectF(270, 5, 20, 20)
                                      << QRectF(272, 7, 20, 20) << QRectF(10, 0, 280, 30);
    QTest::newRow("uneven factors") << 1.5 << 1.6 << 1.4 << 400 << 42.0 << 42 << QRectF(353, 5, 32, 32)
                                    << QRectF(356, 8, 32, 32) << QRectF(15, 0, 370, 42);
    const double q = 4.0 / 3;
    // The fractional expectations are written as the same expressions rather than rounded
    // literals, so they carry exactly the fractions the helpers compute.
    QTest::newRow("2560x1440 truncates") << q << q << q << 300 << 40.0 << 40 << QRectF(300 - 40.0 / 3 - 26, 7, 26, 26)
                                         << QRectF(300 - 40.0 / 3 - 24, 9, 26, 26)
                                         << QRectF(40.0 / 3, 0, 300 - 80.0 / 3, 40);
    QTest::newRow("shrunk 1366x768") << 0.961972 << 0.961972 << 0.961972 << 300 << 28.85916 << 28
                                     << QRectF(300 - 9.61972 - 19, (28.85916 - 19) / 2, 19, 19)
                                     << QRectF(300 - 9.61972 - 18, (28.85916 - 19) / 2 + 1, 19, 19)
                                     << QRectF(9.61972, 0, 300 - 19.23944, 28.85916);
}

void CustomWidgetTest::geometryFollowsScale()
{
    QFETCH(double, s);
    QFETCH(double, sx);
    QFETCH(double, sy);
    QFETCH(int, width);
    QFETCH(double, band);
    QFETCH(int, paintedBand);
    QFETCH(QRectF, closeBox);
    QFETCH(QRectF, armedBox);
    QFETCH(QRectF, textRect);

    QCOMPARE(titleBandHeight(sy), band);
    QCOMPARE(titleBandPaintHeight(sy), paintedBand);
    QCOMPARE(closeBoxRect(width, s, sx, sy), closeBox);
    // The unarmed paint rectangle must equal the hit rectangle; only the armed one is offset.
    QCOMPARE(closeBoxPaintRect(width, s, sx, sy, false), closeBox);
    QCOMPARE(closeBoxPaintRect(width, s, sx, sy, true), armedBox);
    QCOMPARE(titleTextRect(width, s, sy), textRect);
}

void CustomWidgetTest::fontSizeFollowsDpiAndScale()
{
    // main() pins the logical DPI to 120.
    QCOMPARE(desktopFontFactor(), 0.8);
    // The expected sizes equal size × scale × 0.8 with the fraction dropped. 12 × 1 × 0.8 = 9.6
    // gives 9, 20 × 1.5 × 0.8 gives 24, and 24 × 4/3 × 0.8 = 25.6 gives 25.
    QCOMPARE(scaledFontSize(12, 1.0), 9);
    QCOMPARE(scaledFontSize(20, 1.5), 24);
    QCOMPARE(scaledFontSize(24, 4.0 / 3), 25);
}

void CustomWidgetTest::constructorsAndInitialState()
{
    // The parent-only constructor starts with an empty title, font size 12, alignment 0 and an
    // unlocked close box. It also makes a frameless tool window with a translucent background, and
    // the three-argument form uses the same flags and keeps its parent.
    ProbeWidget plain(nullptr);
    QVERIFY(plain.titleText.isEmpty());
    QCOMPARE(plain.titleFontSize, 12);
    QCOMPARE(plain.titleAlignment, 0);
    QVERIFY(!plain.isCloseLocked());
    QCOMPARE(plain.windowFlags(), Qt::Tool | Qt::FramelessWindowHint);
    QVERIFY(plain.testAttribute(Qt::WA_TranslucentBackground));

    ProbeWidget titled(QStringLiteral("Settings"), nullptr);
    QCOMPARE(titled.titleText, QStringLiteral("Settings"));

    QWidget owner;
    ProbeWidget withClose(QStringLiteral("Message"), true, &owner);
    QCOMPARE(withClose.parentWidget(), &owner);
    QCOMPARE(withClose.windowFlags(), Qt::Tool | Qt::FramelessWindowHint);
}

void CustomWidgetTest::titleSettersKeepOrResetAlignment()
{
    ProbeWidget widget(QStringLiteral("First"), nullptr);
    widget.setTitleInfo(QStringLiteral("Info"), 16, 2);
    QCOMPARE(widget.titleText, QStringLiteral("Info"));
    QCOMPARE(widget.titleFontSize, 16);
    QCOMPARE(widget.titleAlignment, 2);

    widget.setTitleAlignment(1);
    QCOMPARE(widget.titleText, QStringLiteral("Info"));
    QCOMPARE(widget.titleFontSize, 16);
    QCOMPARE(widget.titleAlignment, 1);

    // setTitle keeps the font size but resets the alignment to 0. The last block shows that
    // setTitleFontSize resets it too, so only setTitleInfo and setTitleAlignment leave a chosen
    // alignment in place.
    widget.setTitle(QStringLiteral("Second"));
    QCOMPARE(widget.titleFontSize, 16);
    QCOMPARE(widget.titleAlignment, 0);

    widget.setTitleAlignment(2);
    widget.setTitleFontSize(14);
    QCOMPARE(widget.titleText, QStringLiteral("Second"));
    QCOMPARE(widget.titleFontSize, 14);
    QCOMPARE(widget.titleAlignment, 0);
}

void CustomWidgetTest::paintsSquarePanelWithRoundedBand()
{
    ICustomWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    const QImage image = renderOf(widget);

    // Without a rounded background the panel is square: all four corners are panel grey. Only the
    // band's top corners are rounded, and the panel shows through behind them, while the band
    // itself stays black down to its squared bottom row.
    const QColor panel(52, 52, 52);
    QCOMPARE(image.pixelColor(150, 150), panel);
    QCOMPARE(image.pixelColor(0, 199), panel);
    QCOMPARE(image.pixelColor(299, 199), panel);
    // The band is black down to y 29, squared off below its rounded top corners.
    QCOMPARE(image.pixelColor(150, 2), QColor(Qt::black));
    QCOMPARE(image.pixelColor(150, 29), QColor(Qt::black));
    QCOMPARE(image.pixelColor(0, 29), QColor(Qt::black));
    QCOMPARE(image.pixelColor(150, 30), panel);
    QCOMPARE(image.pixelColor(0, 0), panel);
    QCOMPARE(image.pixelColor(299, 0), panel);

    // The close box is drawn within its rectangle only.
    const QRect closeArea = brightBox(image, QRect(240, 0, 60, 30));
    QVERIFY(!closeArea.isEmpty());
    QVERIFY(QRect(270, 5, 20, 20).contains(closeArea));
}

void CustomWidgetTest::paintsRoundedTranslucentPanel()
{
    ICustomWidget widget(nullptr);
    widget.setRoundedBackground(true);
    widget.resize(300, 200);
    const QImage image = renderOf(widget);

    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(299, 199)), 0);
    // The gradient runs from opaque grey 50 at the top to 70 % opaque grey 10 at the bottom.
    const QColor top = image.pixelColor(150, 1);
    QVERIFY(top.alpha() >= 253);
    QVERIFY(qAbs(top.red() - 50) <= 1);
    const QColor bottom = image.pixelColor(150, 198);
    QVERIFY(qAbs(bottom.alpha() - 180) <= 2);
    QVERIFY(qAbs(bottom.red() - 10) <= 2);
}

void CustomWidgetTest::emptyTitlePaintsOnlyThePanel()
{
    // Although a close box is requested, an empty title draws neither the band nor the close box:
    // y 10 shows panel grey and no pixel in the image is bright.
    ICustomWidget widget(QString(), true, nullptr);
    widget.resize(300, 200);
    const QImage image = renderOf(widget);

    const QColor panel(52, 52, 52);
    QCOMPARE(image.pixelColor(150, 10), panel);
    QVERIFY(brightBox(image, image.rect()).isEmpty());
}

void CustomWidgetTest::titleTextFollowsAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << 0;
    QTest::newRow("centred") << 1;
    QTest::newRow("right") << 2;
    QTest::newRow("unknown code draws no text") << 3;
}

void CustomWidgetTest::titleTextFollowsAlignment()
{
    QFETCH(int, alignment);

    ICustomWidget widget(QStringLiteral("Camera settings"), true, nullptr);
    // The close box is hidden so that every bright pixel in the band belongs to the title text.
    widget.setCloseButtonVisible(false);
    widget.setTitleAlignment(alignment);
    widget.resize(300, 200);
    const QImage image = renderOf(widget);

    const QRect text = brightBox(image, QRect(0, 0, 300, 30));
    // Left-aligned text starts near x 10, the text rectangle's left inset. Right-aligned text ends
    // near x 289, the last column before 290. Centred text is centred on x 150.
    switch (alignment) {
    case 0:
        QVERIFY(qAbs(text.left() - 10) <= 2);
        break;
    case 1:
        QVERIFY(qAbs(text.center().x() - 150) <= 2);
        break;
    case 2:
        QVERIFY(qAbs(text.right() - 289) <= 2);
        break;
    default:
        QVERIFY(text.isEmpty());
        // The band is still drawn.
        QCOMPARE(image.pixelColor(150, 20), QColor(Qt::black));
        break;
    }
    // For every known alignment code the text is also centred vertically in the 30-pixel band.
    if (alignment <= 2)
        QVERIFY(qAbs(text.center().y() - 15) <= 2);
}

void CustomWidgetTest::armedCloseBoxIsDrawnPressedIn()
{
    ICustomWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    const QRect idle = brightBox(renderOf(widget), QRect(240, 0, 60, 30));

    // A press inside the close box arms it, and its glyph is painted 2 pixels right and down, the
    // armed offset at scale 1. Releasing outside at (200, 15) disarms it and restores the idle
    // drawing without closing.
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(280, 15));
    const QRect armed = brightBox(renderOf(widget), QRect(240, 0, 60, 30));
    QCOMPARE(armed, idle.translated(2, 2));

    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(200, 15));
    QCOMPARE(brightBox(renderOf(widget), QRect(240, 0, 60, 30)), idle);
}

void CustomWidgetTest::closeBoxClosesOnlyOnPressAndReleaseInside_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("closes");

    const QString title = QStringLiteral("Title");
    const int left = Qt::LeftButton;
    // Close box of a 300-wide pop-up at scale 1: (270, 5) to (290, 25).
    QTest::newRow("press and release inside")
        << title << true << false << left << QPoint(280, 15) << QPoint(285, 20) << true;
    // The corner row shows that both ends of the box count as inside. A press or a release outside
    // the box never closes, so both events must fall inside. The locked, right-button, hidden-box
    // and untitled rows all expect no close.
    QTest::newRow("on the box's corners")
        << title << true << false << left << QPoint(270, 5) << QPoint(290, 25) << true;
    QTest::newRow("release outside") << title << true << false << left << QPoint(280, 15) << QPoint(280, 40) << false;
    QTest::newRow("press outside, release inside")
        << title << true << false << left << QPoint(260, 15) << QPoint(280, 15) << false;
    QTest::newRow("locked box") << title << true << true << left << QPoint(280, 15) << QPoint(280, 15) << false;
    QTest::newRow("right button") << title << true << false << int(Qt::RightButton) << QPoint(280, 15)
                                  << QPoint(280, 15) << false;
    QTest::newRow("hidden close box") << title << false << false << left << QPoint(280, 15) << QPoint(280, 15) << false;
    QTest::newRow("no title, no close box")
        << QString() << true << false << left << QPoint(280, 15) << QPoint(280, 15) << false;
}

void CustomWidgetTest::closeBoxClosesOnlyOnPressAndReleaseInside()
{
    QFETCH(QString, title);
    QFETCH(bool, closeBox);
    QFETCH(bool, locked);
    QFETCH(int, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, closes);

    ProbeWidget widget(title, closeBox, nullptr);
    widget.setMovable(true);
    widget.setCloseLocked(locked);
    widget.resize(300, 200);
    widget.show();
    QSignalSpy closed(&widget, &ICustomWidget::sgClose);

    // Whatever the outcome, the box must end disarmed, and the pop-up is hidden exactly when
    // sgClose was emitted.
    clickAt(&widget, press, release, Qt::MouseButton(button));
    QCOMPARE(closed.count(), closes ? 1 : 0);
    QCOMPARE(widget.isVisible(), !closes);
    QVERIFY(!widget.closeArmed);
}

void CustomWidgetTest::dragMovesByMouseMovementInTitleBand_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("movable");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<QPoint>("shift");

    const QString title = QStringLiteral("Title");
    // When the press is in the band, the shift equals the mouse movement: (150, 40) − (100, 10) =
    // (50, 30). The band includes y 30, so the lower-edge row moves by (−10, −5), while a press at
    // y 31 moves nothing. There is also no movement without movability or a title, or when the
    // press lands on the close box.
    QTest::newRow("in the band") << title << true << QPoint(100, 10) << QPoint(150, 40) << QPoint(50, 30);
    QTest::newRow("on the band's lower edge") << title << true << QPoint(100, 30) << QPoint(90, 25) << QPoint(-10, -5);
    QTest::newRow("below the band") << title << true << QPoint(100, 31) << QPoint(150, 40) << QPoint();
    QTest::newRow("not movable") << title << false << QPoint(100, 10) << QPoint(150, 40) << QPoint();
    QTest::newRow("no title") << QString() << true << QPoint(100, 10) << QPoint(150, 40) << QPoint();
    QTest::newRow("press on the close box arms it instead")
        << title << true << QPoint(280, 15) << QPoint(200, 40) << QPoint();
}

void CustomWidgetTest::dragMovesByMouseMovementInTitleBand()
{
    QFETCH(QString, title);
    QFETCH(bool, movable);
    QFETCH(QPoint, press);
    QFETCH(QPoint, moveTo);
    QFETCH(QPoint, shift);

    ICustomWidget widget(title, true, nullptr);
    widget.setMovable(movable);
    widget.setGeometry(200, 150, 300, 200);
    const QPoint start = widget.pos();

    sendMouse(&widget, QEvent::MouseButtonPress, press);
    sendMouse(&widget, QEvent::MouseMove, moveTo);
    QCOMPARE(widget.pos(), start + shift);
    // The widget moved with the mouse: the same point in it keeps the window where it is.
    sendMouse(&widget, QEvent::MouseMove, press);
    QCOMPARE(widget.pos(), start + shift);
    // After release, the same move must no longer drag the pop-up.
    sendMouse(&widget, QEvent::MouseButtonRelease, press);
    sendMouse(&widget, QEvent::MouseMove, moveTo);
    QCOMPARE(widget.pos(), start + shift);
}

void CustomWidgetTest::draggingUnlocksTheCloseBox()
{
    ICustomWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.setMovable(true);
    widget.setCloseLocked(true);
    widget.resize(300, 200);
    widget.show();
    QSignalSpy closed(&widget, &ICustomWidget::sgClose);

    // A locked box ignores a full click and stays locked.
    clickAt(&widget, QPoint(280, 15), QPoint(280, 15));
    QCOMPARE(closed.count(), 0);
    QVERIFY(widget.isCloseLocked());

    // A drag in the title band, even one of 10 × 2 pixels, clears the lock. After that, a click on
    // the box closes the pop-up and emits sgClose once.
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(100, 10));
    sendMouse(&widget, QEvent::MouseMove, QPoint(110, 12));
    QVERIFY(!widget.isCloseLocked());
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(110, 12));

    clickAt(&widget, QPoint(280, 15), QPoint(280, 15));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!widget.isVisible());
}

void CustomWidgetTest::escapeNeverCloses()
{
    ICustomWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    QSignalSpy closed(&widget, &ICustomWidget::sgClose);

    // A modal run ends only by close(), not by the Escape sent before it.
    bool visibleAfterEscape = false;
    // singleShot(0) fires only once exec() has entered its modal loop, so the Escape key and
    // close() both reach the running pop-up. Only close() ends exec(), which then returns
    // Rejected, and it emits sgClose once.
    QTimer::singleShot(0, &widget, [&widget, &visibleAfterEscape] {
        QTest::keyClick(&widget, Qt::Key_Escape);
        visibleAfterEscape = widget.isVisible();
        widget.close();
    });
    QCOMPARE(widget.exec(), int(QDialog::Rejected));
    QVERIFY(visibleAfterEscape);
    QCOMPARE(closed.count(), 1);

    // Shown without a modal loop, the pop-up again ignores Escape and emits nothing.
    widget.show();
    QTest::keyClick(&widget, Qt::Key_Escape);
    QVERIFY(widget.isVisible());
    QCOMPARE(closed.count(), 1);
}

void CustomWidgetTest::sgCloseOncePerCloseEvent()
{
    ICustomWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    QSignalSpy closed(&widget, &ICustomWidget::sgClose);

    // Three close routes are tested, and each must emit sgClose exactly once. They are close() on
    // the widget, a close request on its native window, and a click on the close box. The native
    // window route needs the window shown and exposed first.
    widget.show();
    widget.close();
    QCOMPARE(closed.count(), 1);

    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.windowHandle()->close();
    QCOMPARE(closed.count(), 2);
    QVERIFY(!widget.isVisible());

    widget.show();
    clickAt(&widget, QPoint(280, 15), QPoint(280, 15));
    QCOMPARE(closed.count(), 3);
    QVERIFY(!widget.isVisible());
}

int main(int argc, char** argv)
{
    // The variable is set before QApplication is constructed, because Qt reads the font DPI at
    // start-up. That is why the test has its own main instead of QTEST_MAIN, and why
    // desktopFontFactor() is expected to return 0.8.
    qputenv("QT_FONT_DPI", "120");
    QApplication app(argc, argv);
    CustomWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_customwidget.moc"
