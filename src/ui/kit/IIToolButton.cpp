/*
 * Builds the kit's tool buttons from style-sheet templates and reports each click as
 * sgButtonClick, together with the button's id. Each constructor fills one template with the two
 * shared gradients, the icon paths, a corner radius or radius fragment, and the padding. Sizes and
 * padding are scaled by uiScale once, at construction. The icon constructors share initLook for
 * the style, the fixed size and the tooltip, and every constructor ends by calling connectClicks.
 * Only the split-button constructor reports the stored check state instead of the click's.
 */
#include "ui/kit/IIToolButton.h"

#include "app/SettingsVariables.h"
#include "ui/kit/UiMetrics.h"

#include <QColor>
#include <QFont>
#include <QIcon>

namespace {

// In these four templates, %1 is the background at rest, %2 the hover and pressed background, %3
// the icon at rest, %4 the pressed icon, %5 the radius and %6 the padding. The checkable variants
// add a :checked rule that keeps the pressed look while the button is checked.
const QString titleBarCheckable = QStringLiteral(
    "QToolButton{border:none;background-color:%1;image: url(%3);border-radius:%5px;padding:%6px;}"
    "QToolButton:hover{background-color:%2;image: url(%3);}QToolButton:pressed{background-color:%2;image: url(%4);}"
    "QToolButton:checked{background-color:%2;image: url(%4);}");
const QString titleBar = QStringLiteral(
    "QToolButton{border:none;background-color:%1;image: url(%3);border-radius:%5px;padding:%6px;}"
    "QToolButton:hover{background-color:%2;image: url(%3);}QToolButton:pressed{background-color:%2;image: url(%4);}");
const QString borderedCheckable = QStringLiteral(
    "QToolButton{border:none;background-color:%1;border:1px solid black;image: url(%3);border-radius:%5px;"
    "padding:%6px;}QToolButton:hover{background-color:%2;image: url(%3);}QToolButton:pressed{background-color:%2;"
    "image: url(%4);}QToolButton:checked{background-color:%2;image: url(%4);}");
const QString bordered = QStringLiteral(
    "QToolButton{border:none;background-color:%1;border:1px solid black;image: url(%3);border-radius:%5px;"
    "padding:%6px;}QToolButton:hover{background-color:%2;image: url(%3);}QToolButton:pressed{background-color:%2;"
    "image: url(%4);}");
// The single-icon templates number their slots differently: %1 is the icon, %2 the radius, %3 the
// hover background, %4 the pressed and checked background and %5 the padding. Their background is
// transparent at rest.
const QString singleIconCheckable = QStringLiteral(
    "QToolButton{border:none;background-color:transparent;image: url(%1);border-radius:%2px;padding:%5px;}"
    "QToolButton:hover{background-color:%3;border:1px solid black;}QToolButton:pressed{background-color:%4;"
    "border:1px solid black;}QToolButton:checked{background-color:%4;border:1px solid black;}");
const QString singleIcon = QStringLiteral(
    "QToolButton{border:none;background-color:transparent;image: url(%1);border-radius:%2px;padding:%5px;}"
    "QToolButton:hover{background-color:%3;border:1px solid black;}QToolButton:pressed{background-color:%4;"
    "border:1px solid black;}");
// Here %5 takes a whole fragment from cornerRadiusStyle rather than a number, and the template
// supplies the semicolon that follows it.
const QString split = QStringLiteral(
    "QToolButton{border:none;background-color:%1;image: url(%3);%5;border:1px solid black;padding:%6px;}"
    "QToolButton:hover{background-color:%2;image: url(%3);}QToolButton:pressed{background-color:%2;image: url(%4);}");
// The text templates take only the two backgrounds and, in %3, a corner fragment. The text colour
// changes from white on hover, press and check.
const QString textCheckableStyle = QStringLiteral(
    "QToolButton{border:none;border:1px solid black;color:white;background-color:%1;%3}"
    "QToolButton:hover{color:rgb(235,120,7);background-color:%2;}QToolButton:pressed{color:rgb(235,120,7);"
    "background-color:%2;}QToolButton:checked{color:rgb(235,120,7);background-color:%2;}");
const QString textStyle = QStringLiteral(
    "QToolButton{border:none;border:1px solid black;color:white;background-color:%1;%3}"
    "QToolButton:hover{color:rgb(235,120,7);background-color:%2;}QToolButton:pressed{color:rgb(235,120,7);"
    "background-color:%2;}");
// %1 is the font family, %2 the size in px, %3 the colour name and %4 the text.
const QString toolTipTemplate = QStringLiteral("<font style = 'font-family:%1; font-size:%2px; color:%3;'>%4</font>");

QSize scaled(int width, int height)
{
    // Truncates toward zero, so 25 at uiScale 1.5 gives 37.
    return QSize(static_cast<int>(width * uiScale), static_cast<int>(height * uiScale));
}

int scaled(int value)
{
    return static_cast<int>(value * uiScale);
}

// Up to six significant digits, as style sheets take real numbers.
QString realNumber(double value)
{
    return QString::number(value);
}

// The tooltip in the kit's tooltip font and colour.
QString toolTipHtml(const QString& text)
{
    // The font is built only to resolve its family and scaled point size, which then go into the
    // HTML as a px size.
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(scaledFontSize(20, uiScale));
    font.setWeight(QFont::Normal);
    return toolTipTemplate.arg(font.family(), QString::number(font.pointSize()), QColor(87, 118, 118).name(), text);
}

} // namespace

