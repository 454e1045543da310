/*
 * Exercises IToolButton and IColorButton through Qt Test's data-driven slots: each `_data` slot
 * fills a table, and its partner slot runs once per row. Each run fetches the row, builds a button
 * and compares its style sheet, sizes, check state, shown icon or painted pixels with that row.
 * Icons are compared by rendering both to 24×24 images. Clicks are recorded with QSignalSpy, whose
 * first argument is read as the reported check state. A BoardScale made on the stack before a
 * button is built sets the factor that the expected sizes and radii assume.
 */
#include "WidgetPictures.h"
#include "board/widgets/BoardFont.h"
#include "board/widgets/IColorButton.h"
#include "board/widgets/IToolButton.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Resource paths of the two icons; the second is used as the pressed icon, whose presence makes a
// button checkable.
const QString boldIcon = QStringLiteral(":/ui/ui/txtbold.svg");
const QString italicIcon = QStringLiteral(":/ui/ui/txtitalic.svg");

// Rendering at one fixed size gives two QIcons a pixel-for-pixel comparison through QImage
// equality.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(24, 24)).toImage();
}

// Antialiased edges: the colour within a few levels of each channel.
bool nearly(const QColor& actual, const QColor& expected)
{
    // Up to 16 levels of difference per channel is accepted.
    const int tolerance = 16;
    // For a fully transparent expectation only alpha is compared, since the colour channels of a
    // transparent pixel carry nothing; an actual alpha of 10 passes whatever its RGB.
    if (expected.alpha() == 0)
        return actual.alpha() <= tolerance;
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Emission order is kept, so two clicks give a two-element list; an empty spy gives an empty list.
QList<bool> checkStates(const QSignalSpy& spy)
{
    QList<bool> states;
    for (const auto& arguments : spy)
        states.append(arguments.at(0).toBool());
    return states;
}

} // namespace

// Qt Test runs each private slot as a test function, after its `_data` slot when one exists.
class BoardButtonsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void styleSheets_data();
    void styleSheets();
    void cornerFragments_data();
    void cornerFragments();
    void clicks_data();
    void clicks();
    void checkedWithoutPressedIconKeepsTheNormalIcon();
    void sizes();
    void textOnlyStretch_data();
    void textOnlyStretch();
    void swatchPixels_data();
    void swatchPixels();
    void wheelPixels_data();
    void wheelPixels();
    void clickOnCheckedSwatchKeepsIt();
};

// cornerMode picks which corners get a radius, the same codes that cornerFragments checks on their
// own.
void BoardButtonsTest::styleSheets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("cornerMode");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("checkable");

    // Mode 1 rounds all four corners; with no pressed icon there is no :checked rule and the
    // button is not checkable.
    QTest::newRow("icon") << QString() << boldIcon << QString() << 1
                          << "QToolButton{border:none;background-color:transparent;border-top-left-radius:10px;"
                             "border-bottom-left-radius:10px;border-top-right-radius:10px;"
                             "border-bottom-right-radius:10px;}"
                          << false;
    // A pressed icon makes the button checkable and appends a :checked rule with the highlight
    // background; mode 2 rounds only the left corners.
    QTest::newRow("icon, pressed icon") << QString() << boldIcon << italicIcon << 2
                                        << "QToolButton{border:none;background-color:transparent;"
                                           "border-top-left-radius:10px;border-bottom-left-radius:10px;}"
                                           "QToolButton:checked{border:none;background-color:#c5e4f9;}"
                                        << true;
    // With text the rule gains a black text colour and an rgb(250,250,250) background; mode 3
    // rounds the right corners.
    QTest::newRow("text under icon") << QStringLiteral("Copy") << boldIcon << QString() << 3
                                     << "QToolButton{border:none;color:#000000;background-color:rgb(250,250,250);"
                                        "border-top-right-radius:10px;border-bottom-right-radius:10px;}"
                                     << false;
    // Mode 4 rounds the two top corners, and the :checked rule keeps the text colour.
    QTest::newRow("text under icon, pressed icon")
        << QStringLiteral("Lock") << boldIcon << italicIcon << 4
        << "QToolButton{border:none;color:#000000;background-color:rgb(250,250,250);border-top-left-radius:10px;"
           "border-top-right-radius:10px;}QToolButton:checked{border:none;color:#000000;background-color:#c5e4f9;}"
        << true;
    // A text-only button writes its background as #fafafa and adds a hover rule; mode 9 rounds
    // only the bottom-right corner.
    QTest::newRow("text only") << QStringLiteral("Delete") << QString() << QString() << 9
                               << "QToolButton{border:none;color:#000000;background-color:#fafafa;"
                                  "border-bottom-right-radius:10px;}QToolButton::hover{background-color:#c5e4f9;}"
                               << false;
}

