/*
 * A Qt Test suite for the text element toolbar, built on TextToolBarFixture. It checks the size
 * and family combo boxes, the colour, bold, italic and underline buttons, and the colour palette
 * with its panel. Most tests build a fresh fixture, put its element into editing with showEditing,
 * then drive the bar with clicks, setCurrentText or Enter/Leave events. They then check the
 * element's font, colour, focus and endEditOnFocusOut flag. Data-driven tests pair a _data slot,
 * which adds columns and rows, with a body that QFETCHes them.
 */
#include "../BoardFixture.h"
#include "PanelDriver.h"
#include "TextToolBarFixture.h"
#include "WidgetPictures.h"
#include "app/FontSubstitutions.h"
#include "board/widgets/BoardFont.h"
#include "board/widgets/CreateComboBox.h"
#include "board/widgets/IColorButton.h"
#include "board/widgets/IColorPalette.h"
#include "board/widgets/IColorPanel.h"
#include "board/widgets/ICustomSlider.h"
#include "board/widgets/IToolButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace {

// Returns the item texts in index order, or an empty list for an empty box, so a whole box can be
// compared with one QCOMPARE.
QStringList listed(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

} // namespace

class TextElementToolBarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void construction();
    void comboBoxStyle();
    void familyBoxFitsTheFamiliesItLists_data();
    void familyBoxFitsTheFamiliesItLists();
    void attach_data();
    void attach();
    void fontSize_data();
    void fontSize();
    void fontFamily();
    void colourButtonTogglesThePalette();
    void paletteStaysInSight_data();
    void paletteStaysInSight();
    void formattingClosesThePalette_data();
    void formattingClosesThePalette();
    void pickedColour_data();
    void pickedColour();
    void furtherColoursFromThePanel();
    void pointerOverABoxKeepsEditing();
    void withoutAnElementNothingHappens();
};

// Runs once before every other slot, so each check on the family a name resolves to sees the
// substitutions already registered.
void TextElementToolBarTest::initTestCase()
{
    // As the program does at start-up.
    registerFontSubstitutions();
}

