/*
 * Checks IBaseWidget, a titled panel dialog, by painting it into images and sending synthetic
 * mouse and key events through the WidgetPictures helpers. Pixel checks compare against fixed
 * band, face and rim colours, so they depend on the exact painted colours and on the board scale,
 * which BoardScale sets per test and restores afterwards. The behaviour tests cover the close box,
 * which arms on press, closes on release over it and can be locked. They also cover dragging by
 * the title band, Escape rejecting the dialog, and how title and font-size changes reset the
 * alignment.
 */
#include "SvgPictures.h"
#include "WidgetPictures.h"
#include "board/widgets/IBaseWidget.h"

#include <QSignalSpy>
#include <QSvgRenderer>
#include <QtTest>

class BaseWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picturesLoad_data();
    void picturesLoad();
    void construction();
    void geometry_data();
    void geometry();
    void emptyTitlePaintsOnlyThePanel();
    void closeBox_data();
    void closeBox();
    void dragMovesAndClearsTheLock();
    void armedCloseBoxDoesNotDrag();
    void escapeRejects();
    void titleAlignment();
};

void BaseWidgetTest::picturesLoad_data()
{
    QTest::addColumn<QString>("path");
    // Each resource path becomes its own row, named by the path.
    for (const char* path : { ":/itemframe/redclose.svg", ":/ui/ui/txtcolor.svg", ":/ui/ui/txtbold.svg",
             ":/ui/ui/txtitalic.svg", ":/ui/ui/txtunderline.svg", ":/ui/ui/downArrow.svg" })
        QTest::newRow(path) << QString::fromLatin1(path);
}

void BaseWidgetTest::picturesLoad()
{
    QFETCH(QString, path);
    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    // Style sheets read the arrow through the image plug-in.
    QVERIFY(!QImage(path).isNull());

    // Rendered at size 32, the picture must give opaquePixelsOf a count above 20, so it is not
    // blank.
    QVERIFY(opaquePixelsOf(renderer, 32) > 20);
}

void BaseWidgetTest::construction()
{
    // The boolean argument asks for the close box.
    IBaseWidget widget(QStringLiteral("Title"), true, nullptr);
    QCOMPARE(int(widget.windowFlags()), 0x80B);
    QVERIFY(widget.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(widget.title(), QStringLiteral("Title"));
    // Defaults: title font size 10, alignment 0, close box unlocked.
    QCOMPARE(widget.titleFontSize(), 10);
    QCOMPARE(widget.titleAlignment(), 0);
    QVERIFY(!widget.isCloseLocked());
}

void BaseWidgetTest::geometry_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("closeBox");
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<int>("pressShift");

    // Widget 300 by 200: the box's right edge 10·s from the widget's, centred in the band.
    QTest::newRow("s = 1") << 1.0 << QRectF(274, 7, 16, 16) << 30 << 1;
    // At s = 1.5 the box is 24 wide, so its left edge is 300 − 15 − 24 = 261. Its top is (45 − 24)
    // / 2 = 10.5, and the pressed shift is 2.
    QTest::newRow("s = 1.5") << 1.5 << QRectF(261, 10.5, 24, 24) << 45 << 2;
}

void BaseWidgetTest::geometry()
{
    QFETCH(double, scale);
    QFETCH(QRectF, closeBox);
    QFETCH(int, bandHeight);
    QFETCH(int, pressShift);
    // Held for the whole test so the widget is built and painted at this scale; its destructor
    // puts all three factors back to 1.0.
    const BoardScale boardScale(scale, scale, scale);

    IBaseWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    QCOMPARE(widget.closeButtonRect(), closeBox);

    const QImage idle = paintedImage(&widget);
    const QColor band(197, 228, 249);
    const QColor face(250, 250, 250);
    const QColor rim(230, 230, 230);
    // Band colour up to its bottom edge (left of the title text), then the face.
    QCOMPARE(idle.pixelColor(150, bandHeight - 1), band);
    QCOMPARE(idle.pixelColor(150, bandHeight + 2), face);
    QCOMPARE(idle.pixelColor(150, 199), rim);
    QCOMPARE(idle.pixelColor(0, 100), rim);
    // The rounded corner leaves the very corner pixel transparent.
    QCOMPARE(qAlpha(idle.pixel(0, 0)), 0);
    // The close box is drawn: red above its cross.
    const QColor red
        = idle.pixelColor(QPointF(closeBox.center().x(), closeBox.top() + closeBox.height() * 0.2).toPoint());
    // Red here means a high red and a low green value, which tolerates antialiasing.
    QVERIFY2(red.red() > 200 && red.green() < 100, qPrintable(red.name()));

    // Pressed, the whole box is drawn pressShift pixels lower-right.
    sendMouse(&widget, QEvent::MouseButtonPress, closeBox.center().toPoint());
    const QImage pressed = paintedImage(&widget);
    const QRect box = closeBox.toAlignedRect();
    // Every pixel of the idle box must reappear pressShift pixels down and to the right in the
    // pressed image.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            QCOMPARE(pressed.pixel(x + pressShift, y + pressShift), idle.pixel(x, y));
}

