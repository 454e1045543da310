/*
 * Checks the colour swatch button by rendering it into an ARGB image and sampling pixels at polar
 * positions around the image centre, with a tolerance per channel. init() runs before every test
 * and puts the shared scale globals back to 1, because the swatch reads them when it is built. The
 * painting tests build a swatch, optionally call setButtonChecked, render it, and then probe the
 * disc, gap, ring and rim radii. The click tests show the window first and use a QSignalSpy on
 * sgButtonClick to read the reported state and id.
 */
#include "app/SettingsVariables.h"
#include "ui/kit/ColorSwatchGeometry.h"
#include "ui/kit/IIColorButton.h"

#include <QtMath>
#include <QtTest>

namespace {

// Only DrawChildren is passed, so the widget's window background is not painted. Pixels the swatch
// leaves untouched therefore stay transparent, which the corner and gap checks depend on.
QImage renderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixel at `radius` from the swatch's centre in the direction `degrees`, counted
// counter-clockwise from 3 o'clock.
QColor pixelAt(const QImage& image, double degrees, double radius)
{
    // width() / 2 is integer division done before the conversion, so a 45-pixel image gives a
    // centre of 22.0. For the 30-pixel swatches the centre is 15, and 0 degrees at radius 14
    // samples (29, 15).
    const double centre = image.width() / 2;
    const double angle = qDegreesToRadians(degrees);
    // The y term is subtracted because image rows grow downwards: 90 degrees at radius 10 on a
    // 30-pixel image lands on (15, 5), above the centre. qFloor turns a fractional radius into a
    // pixel, so 12.5 at 0 degrees gives column 27.
    return image.pixelColor(qFloor(centre + radius * qCos(angle)), qFloor(image.height() / 2 - radius * qSin(angle)));
}

const QColor transparent(0, 0, 0, 0);

// Edge pixels are antialiased: colours match when they are nearly opaque in the same colour,
// or both nearly clear.
bool near(const QColor& actual, const QColor& expected)
{
    // A clear expectation ignores colour and accepts any alpha up to 24. Otherwise alpha may
    // differ by 40 and each channel by 8, so opaque red matches an antialiased red edge pixel
    // whose alpha is 220.
    if (expected.alpha() == 0)
        return actual.alpha() <= 24;
    return qAbs(actual.alpha() - expected.alpha()) <= 40 && qAbs(actual.red() - expected.red()) <= 8
        && qAbs(actual.green() - expected.green()) <= 8 && qAbs(actual.blue() - expected.blue()) <= 8;
}

} // namespace

// The do/while(false) wrapper makes the macro a single statement under an unbraced if, as the
// checked-only samples use it. Each argument is evaluated once, and a failure prints both colours
// as #AARRGGBB.
#define COMPARE_COLOR(actual, expected)                                                                                \
    do {                                                                                                               \
        const QColor a = (actual);                                                                                     \
        const QColor e = (expected);                                                                                   \
        QVERIFY2(near(a, e), qPrintable(a.name(QColor::HexArgb) + " is not " + e.name(QColor::HexArgb)));              \
    } while (false)

class ColorButtonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void ringWidthFollowsScale_data();
    void ringWidthFollowsScale();
    void plainSwatchHasBlackRim();
    void checkableSwatchFloatsAndRingsWhenChecked();
    void ringGrowsWithScale();
    void transparentSwatchShowsColourWheel_data();
    void transparentSwatchShowsColourWheel();
    void clickReportsStateAndId_data();
    void clickReportsStateAndId();
    void settersChangeStateWithoutClicks();
};

void ColorButtonTest::init()
{
    uiScale = uiScaleX = uiScaleY = 1;
}

void ColorButtonTest::ringWidthFollowsScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    // The expected width stays at 2 for scales up to 4/3, and that row's name records that the
    // fraction is truncated. It reaches 3 at 1.5 and 4 at 2.
    QTest::newRow("0.8") << 0.8 << 2;
    QTest::newRow("1") << 1.0 << 2;
    QTest::newRow("4/3 truncates") << 4.0 / 3 << 2;
    QTest::newRow("1.5") << 1.5 << 3;
    QTest::newRow("2") << 2.0 << 4;
}