void TextElementToolBarTest::construction()
{
    TextToolBarFixture fixture;
    ITextElementToolBar* bar = fixture.toolBar;
    // The size list runs from largest to smallest and includes half sizes; the default entry
    // checked below is 36.
    const QStringList sizes { "144", "136", "128", "120", "112", "104", "96", "88", "80", "76", "72", "62", "56", "52",
        "48", "44", "40", "38", "36", "34", "32", "30", "28", "26", "24", "22", "20", "19", "18", "17", "16", "15",
        "14", "13.5", "13", "12.5", "12", "11.5", "11", "10.5", "10", "9.5", "9", "8.8", "8", "7.5", "7", "6.5", "6",
        "5", "4", "3" };
    // Guards the literal itself, so an entry dropped or added while editing the list is reported
    // as a wrong count rather than a confusing list mismatch.
    QCOMPARE(sizes.size(), 52);
    QCOMPARE(listed(bar->sizeComboBox()), sizes);
    QCOMPARE(bar->sizeComboBox()->currentText(), QStringLiteral("36"));
    // The family box lists exactly the font database's families, in the database's order.
    QCOMPARE(listed(bar->familyComboBox()), QFontDatabase().families());
    // No Arial here: the box shows the family Arial resolves to.
    QCOMPARE(bar->familyComboBox()->currentText(), QStringLiteral("Liberation Sans"));

    // Stays on top, with no window type: a child widget of the view.
    QCOMPARE(bar->windowType(), Qt::Widget);
    QVERIFY(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!bar->isWindow());
    QCOMPARE(bar->parentWidget(), fixture.view);
    QVERIFY(bar->title().isEmpty());
    QVERIFY(bar->minimumWidth() >= 280);
    // The two boxes use opposite pairings: the size box is at 14 with a popup list at 16, and the
    // family box is at 16 with a popup list at 14.
    QCOMPARE(bar->sizeComboBox()->font().pointSize(), boardFontPointSize(14));
    // The UI family resolves to the installed CJK family.
    QCOMPARE(QFontInfo(bar->sizeComboBox()->font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    QCOMPARE(bar->sizeComboBox()->view()->font().pointSize(), boardFontPointSize(16));
    QCOMPARE(bar->familyComboBox()->font().pointSize(), boardFontPointSize(16));
    QCOMPARE(bar->familyComboBox()->view()->font().pointSize(), boardFontPointSize(14));

    // The order of ids is the expected left-to-right order of the buttons; lastX starts at -1 so a
    // first button at x 0 still passes.
    const QStringList ids { "color", "bold", "italic", "underline" };
    int lastX = -1;
    for (const QString& id : ids) {
        IToolButton* button = bar->button(id);
        QVERIFY2(button, qPrintable(id));
        QCOMPARE(button->size(), QSize(30, 30));
        // Every icon path is built from the id, so a button whose id doesn't match an icon file
        // under :/ui/ui/ fails here.
        QCOMPARE(button->normalIcon(), QStringLiteral(":/ui/ui/txt%1.svg").arg(id == "color" ? "color" : id));
        QVERIFY(!button->isCheckable());
        // Rendering the icon at 30x30 proves the resource exists and loads, not just that the path
        // string is set.
        QVERIFY(!QIcon(button->normalIcon()).pixmap(30, 30).isNull());
        // Shown inside the loop so the layout has placed the buttons before x() is read; later
        // calls change nothing.
        bar->show();
        QVERIFY(button->x() > lastX);
        lastX = button->x();
    }
    // The colour button sits in a row below the combo boxes, not beside them.
    QVERIFY(bar->button("color")->y() > bar->sizeComboBox()->y());

    IColorPalette* palette = bar->colorPalette();
    QCOMPARE(palette->parentWidget(), fixture.view);
    // The palette's flags are compared as one raw value, so adding or removing any flag fails this
    // line.
    QCOMPARE(int(palette->windowFlags()), 0x40800);
    QVERIFY(palette->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(palette->isHidden());
    QVERIFY(palette->slider()->isHidden());
    QCOMPARE(palette->colorPanel()->parentWidget(), fixture.view);
    QCOMPARE(palette->styleSheet(),
        QStringLiteral(".QWidget{background-color:#fafafa;border-width:1px;border-style:solid;border-radius:10px;"
                       "border-color:#e6e6e6; }"));
}

void TextElementToolBarTest::comboBoxStyle()
{
    // The scale lives only as long as this scope, and every length in the style sheet below is
    // multiplied by it. For example, the 40 passed as box height becomes height: 60px, and the 35
    // item height becomes 52.5px.
    const BoardScale boardScale(1.5, 1.5, 1.5);
    QComboBox* box = createComboBox({ "a", "b" }, 40, boardFont(14), 35, boardFont(16), nullptr);
    // The box was created with no parent, so the scoped pointer owns and deletes it.
    QScopedPointer<QComboBox> owner(box);
    QCOMPARE(listed(box), (QStringList { "a", "b" }));
    // The popup view must have a parent so that it is destroyed with the box.
    QVERIFY(box->view()->parent());
    QCOMPARE(box->styleSheet(),
        QStringLiteral("QComboBox{border: 1.5px solid gray;border-radius: 4.5px;padding: 1.5px 3px 1.5px 3px;"
                       "height: 60px;min-width: 5em;}"
                       "QComboBox QAbstractItemView::item{height: 52.5px;}"
                       "QComboBox::drop-down{subcontrol-origin: padding;subcontrol-position: top right;width: 45px;"
                       "border-left-width: 1.5px;border-left-color: darkgray;border-left-style: solid;"
                       "border-top-right-radius: 4.5px;border-bottom-right-radius: 4.5px;}"
                       "QComboBox::down-arrow{width: 30px;height: 30px;image: url(:/ui/ui/downArrow.svg);}"));
}

void TextElementToolBarTest::familyBoxFitsTheFamiliesItLists_data()
{
    QTest::addColumn<double>("scale");
    // A smaller screen than the reference, and the reference (the test's screen is 800 wide).
    QTest::newRow("interface at 0.75") << 0.75;
    QTest::newRow("interface at 1") << 1.0;
}

// Checks that no listed family name is cut off in the box's text area at either interface scale.
void TextElementToolBarTest::familyBoxFitsTheFamiliesItLists()
{
    QFETCH(double, scale);
    const BoardScale boardScale(scale, scale, scale);
    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());
    QComboBox* box = fixture.toolBar->familyComboBox();
    QTRY_VERIFY(box->isVisible());

    // Where the box writes the family it shows, from the left edge and clipped to it.
    QStyleOptionComboBox option;
    // The option is filled the way the box itself would fill it, so the style returns the same
    // edit-field rectangle it uses when painting.
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = box->currentText();
    const int room
        = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    const QFontMetrics metrics(box->font());
    QStringList cut;
    // Any family whose rendered width exceeds the room is collected, and the failure message names
    // the room and every name that was cut.
    for (int i = 0; i < box->count(); ++i) {
        if (metrics.horizontalAdvance(box->itemText(i)) > room)
            cut.append(box->itemText(i));
    }
    QVERIFY2(
        cut.isEmpty(), qPrintable(QStringLiteral("%1 px of room: %2").arg(room).arg(cut.join(QStringLiteral(", ")))));
    // The bar holds the wider box: the size box and the buttons keep their room beside and under it.
    QVERIFY(fixture.toolBar->rect().contains(fixture.toolBar->sizeComboBox()->geometry()));
    // The size box starts at or right of the family box's right edge, so the wider family box
    // doesn't overlap it.
    QVERIFY(fixture.toolBar->sizeComboBox()->x() >= box->geometry().right());
}

void TextElementToolBarTest::attach_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("shownFamily");
    QTest::addColumn<QString>("shownSize");

    // Three cases: both values are listed and shown as given, an unlisted size leaves the default
    // 36, and a missing family shows the family it resolves to.
    QTest::newRow("listed") << "DejaVu Serif" << 20 << "DejaVu Serif"
                            << "20";
    // 25 is not in the list: the box keeps its entry.
    QTest::newRow("size not listed") << "DejaVu Serif" << 25 << "DejaVu Serif"
                                     << "36";
    QTest::newRow("family not installed") << "Arial" << 48 << "Liberation Sans"
                                          << "48";
}

// The element's font and colour are set before attaching, so the bar must read its boxes and
// palette colour from the element it is given.
void TextElementToolBarTest::attach()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QString, shownFamily);
    QFETCH(QString, shownSize);

    TextToolBarFixture fixture;
    QFont font(family);
    font.setPointSize(pointSize);
    fixture.element->setFont(font);
    fixture.element->setDefaultTextColor(QColor(255, 0, 0, 128));
    fixture.toolBar->setTextElement(fixture.element);

    QCOMPARE(fixture.toolBar->textItem(), fixture.element);
    QCOMPARE(fixture.toolBar->familyComboBox()->currentText(), shownFamily);
    QCOMPARE(fixture.toolBar->sizeComboBox()->currentText(), shownSize);
    QCOMPARE(fixture.toolBar->colorPalette()->color(), QColor(255, 0, 0, 128));
    // Showing the element changes nothing in it.
    QCOMPARE(fixture.element->font().family(), family);
    QCOMPARE(fixture.element->font().pointSize(), pointSize);

    // The same item again, or none, changes nothing.
    fixture.element->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    // Attaching the same element again does not re-read its new 12-point font, and nullptr keeps
    // the current item; so the size box still shows the earlier value.
    fixture.toolBar->setTextElement(fixture.element);
    fixture.toolBar->setTextElement(nullptr);
    QCOMPARE(fixture.toolBar->sizeComboBox()->currentText(), shownSize);
    QCOMPARE(fixture.toolBar->textItem(), fixture.element);
}