void BaseWidgetTest::emptyTitlePaintsOnlyThePanel()
{
    IBaseWidget widget(QString(), true, nullptr);
    widget.setMovable(true);
    widget.resize(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    const QImage image = paintedImage(&widget);
    const QColor face(250, 250, 250);
    // No band and no close box, even with the close box asked for.
    QCOMPARE(image.pixelColor(150, 15), face);
    QCOMPARE(image.pixelColor(widget.closeButtonRect().center().toPoint()), face);
    // A 7-pixel grid over the interior, starting 5 pixels in from the edges, finds only the face
    // colour.
    for (int y = 5; y < 195; y += 7)
        for (int x = 5; x < 295; x += 7)
            QCOMPARE(image.pixelColor(x, y), face);

    // Neither closes nor drags.
    QSignalSpy closes(&widget, &IBaseWidget::sgClose);
    const QPoint startPos = widget.pos();
    const QPoint boxCentre = widget.closeButtonRect().center().toPoint();
    // Press where the box would be, move, then release: the widget neither closes nor moves.
    sendMouse(&widget, QEvent::MouseButtonPress, boxCentre);
    sendMouse(&widget, QEvent::MouseMove, boxCentre + QPoint(-40, 30));
    sendMouse(&widget, QEvent::MouseButtonRelease, boxCentre);
    QCOMPARE(closes.count(), 0);
    QVERIFY(widget.isVisible());
    QCOMPARE(widget.pos(), startPos);
}

void BaseWidgetTest::closeBox_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QPoint>("releaseOffset");
    QTest::addColumn<bool>("closes");

    // Closing needs both press and release on the box, and a locked box never closes.
    QTest::newRow("press and release on the box") << false << QPoint(0, 0) << true;
    QTest::newRow("release outside the box") << false << QPoint(30, 0) << false;
    QTest::newRow("locked box") << true << QPoint(0, 0) << false;
}

void BaseWidgetTest::closeBox()
{
    QFETCH(bool, locked);
    QFETCH(QPoint, releaseOffset);
    QFETCH(bool, closes);

    IBaseWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    widget.setCloseLocked(locked);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QImage idle = paintedImage(&widget);
    QSignalSpy closeSignals(&widget, &IBaseWidget::sgClose);

    const QPoint boxCentre = widget.closeButtonRect().center().toPoint();
    sendMouse(&widget, QEvent::MouseButtonPress, boxCentre);
    // A locked box does not arm: it does not look pressed.
    QCOMPARE(paintedImage(&widget) == idle, locked);
    // The release point decides the outcome. On the box the widget closes and hides; 30 pixels to
    // the right it does not.
    sendMouse(&widget, QEvent::MouseButtonRelease, boxCentre + releaseOffset);

    QCOMPARE(closeSignals.count(), closes ? 1 : 0);
    QCOMPARE(widget.isVisible(), !closes);
    if (!closes) // The pressed look is cleared.
        QCOMPARE(paintedImage(&widget), idle);
}