// The padding parameter shadows the member of the same name and is unscaled, so the body reads
// this->padding to get the scaled value.
IIToolButton::IIToolButton(const QVariant& id, const QString& toolTip, const QString& normalIcon,
    const QString& pressedIcon, bool checkable, int width, int height, int padding, QWidget* parent)
    : QToolButton(parent)
    , padding(scaled(padding))
    , fixedButtonSize(scaled(width, height))
    , normalIconPath(normalIcon)
    , pressedIconPath(pressedIcon)
    , checked(false)
    , textUnderIcon(false)
    , id(id)
    , cornerMode(1)
{
    // A plain title-bar button is dark at rest and lights up; a checkable one the reverse.
    const QString style = checkable ? titleBarCheckable.arg(gradientA, gradientB, normalIcon, pressedIcon,
                              realNumber(2 * uiScale), QString::number(this->padding))
                                    : titleBar.arg(gradientB, gradientA, normalIcon, pressedIcon,
                                        realNumber(2 * uiScale), QString::number(this->padding));
    // The radius of 2*uiScale is passed as a real number, so fractions survive; e.g. uiScale 1.25
    // gives 2.5.
    initLook(checkable, style, toolTip);
    // Passing false reports the click's own check state.
    connectClicks(false);
}

IIToolButton::IIToolButton(const QVariant& id, const QString& toolTip, const QString& normalIcon,
    const QString& pressedIcon, const int& radius, bool checkable, int width, int height, int padding, QWidget* parent)
    : QToolButton(parent)
    , padding(scaled(padding))
    , fixedButtonSize(scaled(width, height))
    , normalIconPath(normalIcon)
    , pressedIconPath(pressedIcon)
    , checked(false)
    , textUnderIcon(false)
    , id(id)
    , cornerMode(1)
{
    // Here the radius goes into the sheet exactly as given, while the padding and size are scaled.
    const QString& templ = checkable ? borderedCheckable : bordered;
    initLook(checkable,
        templ.arg(
            gradientA, gradientB, normalIcon, pressedIcon, QString::number(radius), QString::number(this->padding)),
        toolTip);
    connectClicks(false);
}

IIToolButton::IIToolButton(const QVariant& id, const QString& toolTip, const QString& icon, bool checkable, int width,
    int height, int padding, QWidget* parent)
    : QToolButton(parent)
    , padding(scaled(padding))
    , fixedButtonSize(scaled(width, height))
    , normalIconPath(icon)
    , checked(false)
    , textUnderIcon(false)
    , id(id)
    , cornerMode(1)
{
    const QString& templ = checkable ? singleIconCheckable : singleIcon;
    // The corner radius is 4*uiScale; gradientA fills the slot for hover and gradientB the slot
    // for press and check.
    initLook(checkable, templ.arg(icon, realNumber(4 * uiScale), gradientA, gradientB, QString::number(this->padding)),
        toolTip);
    connectClicks(false);
}

IIToolButton::IIToolButton(const QVariant& id, const QString& toolTip, const QString& normalIcon,
    const QString& pressedIcon, int width, int height, int cornerMode, int padding, QWidget* parent)
    : QToolButton(parent)
    , padding(scaled(padding))
    , fixedButtonSize(scaled(width, height))
    , normalIconPath(normalIcon)
    , pressedIconPath(pressedIcon)
    , checked(false)
    , textUnderIcon(false)
    , id(id)
    , cornerMode(cornerMode)
{
    initLook(false,
        split.arg(gradientA, gradientB, normalIcon, pressedIcon, cornerRadiusStyle(cornerMode, scaled(10)),
            QString::number(this->padding)),
        toolTip);
    // The button is never checkable, so clicked always carries false; passing true reports the
    // flag from setButtonChecked instead.
    connectClicks(true);
}

IIToolButton::IIToolButton(
    const QVariant& id, const QString& text, int width, int height, int cornerMode, bool checkable, QWidget* parent)
    : QToolButton(parent)
    , padding(0)
    , fixedButtonSize(scaled(width, height))
    , buttonText(text)
    , checked(false)
    , textUnderIcon(false)
    , id(id)
    , cornerMode(cornerMode)
{
    setCheckable(checkable);
    const QString& templ = checkable ? textCheckableStyle : textStyle;
    // No initLook here, because the text button sizes itself below and needs a font.
    setStyleSheet(templ.arg(gradientA, gradientB, cornerRadiusStyle(cornerMode, scaled(10))));

    // A zero width is tested first, so only one direction ever stretches and the other keeps its
    // fixed size.
    if (fixedButtonSize.width() == 0) {
        setFixedHeight(fixedButtonSize.height());
        setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
    } else if (fixedButtonSize.height() == 0) {
        setFixedWidth(fixedButtonSize.width());
        setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    } else {
        setFixedSize(fixedButtonSize);
    }

    // The tooltip repeats the button's text.
    setToolTip(toolTipHtml(text));

    setText(text);
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(75);
    // Weight 75 is bold on Qt 5's font-weight scale.
    font.setPointSize(scaledFontSize(12, uiScale));
    setFont(font);

    connectClicks(false);
}