void TextElementToolBarTest::fontSize_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("expected");
    // Half sizes end as the whole-number size below: 13.5 gives 13 and 8.8 gives 8, while 144 is
    // kept as is.
    QTest::newRow("13.5") << "13.5" << 13;
    QTest::newRow("8.8") << "8.8" << 8;
    QTest::newRow("144") << "144" << 144;
}

void TextElementToolBarTest::fontSize()
{
    QFETCH(QString, chosen);
    QFETCH(int, expected);

    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());
    // Focus is moved to the box first, so the checks below show the bar itself hands focus back to
    // the element.
    fixture.toolBar->sizeComboBox()->setFocus();

    fixture.toolBar->sizeComboBox()->setCurrentText(chosen);
    QCOMPARE(fixture.element->font().pointSize(), expected);
    // The keyboard goes back to the element, through its view.
    QVERIFY(fixture.element->hasFocus());
    QCOMPARE(QApplication::focusWidget(), fixture.view);
    // End moves the cursor past the fixture's text, so the typed "!" is appended and the element
    // reads "hello!".
    QTest::keyClick(fixture.view, Qt::Key_End);
    QTest::keyClicks(fixture.view, QStringLiteral("!"));
    QCOMPARE(fixture.element->toPlainText(), QStringLiteral("hello!"));
}