void ColorButtonTest::ringWidthFollowsScale()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QCOMPARE(swatchRingWidth(scale), width);
}

void ColorButtonTest::plainSwatchHasBlackRim()
{
    IIColorButton swatch(QVariant(1), QColor(Qt::red), false, QSize(30, 30), nullptr);
    QCOMPARE(swatch.size(), QSize(30, 30));
    const QImage image = renderOf(swatch);

    COMPARE_COLOR(pixelAt(image, 0, 0), QColor(Qt::red));
    COMPARE_COLOR(pixelAt(image, 45, 11), QColor(Qt::red));
    COMPARE_COLOR(pixelAt(image, 0, 14), QColor(Qt::black));
    COMPARE_COLOR(pixelAt(image, 180, 14), QColor(Qt::black));
    COMPARE_COLOR(image.pixelColor(0, 0), transparent);
}

void ColorButtonTest::checkableSwatchFloatsAndRingsWhenChecked()
{
    const QColor colour(30, 144, 255);
    // A checkable swatch draws a smaller disc so that the ring fits around it. While unchecked,
    // both the gap at 12.5 and the ring radius at 14.5 must be clear.
    IIColorButton swatch(QVariant(1), colour, true, QSize(30, 30), nullptr);
    QImage image = renderOf(swatch);

    // A disc of radius 11 from (4, 4) and nothing around it.
    COMPARE_COLOR(pixelAt(image, 0, 0), colour);
    COMPARE_COLOR(pixelAt(image, 90, 10), colour);
    COMPARE_COLOR(pixelAt(image, 0, 12.5), transparent);
    COMPARE_COLOR(pixelAt(image, 0, 14.5), transparent);

    // Checked: a ring from radius 13 to 15 beyond a transparent gap.
    swatch.setButtonChecked(true);
    image = renderOf(swatch);
    COMPARE_COLOR(pixelAt(image, 0, 10), colour);
    COMPARE_COLOR(pixelAt(image, 0, 12.5), transparent);
    for (int degrees = 0; degrees < 360; degrees += 45)
        COMPARE_COLOR(pixelAt(image, degrees, 14), colour);
}

void ColorButtonTest::ringGrowsWithScale()
{
    // The scale is set before construction, and the requested 30 × 30 size comes out as 45 × 45,
    // so the scale is applied when the swatch is built.
    uiScale = 1.5;
    const QColor colour(Qt::darkGreen);
    IIColorButton swatch(QVariant(1), colour, true, QSize(30, 30), nullptr);
    QCOMPARE(swatch.size(), QSize(45, 45));
    swatch.setButtonChecked(true);
    const QImage image = renderOf(swatch);

    // Ring width 3: ring from 19 to 22, disc (6, 6, 33, 33), gap between.
    COMPARE_COLOR(image.pixelColor(42, 22), colour);
    COMPARE_COLOR(image.pixelColor(40, 22), transparent);
    COMPARE_COLOR(image.pixelColor(22, 22), colour);
}

void ColorButtonTest::transparentSwatchShowsColourWheel_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::newRow("plain") << false << false;
    QTest::newRow("checkable") << true << false;
    QTest::newRow("checkable and checked") << true << true;
}

