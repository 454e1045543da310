/*
 * Formats one text element on the board: a font family box and a size box sit above colour, bold,
 * italic and underline buttons, and a colour palette is placed in the view rather than in the bar.
 * The bar holds the graphics item it serves and, through textElement, checks on each use that it
 * still is an ITextElement. Each action formats the element and then hands the focus back to it,
 * with setEndEditOnFocusOut switched off around the focus moves so the element stays in editing
 * while the bar is used. setTextElement loads an element's size, family and colour into the
 * controls.
 */
#include "board/widgets/ITextElementToolBar.h"

#include "app/SettingsVariables.h"
#include "board/IBoard.h"
#include "board/text/ITextElement.h"
#include "board/widgets/BoardFont.h"
#include "board/widgets/CreateComboBox.h"
#include "board/widgets/IColorPalette.h"
#include "board/widgets/IColorPanel.h"
#include "board/widgets/IToolButton.h"
#include "board/widgets/PopupInSight.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace {

// The box's own hint measures each text's ink without the room before its first letter, which
// can cut a text's last pixels: this one takes the texts' full advance.
int widthShowingEveryItem(QComboBox* box)
{
    // Example: items 80 and 120 pixels wide give 120, which the style then pads with its frame and
    // arrow.
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(box);
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), box).width();
}

} // namespace

// m_textIsObject records whether the item was a graphics object, so textItem can tell an object
// whose pointer has gone null from a plain item that never had one.
ITextElementToolBar::ITextElementToolBar(
    QGraphicsItem* textItem, ICommonTextElementFrame* ownerFrame, QWidget* view, QWidget* parent)
    : IBaseWidget(parent)
    , m_view(view)
    , m_textItem(textItem)
    , m_textObject(textItem ? textItem->toGraphicsObject() : nullptr)
    , m_textIsObject(m_textObject)
    , m_ownerFrame(ownerFrame)
    , m_familyCombo(nullptr)
    , m_sizeCombo(nullptr)
    , m_palette(nullptr)
{
    initUi();
    setProperty(ITextElement::KeepsEditingProperty, true);
    m_palette->setProperty(ITextElement::KeepsEditingProperty, true);
    if (m_palette->colorPanel())
        m_palette->colorPanel()->setProperty(ITextElement::KeepsEditingProperty, true);
    // No window type: a plain child widget of the board view.
    setWindowFlags(Qt::WindowStaysOnTopHint);
}