void TextElementToolBarTest::fontFamily()
{
    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());

    // Choosing a family applies it to the element and returns focus to it through the view, as for
    // sizes.
    fixture.toolBar->familyComboBox()->setCurrentText(QStringLiteral("DejaVu Serif"));
    QCOMPARE(fixture.element->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(fixture.element->hasFocus());
    QCOMPARE(QApplication::focusWidget(), fixture.view);
}

void TextElementToolBarTest::colourButtonTogglesThePalette()
{
    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());
    IColorPalette* palette = fixture.toolBar->colorPalette();
    IToolButton* colour = fixture.toolBar->button(QStringLiteral("color"));
    const QColor before = fixture.element->defaultTextColor();

    // The first click opens the palette, and while it is open the element no longer ends its edit
    // when it loses focus.
    QTest::mouseClick(colour, Qt::LeftButton);
    QVERIFY(palette->isVisible());
    // Centred under the button, 20 below it, in the view's coordinates.
    const QPoint expected = colour->mapTo(fixture.view, QPoint((colour->width() - palette->width()) / 2, 30 + 20));
    QCOMPARE(palette->pos(), expected);
    QVERIFY(!fixture.element->endEditOnFocusOut());

    // A second click closes the palette, restores ending on focus loss and applies no colour.
    QTest::mouseClick(colour, Qt::LeftButton);
    QVERIFY(palette->isHidden());
    QVERIFY(fixture.element->endEditOnFocusOut());
    QCOMPARE(fixture.element->defaultTextColor(), before);

    // Hiding the bar closes the palette.
    QTest::mouseClick(colour, Qt::LeftButton);
    fixture.toolBar->showToolBar(false);
    QVERIFY(palette->isHidden());
    QVERIFY(fixture.toolBar->isHidden());
    QVERIFY(fixture.element->endEditOnFocusOut());
}

// Each row places the bar at one of three horizontal positions, either at the foot of the
// uncovered area or 200 px below its top.
void TextElementToolBarTest::paletteStaysInSight_data()
{
    // Where the bar lies in what the main window's bars leave of the board: -1 at the left edge,
    // 0 well inside, 1 over the right edge with its colour button just inside; at the foot of
    // that area or well above it.
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("atTheFoot");
    QTest::newRow("in the middle") << 0 << false;
    QTest::newRow("at the foot") << 0 << true;
    QTest::newRow("by the left edge") << -1 << false;
    QTest::newRow("by the right edge") << 1 << false;
    QTest::newRow("at the foot by the left edge") << -1 << true;
    QTest::newRow("at the foot by the right edge") << 1 << true;
}