void ColorButtonTest::transparentSwatchShowsColourWheel()
{
    QFETCH(bool, checkable);
    QFETCH(bool, checked);

    // A transparent colour is drawn as a five-sector wheel instead of a fill. Each sector is
    // sampled at its middle angle at radius 7; when checked, it is also sampled on the ring at
    // radius 14, which uses the same sectors.
    IIColorButton swatch(QVariant(1), QColor(Qt::transparent), checkable, QSize(30, 30), nullptr);
    swatch.setButtonChecked(checked);
    const QImage image = renderOf(swatch);

    const QVector<QColor> colours { Qt::red, Qt::blue, Qt::yellow, Qt::magenta, Qt::green };
    for (int i = 0; i < colours.size(); ++i) {
        // Sector i runs from 72 i over 72 degrees.
        COMPARE_COLOR(pixelAt(image, 72 * i + 36, 7), colours.at(i));
        if (checked)
            COMPARE_COLOR(pixelAt(image, 72 * i + 36, 14), colours.at(i));
    }
    if (!checkable) {
        // Wheel of radius 13 inside a black rim.
        COMPARE_COLOR(pixelAt(image, 36, 12), QColor(Qt::red));
        COMPARE_COLOR(pixelAt(image, 36, 14), QColor(Qt::black));
    } else {
        // Wheel of radius 11; the gap stays clear.
        COMPARE_COLOR(pixelAt(image, 36, 10), QColor(Qt::red));
        COMPARE_COLOR(pixelAt(image, 36, 12.3), transparent);
        if (!checked)
            COMPARE_COLOR(pixelAt(image, 36, 14), transparent);
    }
}

void ColorButtonTest::clickReportsStateAndId_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QList<bool>>("reported");
    QTest::newRow("checkable toggles") << true << QList<bool> { true, false, true };
    QTest::newRow("plain reports false") << false << QList<bool> { false, false, false };
}

void ColorButtonTest::clickReportsStateAndId()
{
    QFETCH(bool, checkable);
    QFETCH(QList<bool>, reported);

    IIColorButton swatch(QVariant(QStringLiteral("red")), QColor(Qt::red), checkable, QSize(30, 30), nullptr);
    // The window is shown and exposed first so that QTest::mouseClick reaches a mapped window.
    swatch.show();
    QVERIFY(QTest::qWaitForWindowExposed(&swatch));
    QSignalSpy clicks(&swatch, &IIColorButton::sgButtonClick);

    for (int i = 0; i < reported.size(); ++i) {
        QTest::mouseClick(&swatch, Qt::LeftButton);
        // Each click emits exactly one signal, carrying the new checked state and then the id. A
        // plain swatch never becomes checked and reports false every time.
        QCOMPARE(clicks.count(), i + 1);
        QCOMPARE(clicks.last().at(0).toBool(), reported.at(i));
        QCOMPARE(clicks.last().at(1).value<QVariant>(), QVariant(QStringLiteral("red")));
        QCOMPARE(swatch.isButtonChecked(), reported.at(i));
    }
}

void ColorButtonTest::settersChangeStateWithoutClicks()
{
    IIColorButton swatch(QVariant(3), QColor(Qt::white), true, QSize(30, 30), nullptr);
    QSignalSpy clicks(&swatch, &IIColorButton::sgButtonClick);

    // The setter changes both checked queries but emits no sgButtonClick; that signal comes only
    // from clicks.
    swatch.setButtonChecked(true);
    QVERIFY(swatch.isChecked());
    QVERIFY(swatch.isButtonChecked());
    QCOMPARE(clicks.count(), 0);

    // The swatch is still checked, so the new colour must appear both in the disc and on the ring
    // at radius 14.
    swatch.setColor(QColor(Qt::cyan));
    QCOMPARE(swatch.color(), QColor(Qt::cyan));
    QImage image = renderOf(swatch);
    COMPARE_COLOR(pixelAt(image, 0, 0), QColor(Qt::cyan));
    COMPARE_COLOR(pixelAt(image, 0, 14), QColor(Qt::cyan));

    // At scale 1 the widget takes the new button size exactly, and the id given at construction
    // survives all the setters.
    swatch.setButtonSize(QSize(40, 40));
    QCOMPARE(swatch.buttonSize(), QSize(40, 40));
    QCOMPARE(swatch.size(), QSize(40, 40));
    QCOMPARE(swatch.buttonId(), QVariant(3));
}

QTEST_MAIN(ColorButtonTest)
#include "tst_colorbutton.moc"