void IIToolButton::initLook(bool checkable, const QString& styleSheet, const QString& toolTip)
{
    setCheckable(checkable);
    setStyleSheet(styleSheet);
    // fixedButtonSize was already scaled in the constructor's initialiser, so it is applied
    // unchanged.
    setFixedSize(fixedButtonSize);

    setToolTip(toolTipHtml(toolTip));
}

void IIToolButton::connectClicks(bool reportStoredState)
{
    // reportStoredState is captured by value, which fixes the mode for the button's lifetime.
    // checked is read at click time, so it reflects the latest setButtonChecked.
    connect(this, &QToolButton::clicked, this, [this, reportStoredState](bool clickedChecked) {
        Q_EMIT sgButtonClick(reportStoredState ? checked : clickedChecked, id);
    });
}

QString IIToolButton::text() const
{
    return buttonText;
}

QSize IIToolButton::buttonSize() const
{
    return fixedButtonSize;
}

QString IIToolButton::normalIcon() const
{
    return normalIconPath;
}

bool IIToolButton::isButtonChecked() const
{
    return checked;
}

QVariant IIToolButton::buttonId() const
{
    return id;
}

QString IIToolButton::pressedIcon() const
{
    return pressedIconPath;
}

bool IIToolButton::isTextUnderIcon() const
{
    return textUnderIcon;
}

void IIToolButton::setButtonChecked(const bool& checked)
{
    // Sets the flag that isButtonChecked and split buttons report, then the widget's own state;
    // setChecked has no effect on a non-checkable button.
    this->checked = checked;
    setChecked(checked);
}

void IIToolButton::setButtonId(const QVariant& id)
{
    this->id = id;
}

void IIToolButton::setButtonSize(const QSize& size)
{
    // Unlike the constructors, this uses the size as given, without scaling; e.g. 40x30 gives an
    // icon size of 40x15.
    fixedButtonSize = size;
    setFixedSize(size);
    setIconSize(QSize(size.width(), size.height() / 2));
}

void IIToolButton::setButtonText(const QString& text)
{
    buttonText = text;
    setText(text);
}

void IIToolButton::setNormalIcon(const QString& icon)
{
    normalIconPath = icon;
    // The icon is swapped only when it matches the current state: the normal icon is shown while
    // the button is unchecked.
    if (!checked)
        setIcon(QIcon(icon));
}

void IIToolButton::setPressedIcon(const QString& icon)
{
    pressedIconPath = icon;
    // Likewise, the pressed icon replaces the shown icon only while the button is checked.
    if (checked)
        setIcon(QIcon(icon));
}

void IIToolButton::setTextUnderIcon(const bool& textUnderIcon)
{
    // Nothing is stored for a button without text, so isTextUnderIcon keeps its old value.
    if (buttonText.isEmpty())
        return;
    this->textUnderIcon = textUnderIcon;
    setToolButtonStyle(textUnderIcon ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

QString IIToolButton::cornerRadiusStyle(int mode, int radius) const
{
    // Every %1 in a fragment takes the same radius. Modes outside 1 to 9 return an empty string,
    // which leaves the template's slot empty and the corners unrounded.
    QString fragment;
    switch (mode) {
    case 1:
        fragment = QStringLiteral("border-top-left-radius:%1px;border-bottom-left-radius:%1;"
                                  "border-top-right-radius:%1px;border-bottom-right-radius:%1");
        break;
    case 2:
        fragment = QStringLiteral("border-top-left-radius:%1px;border-bottom-left-radius:%1");
        break;
    case 3:
        fragment = QStringLiteral("border-top-right-radius:%1px;border-bottom-right-radius:%1");
        break;
    case 4:
        fragment = QStringLiteral("border-top-left-radius:%1px;border-top-right-radius:%1");
        break;
    case 5:
        fragment = QStringLiteral("border-bottom-left-radius:%1px;border-bottom-right-radius:%1");
        break;
    case 6:
        fragment = QStringLiteral("border-top-left-radius:%1px;");
        break;
    case 7:
        fragment = QStringLiteral("border-top-right-radius:%1px;");
        break;
    case 8:
        fragment = QStringLiteral("border-bottom-left-radius:%1px;");
        break;
    case 9:
        fragment = QStringLiteral("border-bottom-right-radius:%1px;");
        break;
    default:
        return QString();
    }
    // e.g. mode 6 with radius 15 gives border-top-left-radius:15px;.
    return fragment.arg(radius);
}