// Largest first, with whole and half sizes as text. onChangeFontSize parses them with toFloat, so
// "13.5" stays 13.5.
QStringList ITextElementToolBar::fontSizes()
{
    return { QStringLiteral("144"), QStringLiteral("136"), QStringLiteral("128"), QStringLiteral("120"),
        QStringLiteral("112"), QStringLiteral("104"), QStringLiteral("96"), QStringLiteral("88"), QStringLiteral("80"),
        QStringLiteral("76"), QStringLiteral("72"), QStringLiteral("62"), QStringLiteral("56"), QStringLiteral("52"),
        QStringLiteral("48"), QStringLiteral("44"), QStringLiteral("40"), QStringLiteral("38"), QStringLiteral("36"),
        QStringLiteral("34"), QStringLiteral("32"), QStringLiteral("30"), QStringLiteral("28"), QStringLiteral("26"),
        QStringLiteral("24"), QStringLiteral("22"), QStringLiteral("20"), QStringLiteral("19"), QStringLiteral("18"),
        QStringLiteral("17"), QStringLiteral("16"), QStringLiteral("15"), QStringLiteral("14"), QStringLiteral("13.5"),
        QStringLiteral("13"), QStringLiteral("12.5"), QStringLiteral("12"), QStringLiteral("11.5"),
        QStringLiteral("11"), QStringLiteral("10.5"), QStringLiteral("10"), QStringLiteral("9.5"), QStringLiteral("9"),
        QStringLiteral("8.8"), QStringLiteral("8"), QStringLiteral("7.5"), QStringLiteral("7"), QStringLiteral("6.5"),
        QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3") };
}

// In both cases an open palette is closed first, which restores ending the edit on focus out.
void ITextElementToolBar::showToolBar(const bool& visible)
{
    setPaletteVisible(false);
    setVisible(visible);
}

void ITextElementToolBar::setTextElement(QGraphicsItem* item)
{
    // Null and the item already served are ignored. The new item is stored before the type check,
    // so a non-text item still replaces the old one while the controls keep their values.
    if (!item || item == textItem())
        return;
    m_textItem = item;
    m_textObject = item->toGraphicsObject();
    m_textIsObject = m_textObject;
    ITextElement* element = textElement();
    if (!element)
        return;
    const QFont font = element->font();
    {
        // Showing the item's size formats nothing and moves no focus.
        const QSignalBlocker blocker(m_sizeCombo);
        m_sizeCombo->setCurrentText(QString::number(font.pointSize()));
    }
    showFamily(font.family());
    // setColor checks the swatch without emitting sgChangeColor, so no colour is written back to
    // the element.
    m_palette->setColor(element->defaultTextColor());
}

void ITextElementToolBar::setPaletteVisible(const bool& visible)
{
    // Returns when the palette is already in the asked state. While it is open, the element does
    // not end its edit on losing the focus, so work in the palette keeps the edit going.
    if (m_palette->isHidden() != visible)
        return;
    if (ITextElement* element = textElement())
        element->setEndEditOnFocusOut(!visible);
    m_palette->setVisible(visible);
    if (visible)
        m_palette->raise();
}

QGraphicsItem* ITextElementToolBar::textItem() const
{
    // For an item that was a graphics object, a null m_textObject means no item is returned,
    // whatever m_textItem still holds.
    if (m_textIsObject && !m_textObject)
        return nullptr;
    return m_textItem;
}

ICommonTextElementFrame* ITextElementToolBar::ownerFrame() const
{
    return m_ownerFrame;
}

QComboBox* ITextElementToolBar::sizeComboBox() const
{
    return m_sizeCombo;
}

QComboBox* ITextElementToolBar::familyComboBox() const
{
    return m_familyCombo;
}

IColorPalette* ITextElementToolBar::colorPalette() const
{
    return m_palette;
}

// On each call, searches every descendant IToolButton for the id given at construction, such as
// "bold"; returns null when none has it.
IToolButton* ITextElementToolBar::button(const QString& id) const
{
    const auto buttons = findChildren<IToolButton*>();
    for (IToolButton* candidate : buttons) {
        if (candidate->buttonId().toString() == id)
            return candidate;
    }
    return nullptr;
}

void ITextElementToolBar::onTextColor()
{
    if (!textElement())
        return;
    // The colour button toggles: a second click closes the open palette.
    if (!m_palette->isHidden()) {
        setPaletteVisible(false);
        return;
    }
    auto* source = qobject_cast<IToolButton*>(sender());
    if (!source)
        return;
    // Centred under the button, 20 scaled pixels below it, or as far above it where the foot of the
    // board or the camera toolbar would hide it; always over what the window's bars leave in sight.
    const int gap = int(20 * boardUiScale);
    QWidget* paletteParent = m_palette->parentWidget();
    const auto inParent = [source, paletteParent](const QPoint& onButton) {
        const QPoint global = source->mapToGlobal(onButton);
        return paletteParent ? paletteParent->mapFromGlobal(global) : global;
    };
    // Example: a 30 pixel button and a 200 pixel palette give x = (30 - 200) / 2 = -85, which puts
    // both centres on one line.
    const QPoint below = inParent(QPoint((source->width() - m_palette->width()) / 2, source->height() + gap));
    // The line gap pixels above the button's top, in the parent's coordinates, is handed to
    // popupInSight as the limit for placing the palette above.
    const int aboveEnd = inParent(QPoint(0, -gap)).y();
    QRect area;
    // A board parent gives the area its bars leave uncovered, and any other parent its whole rect.
    // Without a parent the palette is its own window, and the screen's available area is used.
    if (auto* board = qobject_cast<IBoard*>(paletteParent))
        area = board->uncoveredRect();
    else if (paletteParent)
        area = paletteParent->rect();
    else
        area = source->screen()->availableGeometry();
    m_palette->move(popupInSight(m_palette->size(), below, aboveEnd, area));
    setPaletteVisible(true);
}

void ITextElementToolBar::onTextBold()
{
    // Every formatting button closes the palette first.
    setPaletteVisible(false);
    if (ITextElement* element = textElement())
        element->toggleBold();
}

void ITextElementToolBar::onTextItalic()
{
    setPaletteVisible(false);
    if (ITextElement* element = textElement())
        element->toggleItalic();
}

void ITextElementToolBar::onTextUnderline()
{
    setPaletteVisible(false);
    if (ITextElement* element = textElement())
        element->toggleUnderline();
}

void ITextElementToolBar::onChangeFontSize(QString size)
{
    ITextElement* element = textElement();
    if (!element)
        return;
    // Text that is not a number gives 0 from toFloat.
    element->setFontPointSize(size.toFloat());
    focusElement(element);
}

void ITextElementToolBar::onChangeFontFamily(QString family)
{
    ITextElement* element = textElement();
    // Empty text is ignored.
    if (!element || family.isEmpty())
        return;
    element->setFontFamily(family);
    focusElement(element);
}

void ITextElementToolBar::initUi()
{
    const double s = boardUiScale;
    setMinimumWidth(int(280 * s));
    m_sizeCombo = createComboBox(fontSizes(), 40, boardFont(14), 35, boardFont(16), this);
    m_familyCombo = createComboBox(QFontDatabase().families(), 40, boardFont(16), 35, boardFont(14), this);
    // The row of buttons under the boxes cannot widen, which holds the bar's layout to the
    // boxes' minimum widths, and the style sheet's (5em) cuts most families. Set once the style
    // sheet, which sets one, is applied.
    m_familyCombo->ensurePolished();
    m_familyCombo->setMinimumWidth(widthShowingEveryItem(m_familyCombo));
    // These are set before currentTextChanged is connected below, so the starting values reach no
    // element.
    m_sizeCombo->setCurrentText(QStringLiteral("36"));
    showFamily(QStringLiteral("Arial"));

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_familyCombo);
    boxes->addWidget(m_sizeCombo);

    auto* colorButton = new IToolButton(QStringLiteral("color"), QStringLiteral(":/ui/ui/txtcolor.svg"), 0, 30, 30);
    auto* boldButton = new IToolButton(QStringLiteral("bold"), QStringLiteral(":/ui/ui/txtbold.svg"), 0, 30, 30);
    auto* italicButton = new IToolButton(QStringLiteral("italic"), QStringLiteral(":/ui/ui/txtitalic.svg"), 0, 30, 30);
    auto* underlineButton
        = new IToolButton(QStringLiteral("underline"), QStringLiteral(":/ui/ui/txtunderline.svg"), 0, 30, 30);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(colorButton);
    buttons->addWidget(boldButton);
    buttons->addWidget(italicButton);
    buttons->addWidget(underlineButton);

    auto* rows = new QVBoxLayout(this);
    const int margin = int(10 * s);
    rows->setContentsMargins(margin, margin, margin, margin);
    rows->addLayout(boxes);
    rows->addLayout(buttons);
    adjustSize();

    // The filter keeps the element editing while the pointer is over a box; see eventFilter.
    m_sizeCombo->installEventFilter(this);
    m_familyCombo->installEventFilter(this);

    connect(colorButton, &QAbstractButton::clicked, this, &ITextElementToolBar::onTextColor);
    connect(boldButton, &QAbstractButton::clicked, this, &ITextElementToolBar::onTextBold);
    connect(italicButton, &QAbstractButton::clicked, this, &ITextElementToolBar::onTextItalic);
    connect(underlineButton, &QAbstractButton::clicked, this, &ITextElementToolBar::onTextUnderline);
    connect(m_sizeCombo, &QComboBox::currentTextChanged, this, &ITextElementToolBar::onChangeFontSize);
    connect(m_familyCombo, &QComboBox::currentTextChanged, this, &ITextElementToolBar::onChangeFontFamily);

    // Parented to the view, not the bar, so the bar does not clip it and it can be placed anywhere
    // in the view.
    m_palette = new IColorPalette(m_view);
    m_palette->setStyleSheet(QStringLiteral(".QWidget{background-color:%1;border-width:1px;border-style:solid;"
                                            "border-radius:10px;border-color:%2; }")
                                 .arg(QColor(250, 250, 250).name(), QColor(230, 230, 230).name()));
    // Without a window type the palette stays a child widget of the view.
    m_palette->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    m_palette->setAttribute(Qt::WA_TranslucentBackground);
    // Only a colour is chosen here, so the slider is hidden.
    m_palette->setThicknessVisible(false);
    m_palette->hide();
    // The slot takes only the new colour; the signal's previous colour is dropped.
    connect(m_palette, &IColorPalette::sgChangeColor, this, &ITextElementToolBar::onPaletteColor);
}