void BoardButtonsTest::styleSheets()
{
    QFETCH(QString, text);
    QFETCH(QString, normal);
    QFETCH(QString, pressed);
    QFETCH(int, cornerMode);
    QFETCH(QString, expected);
    QFETCH(bool, checkable);

    // Arguments: id, text, normal icon, pressed icon, corner mode, width 60, height 40.
    IToolButton button(QStringLiteral("id"), text, normal, pressed, cornerMode, 60, 40);
    QCOMPARE(button.styleSheet(), expected);
    QCOMPARE(button.isCheckable(), checkable);
    if (!text.isEmpty()) {
        // The base-class text() is called explicitly, reading the QToolButton's own label.
        QCOMPARE(button.QToolButton::text(), text);
        QCOMPARE(button.font().family(), QStringLiteral("微软雅黑"));
        // The size is whatever boardFontPointSize gives for 8, so the check follows the board's
        // scaling rule.
        QCOMPARE(button.font().pointSize(), boardFontPointSize(8));
    }
    if (!text.isEmpty() && !normal.isEmpty()) {
        // Text together with an icon puts the text under the icon, and the icon area spans the
        // full width of 60 with a height of 24.
        QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(button.iconSize(), QSize(60, 24));
    }
}

void BoardButtonsTest::cornerFragments_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");

    // Codes outside the handled set, 0 and 10 here, give an empty fragment.
    QTest::newRow("0") << 1.0 << 0 << QString();
    QTest::newRow("10") << 1.0 << 10 << QString();
    QTest::newRow("1 at 1") << 1.0 << 1
                            << "border-top-left-radius:10px;border-bottom-left-radius:10px;"
                               "border-top-right-radius:10px;border-bottom-right-radius:10px;";
    // The 10px radius is multiplied by the scale: 10 × 0.8 = 8.
    QTest::newRow("1 at 0.8") << 0.8 << 1
                              << "border-top-left-radius:8px;border-bottom-left-radius:8px;"
                                 "border-top-right-radius:8px;border-bottom-right-radius:8px;";
    QTest::newRow("5") << 1.0 << 5 << "border-bottom-left-radius:10px;border-bottom-right-radius:10px;";
    QTest::newRow("6") << 1.0 << 6 << "border-top-left-radius:10px;";
    // Fractional radii are kept: 10 × 1.25 = 12.5.
    QTest::newRow("7 at 1.25") << 1.25 << 7 << "border-top-right-radius:12.5px;";
    QTest::newRow("8") << 1.0 << 8 << "border-bottom-left-radius:10px;";
}

void BoardButtonsTest::cornerFragments()
{
    QFETCH(double, scale);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    // All three scale factors are equal; the object must exist before the button is constructed.
    const BoardScale boardScale(scale, scale, scale);
    // The button is built with mode 0; cornerRadiusStyle takes its mode as an argument,
    // independent of construction.
    IToolButton button(QStringLiteral("id"), boldIcon, 0, 30, 30);
    QCOMPARE(button.cornerRadiusStyle(mode), expected);
}

void BoardButtonsTest::clicks_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QList<bool>>("expected");

    // Without a pressed icon the button never becomes checked, so both clicks report false.
    QTest::newRow("not checkable") << QString() << QList<bool> { false, false };
    // A click on the checked button leaves it checked.
    QTest::newRow("checkable") << italicIcon << QList<bool> { true, true };
}

void BoardButtonsTest::clicks()
{
    QFETCH(QString, pressed);
    QFETCH(QList<bool>, expected);

    // This overload takes the normal icon, the pressed icon and a QVariant id, with no text.
    IToolButton button(boldIcon, pressed, QVariant(QStringLiteral("bold")), 0, 30, 30);
    QSignalSpy clicks(&button, &IToolButton::sgButtonClick);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);

    QCOMPARE(checkStates(clicks), expected);
    // The click signal's second argument carries the id given at construction.
    QCOMPARE(clicks.at(1).at(1), QVariant(QStringLiteral("bold")));
    QCOMPARE(button.isButtonChecked(), expected.last());
    QCOMPARE(button.isChecked(), expected.last());
    // A checked button shows its pressed icon, an unchecked one its normal icon.
    QCOMPARE(iconImage(button.icon()), iconImage(QIcon(expected.last() ? italicIcon : boldIcon)));

    // Only setButtonChecked unchecks it.
    button.setButtonChecked(false);
    // Unchecking through setButtonChecked also restores the normal icon.
    QVERIFY(!button.isButtonChecked());
    QCOMPARE(iconImage(button.icon()), iconImage(QIcon(boldIcon)));
}