void TextElementToolBarTest::paletteStaysInSight()
{
    QFETCH(int, side);
    QFETCH(bool, atTheFoot);
    BoardFixture board;
    // Picture list, board toolbar, title bar and camera toolbar, as the main window has them.
    board.board->setMargins(10, 200, 60, 40, 100);
    const QRect shown = board.board->uncoveredRect();
    QVERIFY(shown.isValid());
    TextToolBarFixture fixture(board.board);
    fixture.startEditing();
    ITextElementToolBar* bar = fixture.toolBar;
    IToolButton* colour = bar->button(QStringLiteral("color"));
    const int buttonEnd = colour->mapTo(bar, QPoint(colour->width(), 0)).x();
    // For the right edge the bar is placed so the colour button's right end is 10 px inside the
    // area. For example, with the area's right at 799 and the button ending 150 px into the bar, x
    // is 800-10-150 = 640.
    const int x = side < 0 ? shown.left() : side > 0 ? shown.right() + 1 - 10 - buttonEnd : shown.left() + 300;
    // At the foot, the bar's bottom row is the area's bottom row.
    bar->move(x, atTheFoot ? shown.bottom() + 1 - bar->height() : shown.top() + 200);

    QTest::mouseClick(colour, Qt::LeftButton);
    IColorPalette* palette = bar->colorPalette();
    QVERIFY(palette->isVisible());
    const QRect placed = palette->geometry();
    // The palette lies wholly inside the uncovered area when intersecting with it changes nothing.
    QCOMPARE(placed.intersected(shown), placed);
    // Under the button, or above it where under it the foot would cut it; 20 pixels away.
    const QRect button(colour->mapTo(board.board, QPoint(0, 0)), colour->size());
    if (atTheFoot)
        QCOMPARE(placed.bottom() + 1 + 20, button.top());
    else
        QCOMPARE(placed.top(), button.bottom() + 1 + 20);
    // Centred on the button unless an edge is in the way.
    if (side < 0)
        QCOMPARE(placed.left(), shown.left());
    else if (side > 0)
        QCOMPARE(placed.right(), shown.right());
    else
        QCOMPARE(placed.left(), button.left() + (button.width() - placed.width()) / 2);
}

// Each row is one formatting button that should close an open palette.
void TextElementToolBarTest::formattingClosesThePalette_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("bold") << "bold";
    QTest::newRow("italic") << "italic";
    QTest::newRow("underline") << "underline";
}

void TextElementToolBarTest::formattingClosesThePalette()
{
    QFETCH(QString, id);
    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());
    IColorPalette* palette = fixture.toolBar->colorPalette();
    QTest::mouseClick(fixture.toolBar->button(QStringLiteral("color")), Qt::LeftButton);
    QVERIFY(palette->isVisible());

    // The palette is closed first: the element ends its edit on focus loss again.
    const QFont before = fixture.element->font();
    // Clicking a formatting button closes the palette before formatting, so ending on focus loss
    // is back on afterwards.
    QTest::mouseClick(fixture.toolBar->button(id), Qt::LeftButton);
    QVERIFY(palette->isHidden());
    QVERIFY(fixture.element->endEditOnFocusOut());
    const QFont after = fixture.element->font();
    // Only the attribute that belongs to the clicked id changes; the other two keep their values.
    QCOMPARE(after.weight() != before.weight(), id == "bold");
    QCOMPARE(after.style() != before.style(), id == "italic");
    QCOMPARE(after.underline() != before.underline(), id == "underline");
    QVERIFY(fixture.element->hasFocus());
}

void TextElementToolBarTest::pickedColour_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("selected") << true;
    QTest::newRow("not selected") << false;
}

// The element is made non-editable before the pick, and whether a palette colour is applied
// depends only on its selection state.
void TextElementToolBarTest::pickedColour()
{
    QFETCH(bool, selected);
    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());
    IColorPalette* palette = fixture.toolBar->colorPalette();
    QTest::mouseClick(fixture.toolBar->button(QStringLiteral("color")), Qt::LeftButton);
    fixture.element->setEditable(false);
    fixture.element->setSelected(selected);
    const QColor before = fixture.element->defaultTextColor();

    // The button at index 1 gives red, as the comparison below shows.
    QTest::mouseClick(palette->buttons().at(1), Qt::LeftButton);
    // When selected, the colour is applied, the palette closes and editing resumes with focus back
    // in the view. When not selected, nothing changes and the palette stays open.
    if (selected) {
        QCOMPARE(fixture.element->defaultTextColor(), QColor(Qt::red));
        QVERIFY(palette->isHidden());
        QVERIFY(fixture.element->isEditing());
        QVERIFY(fixture.element->hasFocus());
        QCOMPARE(QApplication::focusWidget(), fixture.view);
    } else {
        QCOMPARE(fixture.element->defaultTextColor(), before);
        QVERIFY(palette->isVisible());
        QVERIFY(!fixture.element->isEditing());
    }
}

