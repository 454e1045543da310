/*
 * Checks IColorPalette, which holds eight checkable IColorButton swatches in a grid below a
 * thickness slider, its IColorPanel popup for picking from a spectrum, and the shared IColorImage
 * that renders that spectrum. The last swatch is transparent and opens the panel; PanelDriver
 * watches that panel, counting openings and, when its pick flag is set, picking a colour it
 * records in pickedColour. Colour changes are read from sgChangeColor as (new, previous) pairs,
 * and the checked swatches as a list of indices, which a single index proves exactly one is
 * checked. The tests that show widgets wait for exposure before reading geometry.
 */
#include "PanelDriver.h"
#include "WidgetPictures.h"
#include "app/IInstanceTeardown.h"
#include "board/widgets/IColorButton.h"
#include "board/widgets/IColorImage.h"
#include "board/widgets/IColorPalette.h"
#include "board/widgets/IColorPanel.h"
#include "board/widgets/ICustomSlider.h"
#include "board/widgets/ISlider.h"

#include <QCursor>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

using ColorChange = QPair<QColor, QColor>;

// The colour of the last, further-colours swatch.
const QColor transparent(Qt::transparent);
// Red at alpha 128, the form a text colour with ink opacity arrives in.
const QColor halfRed(255, 0, 0, 128);
// A colour no swatch has, as the panel gives one.
const QColor picked(10, 200, 120);

// Indices of checked swatches in grid order; exactly one checked swatch shows as a one-element
// list.
QList<int> checkedSwatches(const IColorPalette& palette)
{
    QList<int> checked;
    const auto buttons = palette.buttons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isButtonChecked())
            checked.append(i);
    return checked;
}

// Each emission becomes a (new colour, previous colour) pair, in emission order.
QList<ColorChange> changes(const QSignalSpy& spy)
{
    QList<ColorChange> list;
    for (const auto& arguments : spy)
        list.append({ arguments.at(0).value<QColor>(), arguments.at(1).value<QColor>() });
    return list;
}

// Alpha is ignored; the default tolerance is 10 levels per channel.
bool nearly(const QColor& actual, const QColor& expected, int tolerance = 10)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

// Registers the pair type with Qt's meta-type system so lists of it can sit in test data columns.
Q_DECLARE_METATYPE(ColorChange)

class ColorPaletteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout();
    void clicks_data();
    void clicks();
    void pickFromThePanel();
    void setColorAndThickness_data();
    void setColorAndThickness();
    void thickness();
    void spectrumRows();
    void picksAtKnownPoints();
    void fixedSizePanel();
    void spectrumImageIsReleased();
};

void ColorPaletteTest::layout()
{
    // Shown and exposed so layout geometry is real before positions are compared.
    IColorPalette palette;
    palette.show();
    QVERIFY(QTest::qWaitForWindowExposed(&palette));
    const auto buttons = palette.buttons();
    QCOMPARE(buttons.size(), 8);
    // Expected swatch colours in grid order; each button's id must hold the same colour.
    const QList<QColor> colours { Qt::black, Qt::red, Qt::yellow, QColor(0, 176, 78), QColor(0, 108, 185),
        QColor(112, 48, 160), QColor(102, 50, 0), transparent };
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(buttons.at(i)->color(), colours.at(i));
        QCOMPARE(buttons.at(i)->buttonId().value<QColor>(), colours.at(i));
        QVERIFY(buttons.at(i)->isCheckable());
        QCOMPARE(buttons.at(i)->size(), QSize(40, 40));
    }
    // Two rows of four, black top left; the slider above the grid.
    QCOMPARE(buttons.at(1)->y(), buttons.at(0)->y());
    QVERIFY(buttons.at(1)->x() > buttons.at(0)->x());
    QVERIFY(buttons.at(4)->y() > buttons.at(0)->y());
    QCOMPARE(buttons.at(4)->x(), buttons.at(0)->x());
    // The swatches sit in a child grid widget, so their origin is mapped into palette coordinates
    // before comparing with the slider's geometry.
    QVERIFY(palette.slider()->geometry().bottom() < buttons.at(0)->mapTo(&palette, QPoint()).y());
    QCOMPARE(palette.color(), QColor(Qt::black));
    // A new palette starts on black, the first swatch.
    QCOMPARE(checkedSwatches(palette), QList<int> { 0 });
    QVERIFY(palette.colorPanel()->isHidden());
    // The panel's margins leave room for its title: 10 around plus 30 for the title band.
    QCOMPARE(palette.colorPanel()->title(), QStringLiteral("Color Panel"));
    // The band clears the title: the spectrum starts 10 + 30 down, 10 in.
    QCOMPARE(palette.colorPanel()->layout()->contentsMargins(), QMargins(10, 40, 10, 10));
    // Frameless only; without a parent Qt makes it a window of its own.
    QCOMPARE(palette.colorPanel()->windowFlags() & ~Qt::Window, Qt::WindowFlags(Qt::FramelessWindowHint));
}