void BoardButtonsTest::checkedWithoutPressedIconKeepsTheNormalIcon()
{
    // Built without a pressed icon, so checking has no other icon to switch to.
    IToolButton button(QStringLiteral("id"), boldIcon, 0, 30, 30);
    button.setButtonChecked(true);
    QVERIFY(button.isButtonChecked());
    QCOMPARE(iconImage(button.icon()), iconImage(QIcon(boldIcon)));

    // Even a pressed icon given while the button is checked leaves the normal icon shown.
    button.setPressedIcon(italicIcon);
    QCOMPARE(iconImage(button.icon()), iconImage(QIcon(boldIcon)));
}

void BoardButtonsTest::sizes()
{
    // At 1.5 the 30×30 request becomes 30 × 1.5 = 45 on each side.
    const BoardScale boardScale(1.5, 1.5, 1.5);
    IToolButton button(QStringLiteral("id"), boldIcon, 0, 30, 30);
    QCOMPARE(button.buttonSize(), QSize(45, 45));
    QCOMPARE(button.size(), QSize(45, 45));
    // An icon-only button's icon fills the whole button.
    QCOMPARE(button.iconSize(), QSize(45, 45));
    // setButtonSize takes the size as it is.
    button.setButtonSize(QSize(30, 30));
    QCOMPARE(button.buttonSize(), QSize(30, 30));
    QCOMPARE(button.size(), QSize(30, 30));
    // After setButtonSize the icon keeps the full width but only half the height, 30×15.
    QCOMPARE(button.iconSize(), QSize(30, 15));

    // Colour buttons are scaled too: 40 × 1.5 = 60; their setButtonSize, like the tool button's,
    // applies no scale.
    IColorButton swatch(QVariant(), Qt::red, true, QSize(40, 40));
    QCOMPARE(swatch.size(), QSize(60, 60));
    swatch.setButtonSize(QSize(40, 40));
    QCOMPARE(swatch.size(), QSize(40, 40));
}

void BoardButtonsTest::textOnlyStretch_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<QSizePolicy::Policy>("horizontal");
    QTest::addColumn<QSizePolicy::Policy>("vertical");

    // QWIDGETSIZE_MAX is Qt's largest widget dimension, the maximum left on a stretching axis.
    const int most = QWIDGETSIZE_MAX;
    // The default policies come from a plain QToolButton, so rows need not restate Qt's defaults.
    const QSizePolicy::Policy standard = QToolButton().sizePolicy().horizontalPolicy();
    const QSizePolicy::Policy standardVertical = QToolButton().sizePolicy().verticalPolicy();
    // A width of 0 means the button stretches horizontally: minimum width 0, unbounded maximum,
    // Expanding policy, while the height stays fixed at 40.
    QTest::newRow("width 0") << 0 << 40 << QSize(0, 40) << QSize(most, 40) << QSizePolicy::Expanding
                             << standardVertical;
    QTest::newRow("height 0") << 80 << 0 << QSize(80, 0) << QSize(80, most) << standard << QSizePolicy::Expanding;
    // With both dimensions given, minimum and maximum match and the size is fixed.
    QTest::newRow("both") << 80 << 40 << QSize(80, 40) << QSize(80, 40) << standard << standardVertical;
}

void BoardButtonsTest::textOnlyStretch()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(QSizePolicy::Policy, horizontal);
    QFETCH(QSizePolicy::Policy, vertical);

    // This text-only overload takes text, corner mode, width and height.
    IToolButton button(QStringLiteral("Text"), 0, w, h);
    QCOMPARE(button.minimumSize(), minimum);
    QCOMPARE(button.maximumSize(), maximum);
    QCOMPARE(button.sizePolicy().horizontalPolicy(), horizontal);
    QCOMPARE(button.sizePolicy().verticalPolicy(), vertical);

    // The text-under-icon switch needs a text; an icon-only button ignores it.
    button.setTextUnderIcon(true);
    QVERIFY(button.isTextUnderIcon());
    QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    IToolButton iconOnly(QStringLiteral("id"), boldIcon, 0, 30, 30);
    iconOnly.setTextUnderIcon(true);
    QVERIFY(!iconOnly.isTextUnderIcon());
}

void BoardButtonsTest::swatchPixels_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QColor>("edge");
    QTest::addColumn<QColor>("gap");

    // none is fully transparent; swatch matches the colour the test slot paints with.
    const QColor none(0, 0, 0, 0);
    const QColor swatch(0, 108, 185);
    // Checked, a ring 2 wide at the border around a disc of diameter 32.
    QTest::newRow("checked") << true << true << swatch << none;
    QTest::newRow("unchecked") << true << false << none << none;
    // Not checkable: a black disc with the colour inset by 2.
    QTest::newRow("not checkable") << false << false << QColor(Qt::black) << swatch;
}