void BaseWidgetTest::dragMovesAndClearsTheLock()
{
    IBaseWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    widget.setMovable(true);
    widget.setCloseLocked(true);
    widget.move(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QPoint start = widget.pos();

    // Below the band nothing drags.
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(50, 60));
    sendMouse(&widget, QEvent::MouseMove, QPoint(80, 80));
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(80, 80));
    QCOMPARE(widget.pos(), start);
    QVERIFY(widget.isCloseLocked());

    // A press inside the band at y 15 followed by a move of (30, 20) moves the widget by the same
    // amount and clears the close lock.
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(50, 15));
    sendMouse(&widget, QEvent::MouseMove, QPoint(80, 35));
    QCOMPARE(widget.pos(), start + QPoint(30, 20));
    QVERIFY(!widget.isCloseLocked());
    // Once the button is released, further moves no longer drag.
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(50, 15));
    sendMouse(&widget, QEvent::MouseMove, QPoint(90, 90));
    QCOMPARE(widget.pos(), start + QPoint(30, 20));
}

void BaseWidgetTest::armedCloseBoxDoesNotDrag()
{
    IBaseWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    widget.setMovable(true);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QPoint start = widget.pos();
    const QPoint boxCentre = widget.closeButtonRect().center().toPoint();
    // Pressing the close box arms it. The following move does not drag even though the widget is
    // movable, and releasing off the box does not close it.
    sendMouse(&widget, QEvent::MouseButtonPress, boxCentre);
    sendMouse(&widget, QEvent::MouseMove, boxCentre + QPoint(-60, 40));
    QCOMPARE(widget.pos(), start);
    sendMouse(&widget, QEvent::MouseButtonRelease, boxCentre + QPoint(-60, 40));
    QVERIFY(widget.isVisible());
}

void BaseWidgetTest::escapeRejects()
{
    IBaseWidget widget(QStringLiteral("Title"), true, nullptr);
    widget.resize(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QSignalSpy rejected(&widget, &QDialog::rejected);
    // Escape acts as a QDialog reject: one rejected signal, the Rejected result, and a hidden
    // widget.
    QTest::keyClick(&widget, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(widget.result(), int(QDialog::Rejected));
    QVERIFY(!widget.isVisible());
}

void BaseWidgetTest::titleAlignment()
{
    IBaseWidget widget(QStringLiteral("Title"), nullptr);
    widget.setTitleAlignment(2);
    QCOMPARE(widget.titleAlignment(), 2);
    // Setting a title resets the alignment to 0.
    widget.setTitle(QStringLiteral("Other"));
    QCOMPARE(widget.titleAlignment(), 0);
    QCOMPARE(widget.title(), QStringLiteral("Other"));

    // setTitleInfo sets the title, font size and alignment together. A later setTitleFontSize
    // resets the alignment to 0.
    widget.setTitleInfo(QStringLiteral("Info"), 12, 1);
    QCOMPARE(widget.titleAlignment(), 1);
    widget.setTitleFontSize(14);
    QCOMPARE(widget.titleFontSize(), 14);
    QCOMPARE(widget.titleAlignment(), 0);

    // Centred and right-aligned titles sit where their flags put them; 3 draws none.
    widget.resize(300, 200);
    widget.setTitleInfo(QStringLiteral("WWWW"), 10, 0);
    const QImage left = paintedImage(&widget);
    widget.setTitleAlignment(2);
    const QImage right = paintedImage(&widget);
    widget.setTitleAlignment(3);
    const QImage none = paintedImage(&widget);
    const QColor band(197, 228, 249);
    // Scans rows 2 to 29 of the given columns for a pixel that differs from the band and has a
    // gray value below 100, counted as title text.
    const auto darkInColumns = [&band](const QImage& image, int from, int to) {
        for (int y = 2; y < 30; ++y)
            for (int x = from; x < to; ++x)
                if (image.pixelColor(x, y) != band && qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    // Left-aligned WWWW falls within columns 10 to 59 and not within 200 to 289; right alignment
    // swaps these.
    QVERIFY(darkInColumns(left, 10, 60));
    QVERIFY(!darkInColumns(left, 200, 290));
    QVERIFY(darkInColumns(right, 200, 290));
    QVERIFY(!darkInColumns(right, 10, 60));
    // Alignment 3 leaves no dark pixel anywhere across the band.
    QVERIFY(!darkInColumns(none, 10, 290));
}

QTEST_MAIN(BaseWidgetTest)
#include "tst_basewidget.moc"