// panelOpenings counts how often the further-colours swatch opened the panel during the one click.
void ColorPaletteTest::clicks_data()
{
    QTest::addColumn<QColor>("start");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QList<ColorChange>>("expectedChanges");
    QTest::addColumn<QList<int>>("expectedChecked");
    QTest::addColumn<int>("panelOpenings");

    const QColor black(Qt::black);
    const QColor red(Qt::red);
    const QColor yellow(Qt::yellow);
    // Clicking the swatch already in force changes nothing and emits nothing.
    QTest::newRow("checked black") << black << 0 << false << QList<ColorChange> {} << QList<int> { 0 } << 0;
    // The pair reads new colour first: red replacing black.
    QTest::newRow("black to red") << black << 1 << false << QList<ColorChange> { { red, black } } << QList<int> { 1 }
                                  << 0;
    // Black is not the transparent swatch's colour: the panel opens.
    QTest::newRow("black, further colours") << black << 7 << false << QList<ColorChange> {} << QList<int> { 7 } << 1;
    QTest::newRow("red, further colours") << red << 7 << false << QList<ColorChange> {} << QList<int> { 7 } << 1;
    // Text colours carry the ink opacity: red at 128 is the red swatch.
    QTest::newRow("half red, red") << halfRed << 1 << false << QList<ColorChange> {} << QList<int> { 1 } << 0;
    // The previous colour is reported as opaque red, the swatch's colour, not the half-red that
    // was set.
    QTest::newRow("half red to yellow") << halfRed << 2 << false << QList<ColorChange> { { yellow, red } }
                                        << QList<int> { 2 } << 0;
    // A colour no swatch holds is replaced by yellow and reported as the previous colour
    // unchanged.
    QTest::newRow("panel colour to yellow")
        << picked << 2 << false << QList<ColorChange> { { yellow, picked } } << QList<int> { 2 } << 0;
    QTest::newRow("panel colour, further colours")
        << picked << 7 << false << QList<ColorChange> {} << QList<int> { 7 } << 1;
}

void ColorPaletteTest::clicks()
{
    QFETCH(QColor, start);
    QFETCH(int, clicked);
    QFETCH(bool, pick);
    QFETCH(QList<ColorChange>, expectedChanges);
    QFETCH(QList<int>, expectedChecked);
    QFETCH(int, panelOpenings);

    IColorPalette palette;
    palette.setColor(start);
    QSignalSpy colourChanges(&palette, &IColorPalette::sgChangeColor);
    // The driver must watch the panel before the click that opens it.
    PanelDriver driver(palette.colorPanel());
    driver.pick = pick;

    QTest::mouseClick(palette.buttons().at(clicked), Qt::LeftButton);

    QCOMPARE(driver.openings, panelOpenings);
    QCOMPARE(changes(colourChanges), expectedChanges);
    QCOMPARE(checkedSwatches(palette), expectedChecked);
    // After any click, whether it opened the panel or not, the panel is hidden again.
    QVERIFY(palette.colorPanel()->isHidden());
}

void ColorPaletteTest::pickFromThePanel()
{
    IColorPalette palette;
    // Red is made current before the spy exists, so this click is not recorded.
    QTest::mouseClick(palette.buttons().at(1), Qt::LeftButton);
    QSignalSpy colourChanges(&palette, &IColorPalette::sgChangeColor);
    PanelDriver driver(palette.colorPanel());
    driver.pick = true;

    // Red current: the further-colours swatch opens the panel; the pick follows transparent.
    QTest::mouseClick(palette.buttons().at(7), Qt::LeftButton);
    QCOMPARE(driver.openings, 1);
    QVERIFY(driver.pickedColour.isValid());
    // The previous colour is the transparent swatch's, not red, because the further-colours click
    // comes first.
    QCOMPARE(changes(colourChanges), (QList<ColorChange> { { driver.pickedColour, transparent } }));
    QCOMPARE(palette.color(), driver.pickedColour);
    QCOMPARE(checkedSwatches(palette), QList<int> { 7 });

    // Then yellow follows the picked colour and unchecks the further-colours swatch.
    colourChanges.clear();
    QTest::mouseClick(palette.buttons().at(2), Qt::LeftButton);
    QCOMPARE(changes(colourChanges), (QList<ColorChange> { { QColor(Qt::yellow), driver.pickedColour } }));
    QCOMPARE(checkedSwatches(palette), QList<int> { 2 });
}