void BoardButtonsTest::swatchPixels()
{
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(QColor, edge);
    QFETCH(QColor, gap);

    const QColor colour(0, 108, 185);
    IColorButton swatch(QVariant(), colour, checkable, QSize(40, 40));
    // A translucent background keeps the unpainted corners at alpha 0.
    QVERIFY(swatch.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(swatch.isCheckable(), checkable);
    swatch.setButtonChecked(checked);
    // paintedImage renders the widget into an image of its own size.
    const QImage image = paintedImage(&swatch);
    QCOMPARE(image.size(), QSize(40, 40));

    // The centre, a point 15 above it and one 14 to its right all lie inside the 32-wide disc.
    for (const QPoint& centre : { QPoint(20, 20), QPoint(20, 5), QPoint(34, 20) })
        QCOMPARE(image.pixelColor(centre), colour);
    // Row 1 and column 1: inside a ring or black disc that reaches the border.
    QCOMPARE(image.pixelColor(20, 1), edge);
    QCOMPARE(image.pixelColor(1, 20), edge);
    QCOMPARE(image.pixelColor(38, 20), edge);
    // Rows 2 and 3 lie between the ring and the disc of diameter 32.
    QVERIFY2(nearly(image.pixelColor(20, 2), gap), qPrintable(image.pixelColor(20, 2).name(QColor::HexArgb)));
    QCOMPARE(image.pixelColor(20, 3), gap);
    // The corners stay transparent.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void BoardButtonsTest::wheelPixels_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::newRow("checked") << true << true;
    QTest::newRow("unchecked") << true << false;
    QTest::newRow("not checkable") << false << false;
}

void BoardButtonsTest::wheelPixels()
{
    QFETCH(bool, checkable);
    QFETCH(bool, checked);

    // A transparent colour is expected to paint a five-sector colour wheel instead of a flat disc.
    IColorButton swatch(QVariant(), Qt::transparent, checkable, QSize(40, 40));
    swatch.setButtonChecked(checked);
    const QImage image = paintedImage(&swatch);

    // Sectors of 72 degrees counter-clockwise from three o'clock: red, blue, yellow, magenta, green.
    const QList<QColor> colours { Qt::red, Qt::blue, Qt::yellow, Qt::magenta, Qt::green };
    // Turns polar coordinates around the centre (20, 20) into a pixel, subtracting the sine so
    // angles run counter-clockwise on screen; radius 9 at 36° gives (27.28, 14.71), truncated to
    // (27, 14).
    const auto pointAt = [](double radius, double degrees) {
        const double radians = qDegreesToRadians(degrees);
        return QPoint(int(20 + radius * std::cos(radians)), int(20 - radius * std::sin(radians)));
    };
    for (int i = 0; i < 5; ++i) {
        // The middle of sector i: 36°, 108°, 180°, 252° and 324°.
        const double middle = 72 * i + 36;
        QCOMPARE(image.pixelColor(pointAt(9, middle)), colours.at(i));
        // Checked, a ring of the same colours at the border; not checkable, a black rim.
        const QColor rim = image.pixelColor(pointAt(19.3, middle));
        // Checkable but unchecked leaves the rim transparent.
        const QColor expectedRim = checked ? colours.at(i) : checkable ? QColor(0, 0, 0, 0) : QColor(Qt::black);
        QVERIFY2(nearly(rim, expectedRim), qPrintable(rim.name(QColor::HexArgb)));
    }
}

void BoardButtonsTest::clickOnCheckedSwatchKeepsIt()
{
    const QColor colour(Qt::red);
    // The id is the colour itself, so the click signal reports the colour.
    IColorButton swatch(QVariant(colour), colour, true, QSize(40, 40));
    QSignalSpy clicks(&swatch, &IColorButton::sgButtonClick);
    QTest::mouseClick(&swatch, Qt::LeftButton);
    QTest::mouseClick(&swatch, Qt::LeftButton);

    // Both clicks report checked; a second click does not uncheck the swatch.
    QCOMPARE(checkStates(clicks), (QList<bool> { true, true }));
    QCOMPARE(clicks.at(0).at(1), QVariant(colour));
    QVERIFY(swatch.isButtonChecked());
    // The ring stays painted although Qt's own state went unchecked.
    QVERIFY(!swatch.isChecked());
    QCOMPARE(paintedImage(&swatch).pixelColor(20, 1), colour);
}

// QTEST_MAIN builds the application object and runs every test slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BoardButtonsTest)
#include "tst_boardbuttons.moc"