void TextElementToolBarTest::furtherColoursFromThePanel()
{
    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());
    IColorPalette* palette = fixture.toolBar->colorPalette();
    QTest::mouseClick(fixture.toolBar->button(QStringLiteral("color")), Qt::LeftButton);
    IColorPanel* panel = palette->colorPanel();
    // The driver counts panel openings and, with pick set, chooses a colour, recording it in
    // pickedColour.
    PanelDriver driver(panel);
    driver.pick = true;

    // The panel runs inside the view; a pick colours the element and closes the palette.
    QTest::mouseClick(palette->buttons().last(), Qt::LeftButton);
    QCOMPARE(driver.openings, 1);
    QVERIFY(driver.pickedColour.isValid());
    // The element gets exactly the colour the panel returned, then both palette and panel close
    // and focus returns to the view.
    QCOMPARE(fixture.element->defaultTextColor(), driver.pickedColour);
    QVERIFY(palette->isHidden());
    QVERIFY(panel->isHidden());
    QVERIFY(fixture.element->endEditOnFocusOut());
    QCOMPARE(QApplication::focusWidget(), fixture.view);
}

void TextElementToolBarTest::pointerOverABoxKeepsEditing()
{
    TextToolBarFixture fixture;
    QVERIFY(fixture.showEditing());

    // The same sequence is applied to each box in turn, and setFocus before each event sets up the
    // focus move that comes with the pointer.
    for (QComboBox* box : { fixture.toolBar->sizeComboBox(), fixture.toolBar->familyComboBox() }) {
        box->setFocus();
        QEvent enter(QEvent::Enter);
        // Enter on a box turns off ending on focus loss, so focus moving into the box keeps the
        // element editing.
        QVERIFY(QApplication::sendEvent(box, &enter));
        QVERIFY(!fixture.element->endEditOnFocusOut());
        QVERIFY(fixture.element->hasFocus());
        QVERIFY(fixture.element->isEditing());

        box->setFocus();
        QEvent leave(QEvent::Leave);
        // Leave turns ending on focus loss back on and returns focus to the view while the element
        // keeps editing.
        QVERIFY(QApplication::sendEvent(box, &leave));
        QVERIFY(fixture.element->endEditOnFocusOut());
        QVERIFY(fixture.element->hasFocus());
        QVERIFY(fixture.element->isEditing());
        QCOMPARE(QApplication::focusWidget(), fixture.view);
    }
}

// With an item that is not a text element attached, none of the bar's controls may touch the
// fixture's element.
void TextElementToolBarTest::withoutAnElementNothingHappens()
{
    TextToolBarFixture fixture;
    fixture.view->show();
    QVERIFY(QTest::qWaitForWindowActive(fixture.view));
    fixture.toolBar->show();
    // A graphics item that is not a text element counts as none.
    QGraphicsRectItem rect(0, 0, 10, 10);
    fixture.toolBar->setTextElement(&rect);
    QTest::mouseClick(fixture.toolBar->button(QStringLiteral("color")), Qt::LeftButton);
    QVERIFY(fixture.toolBar->colorPalette()->isHidden());
    const QFont before = fixture.element->font();
    QTest::mouseClick(fixture.toolBar->button(QStringLiteral("bold")), Qt::LeftButton);
    // Changing the size, clicking colour and bold, and sending Enter all leave the element's font
    // and its focus-loss flag unchanged.
    fixture.toolBar->sizeComboBox()->setCurrentText(QStringLiteral("72"));
    QEvent enter(QEvent::Enter);
    QVERIFY(QApplication::sendEvent(fixture.toolBar->sizeComboBox(), &enter));
    QCOMPARE(fixture.element->font(), before);
    QVERIFY(fixture.element->endEditOnFocusOut());
    // nullptr still does not replace the attached item, so textItem keeps returning the rectangle.
    fixture.toolBar->setTextElement(nullptr);
    QCOMPARE(fixture.toolBar->textItem(), &rect);
    fixture.view->scene()->removeItem(fixture.element);
    delete fixture.element;
}

// Creates the application and runs every private slot in declaration order; the .moc include
// supplies the meta-object code for the class declared in this file.
QTEST_MAIN(TextElementToolBarTest)
#include "tst_textelementtoolbar.moc"