void ColorPaletteTest::setColorAndThickness_data()
{
    QTest::addColumn<QColor>("before");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QList<int>>("expectedChecked");

    QTest::newRow("black") << QColor(Qt::red) << QColor(Qt::black) << QList<int> { 0 };
    QTest::newRow("half red") << QColor(Qt::black) << halfRed << QList<int> { 1 };
    QTest::newRow("no swatch has it") << QColor(Qt::red) << picked << QList<int> { 7 };
    QTest::newRow("transparent") << QColor(Qt::black) << transparent << QList<int> { 7 };
    // One colour is in force: the further-colours swatch does not stay checked beside red.
    QTest::newRow("from a panel colour to red") << picked << QColor(Qt::red) << QList<int> { 1 };
}

void ColorPaletteTest::setColorAndThickness()
{
    QFETCH(QColor, before);
    QFETCH(QColor, colour);
    QFETCH(QList<int>, expectedChecked);

    IColorPalette palette;
    // The first call sets the starting state before the spy, so only the second call is watched.
    palette.setColorAndThickness(before, 3);
    QSignalSpy colourChanges(&palette, &IColorPalette::sgChangeColor);
    palette.setColorAndThickness(colour, 5);
    QCOMPARE(checkedSwatches(palette), expectedChecked);
    QCOMPARE(palette.color(), colour);
    QCOMPARE(palette.thickness(), 5);
    QCOMPARE(palette.slider()->value(), 5);
    // Setting the colour from outside emits no sgChangeColor.
    QCOMPARE(colourChanges.count(), 0);
}

void ColorPaletteTest::thickness()
{
    IColorPalette palette;
    // Range 1 to 40 lets 12 be set.
    palette.setThicknessRange(1, 40);
    palette.setSliderValue(12);
    QCOMPARE(palette.slider()->value(), 12);
    // The slider moved; the thickness in force did not.
    QCOMPARE(palette.thickness(), 0);

    // Thickness starts at the slider's start value: setColor on a fresh palette leaves the slider.
    IColorPalette fresh;
    QSignalSpy freshThickness(&fresh, &IColorPalette::sgChangeThickness);
    // Before any setThickness a fresh palette's thickness equals the slider's value.
    QCOMPARE(fresh.thickness(), fresh.slider()->value());
    fresh.setColor(Qt::red);
    QCOMPARE(freshThickness.count(), 0);

    QSignalSpy thickness(&palette, &IColorPalette::sgChangeThickness);
    // setThickness moves the slider as well and emits once with the new value.
    palette.setThickness(7);
    QCOMPARE(palette.thickness(), 7);
    QCOMPARE(palette.slider()->value(), 7);
    QCOMPARE(thickness.count(), 1);
    QCOMPARE(thickness.at(0).at(0).toInt(), 7);
    // A step on the inner QSlider is reported by the palette as thickness 7 + 1 = 8.
    palette.slider()->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(thickness.count(), 2);
    QCOMPARE(thickness.at(1).at(0).toInt(), 8);

    palette.setThicknessVisible(false);
    QVERIFY(palette.slider()->isHidden());
    palette.setColorGridVisible(false);
    // The swatches' parent is the grid widget that the visibility switch hides.
    QVERIFY(palette.buttons().first()->parentWidget()->isHidden());
}