bool ITextElementToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only the two boxes are handled here; Enter and Leave on them are consumed after moving the
    // focus.
    if (watched != m_sizeCombo && watched != m_familyCombo)
        return IBaseWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Enter) {
        // While the pointer is over a box the element keeps editing when the box takes the focus.
        if (ITextElement* element = textElement()) {
            element->setEndEditOnFocusOut(false);
            giveElementFocus(element);
        }
        return true;
    }
    if (event->type() == QEvent::Leave) {
        if (ITextElement* element = textElement()) {
            // The focus returns before the flag is restored, so this focus move cannot end the
            // edit either.
            giveElementFocus(element);
            element->setEndEditOnFocusOut(true);
        }
        return true;
    }
    return IBaseWidget::eventFilter(watched, event);
}

ITextElement* ITextElementToolBar::textElement() const
{
    QGraphicsItem* item = textItem();
    // The type check comes before the cast, and dynamic_cast still gives null for an item that
    // reports ITextElement::Type without being one.
    if (!item || item->type() != ITextElement::Type)
        return nullptr;
    return dynamic_cast<ITextElement*>(item);
}

void ITextElementToolBar::onPaletteColor(const QColor& color)
{
    ITextElement* element = textElement();
    // Not selected: the pick is ignored and the palette stays open.
    if (!element || !element->isSelected())
        return;
    // The palette closes only on an accepted pick; editing then resumes in the element with the
    // new colour.
    setPaletteVisible(false);
    element->setDefaultTextColor(color);
    element->setEditable(true);
    giveElementFocus(element);
}

void ITextElementToolBar::showFamily(const QString& family)
{
    if (m_familyCombo->findText(family) >= 0) {
        // Not blocked: onChangeFontFamily runs and sets this family on the element served.
        m_familyCombo->setCurrentText(family);
        return;
    }
    // A family not installed shows as the one it resolves to; the element keeps its own.
    const QSignalBlocker blocker(m_familyCombo);
    m_familyCombo->setCurrentText(QFontInfo(QFont(family)).family());
}

void ITextElementToolBar::focusElement(ITextElement* element)
{
    // The bar's own focus step must not finish the edit it formats.
    const bool endEdit = element->endEditOnFocusOut();
    element->setEndEditOnFocusOut(false);
    // A hidden widget asked for the focus would take it when it is shown next.
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
    giveElementFocus(element);
    // Restores the element's own setting, whatever it was.
    element->setEndEditOnFocusOut(endEdit);
}

void ITextElementToolBar::giveElementFocus(ITextElement* element)
{
    // The scene's focus item gets keys only while its view has the keyboard focus.
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
    element->setFocus(Qt::OtherFocusReason);
}