void ColorPaletteTest::spectrumRows()
{
    // The shared instance renders a spectrum at whatever size is asked.
    const QImage image = IColorImage::instance()->renderImage(QSize(500, 300));
    QCOMPARE(image.size(), QSize(500, 300));
    // Sampled every 25 columns: white at the top row, black at the bottom, fully opaque in the
    // middle.
    for (int x = 0; x < 500; x += 25) {
        QVERIFY2(nearly(image.pixelColor(x, 0), Qt::white), qPrintable(QString::number(x)));
        QVERIFY2(nearly(image.pixelColor(x, 299), Qt::black), qPrintable(QString::number(x)));
        QCOMPARE(image.pixelColor(x, 150).alpha(), 255);
    }
    // The middle rows show the hues at their stops, unfaded.
    const QList<QPair<int, QColor>> stops { { 0, Qt::darkRed }, { 100, Qt::yellow }, { 200, Qt::green },
        { 300, Qt::blue }, { 350, Qt::darkBlue }, { 450, Qt::magenta }, { 499, Qt::red } };
    // Rows 61, 150 and 238 all lie in the middle band where hues are unfaded.
    for (int y : { 61, 150, 238 }) {
        for (const auto& stop : stops) {
            const QColor actual = image.pixelColor(stop.first, y);
            QVERIFY2(nearly(actual, stop.second),
                qPrintable(QStringLiteral("%1,%2 %3").arg(stop.first).arg(y).arg(actual.name())));
        }
    }
    // Between top and middle the hue fades toward white.
    const QColor faded = image.pixelColor(200, 30);
    // Toward the top a green hue keeps green near full while red rises partway toward white.
    QVERIFY(faded.red() > 60 && faded.red() < 200 && faded.green() > 240);
}

void ColorPaletteTest::picksAtKnownPoints()
{
    IColorPanel panel;
    // The default panel renders a 500×300 spectrum.
    QCOMPARE(panel.spectrumImage().size(), QSize(500, 300));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QToolButton* button = panel.spectrumButton();
    // What the button actually shows, in device pixels.
    const QImage shown = button->grab().toImage();
    // imageRect gives the spectrum's place in button coordinates, which is why it must lie within
    // the button's rect.
    const QRect image = imageRect(&panel);
    QVERIFY(button->rect().contains(image));
    QSignalSpy picks(&panel, &IColorPanel::sgChangeColor);

    // The emitted colour is the pixel under the pointer, as the button shows it.
    const QList<QPoint> points { image.topLeft(), image.center(), image.bottomRight(),
        image.topLeft() + QPoint(120, 40), image.topLeft() + QPoint(430, 270) };
    for (const QPoint& point : points) {
        picks.clear();
        pickAt(&panel, point);
        QCOMPARE(picks.count(), 1);
        // The first signal argument is true for a pick; the second is the colour.
        QCOMPARE(picks.at(0).at(0).toBool(), true);
        const QColor colour = picks.at(0).at(1).value<QColor>();
        QVERIFY(colour.isValid());
        // The grabbed image is in device pixels, so the point is scaled by its device pixel ratio.
        QCOMPARE(colour.rgb(), shown.pixelColor(point * shown.devicePixelRatio()).rgb());
        // Offsetting by the image's top-left turns a button point into a spectrum pixel.
        QCOMPARE(colour, panel.spectrumImage().pixelColor(point - image.topLeft()));
    }

    // A click on the button's edge, off the image, emits nothing.
    picks.clear();
    const QPoint edge = button->rect().bottomRight();
    QVERIFY(!image.contains(edge));
    pickAt(&panel, edge);
    QCOMPARE(picks.count(), 0);

    // Nor does the button activated with the pointer elsewhere.
    QCursor::setPos(button->mapToGlobal(image.bottomRight() + QPoint(40, 40)));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(picks.count(), 0);
    QCursor::setPos(button->mapToGlobal(image.center()));
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(picks.count(), 1);
}

void ColorPaletteTest::fixedSizePanel()
{
    // Untitled, filled by a spectrum of its own size.
    IColorPanel panel(QSize(240, 120));
    QVERIFY(panel.title().isEmpty());
    QCOMPARE(panel.minimumSize(), QSize(240, 120));
    QCOMPARE(panel.maximumSize(), QSize(240, 120));
    QCOMPARE(panel.spectrumImage().size(), QSize(240, 120));
    QCOMPARE(panel.layout()->contentsMargins(), QMargins());
    QCOMPARE(panel.spectrumButton()->iconSize(), QSize(240, 120));
}

void ColorPaletteTest::spectrumImageIsReleased()
{
    // QPointer turns null once the object is destroyed, so the release can be observed.
    QPointer<IColorImage> image = IColorImage::instance();
    QVERIFY(image);
    QCOMPARE(IColorImage::instance(), image.data());
    QVERIFY(!image->isVisible());
    // releaseAll is expected to destroy the shared image.
    IInstanceTeardown::releaseAll();
    QVERIFY(!image);
    // A later use makes a new one.
    QVERIFY(IColorImage::instance());
    // Released again so no instance outlives the test.
    IInstanceTeardown::releaseAll();
}

// Runs every test slot under an application object; the moc include serves the Q_OBJECT class
// declared here.
QTEST_MAIN(ColorPaletteTest)
#include "tst_colorpalette.moc"
