/*
 * Builds the flat board buttons. Every short constructor forwards to the full one, which stores
 * the fields and calls initButton to scale the size, choose a style sheet and connect clicks. The
 * style depends on which of text, normal icon and pressed icon are given, and a pressed icon makes
 * the button checkable. onClicked and setButtonChecked keep m_checked, the QAbstractButton checked
 * state and the shown icon in step. sgButtonClick reports every click together with the button's
 * id. cornerRadiusStyle supplies the rounded-corner declarations spliced into each style sheet.
 */
#include "board/widgets/IToolButton.h"

#include "app/SettingsVariables.h"
#include "board/widgets/BoardFont.h"

#include <QColor>
#include <QIcon>

namespace {

// Background of a checked button, and of a text-only button under the mouse, kept as a colour name
// so it can be spliced into the style sheets below.
const QString tint = QColor(197, 228, 249).name();

} // namespace

IToolButton::IToolButton(const QVariant& id, const QString& normalIcon, int cornerMode, int w, int h, QWidget* parent)
    : IToolButton(id, QString(), normalIcon, QString(), cornerMode, w, h, parent)
{
}

IToolButton::IToolButton(const QString& text, int cornerMode, int w, int h, QWidget* parent)
    : IToolButton(QVariant(), text, QString(), QString(), cornerMode, w, h, parent)
{
}

IToolButton::IToolButton(const QString& normalIcon, const QString& pressedIcon, const QVariant& id, int cornerMode,
    int w, int h, QWidget* parent)
    : IToolButton(id, QString(), normalIcon, pressedIcon, cornerMode, w, h, parent)
{
}

IToolButton::IToolButton(
    const QVariant& id, const QString& text, const QString& normalIcon, int cornerMode, int w, int h, QWidget* parent)
    : IToolButton(id, text, normalIcon, QString(), cornerMode, w, h, parent)
{
}

// This constructor takes no corner mode and passes 0, which falls to the default case of
// cornerRadiusStyle, so no corner is rounded.
IToolButton::IToolButton(const QVariant& id, const QString& text, const QString& normalIcon, const QString& pressedIcon,
    int w, int h, QWidget* parent)
    : IToolButton(id, text, normalIcon, pressedIcon, 0, w, h, parent)
{
}

IToolButton::IToolButton(const QVariant& id, const QString& text, const QString& normalIcon, const QString& pressedIcon,
    int cornerMode, int w, int h, QWidget* parent)
    : QToolButton(parent)
    , m_fixedSize(w, h)
    , m_buttonText(text)
    , m_normalIconPath(normalIcon)
    , m_pressedIconPath(pressedIcon)
    , m_checked(false)
    , m_textUnderIcon(false)
    , m_id(id)
    , m_cornerMode(cornerMode)
{
    // The sizes passed in are unscaled: initButton multiplies them by boardUiScale, so a 40 by 30
    // button at scale 1.5 becomes 60 by 45.
    initButton();
}

QString IToolButton::text() const
{
    return m_buttonText;
}

QSize IToolButton::buttonSize() const
{
    return m_fixedSize;
}

QString IToolButton::normalIcon() const
{
    return m_normalIconPath;
}

bool IToolButton::isButtonChecked() const
{
    return m_checked;
}

QVariant IToolButton::buttonId() const
{
    return m_id;
}

QString IToolButton::pressedIcon() const
{
    return m_pressedIconPath;
}

bool IToolButton::isTextUnderIcon() const
{
    return m_textUnderIcon;
}

void IToolButton::setButtonChecked(const bool& checked)
{
    m_checked = checked;
    // The QAbstractButton state is set too, so the :checked style rule follows; unlike a click,
    // this call can uncheck a checkable button.
    QAbstractButton::setChecked(checked);
    showIconFor(checked);
}

void IToolButton::setButtonId(const QVariant& id)
{
    m_id = id;
}

void IToolButton::setButtonSize(const QSize& size)
{
    m_fixedSize = size;
    setFixedSize(size);
    // The icon gets the full width and half the height, so a size of 80 by 60 gives an 80 by 30
    // icon.
    setIconSize(QSize(size.width(), size.height() / 2));
}

void IToolButton::setButtonText(const QString& text)
{
    m_buttonText = text;
    QToolButton::setText(text);
}

void IToolButton::setNormalIcon(const QString& path)
{
    m_normalIconPath = path;
    // The normal icon is shown only while the button is unchecked; a checked button keeps its
    // pressed icon until showIconFor runs again.
    if (!QAbstractButton::isChecked())
        setIcon(QIcon(path));
}

void IToolButton::setPressedIcon(const QString& path)
{
    m_pressedIconPath = path;
    // The pressed icon is shown at once only when the button is already checked; otherwise it
    // waits for the next check.
    if (QAbstractButton::isChecked())
        setIcon(QIcon(path));
}

void IToolButton::setTextUnderIcon(const bool& underIcon)
{
    // Has no effect on a button without text, and m_textUnderIcon keeps its old value.
    if (m_buttonText.isEmpty())
        return;
    m_textUnderIcon = underIcon;
    setToolButtonStyle(underIcon ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

QString IToolButton::cornerRadiusStyle(int mode)
{
    enum Corner { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8 };
    // corners is a bit set of Corner values chosen by mode.
    int corners = 0;
    switch (mode) {
    case 1:
        corners = TopLeft | BottomLeft | TopRight | BottomRight;
        break;
    case 2:
        corners = TopLeft | BottomLeft;
        break;
    case 3:
        corners = TopRight | BottomRight;
        break;
    case 4:
        corners = TopLeft | TopRight;
        break;
    case 5:
        corners = BottomLeft | BottomRight;
        break;
    case 6:
        corners = TopLeft;
        break;
    case 7:
        corners = TopRight;
        break;
    case 8:
        corners = BottomLeft;
        break;
    case 9:
        corners = BottomRight;
        break;
    default:
        return QString();
    }
    // The radius follows the board scale: 10 px at scale 1, 15 px at scale 1.5.
    const QString radius = QString::number(10 * boardUiScale);
    // Declared in the order the modes list them: left corners before right ones in mode 1.
    const std::pair<int, const char*> declarations[]
        = { { TopLeft, "border-top-left-radius:%1px;" }, { BottomLeft, "border-bottom-left-radius:%1px;" },
              { TopRight, "border-top-right-radius:%1px;" }, { BottomRight, "border-bottom-right-radius:%1px;" } };
    QString fragment;
    // Only the chosen corners add a declaration, so mode 2 yields the top-left then the
    // bottom-left radius, each with the scaled value.
    for (const auto& declaration : declarations) {
        if (corners & declaration.first)
            fragment += QString::fromLatin1(declaration.second).arg(radius);
    }
    return fragment;
}

void IToolButton::initButton()
{
    const double s = boardUiScale;
    // The stored size is scaled here, once, and buttonSize() returns the scaled value. A dimension
    // of 0 stays 0, which the text-only branch below reads as "stretch in that direction".
    m_fixedSize = QSize(int(m_fixedSize.width() * s), int(m_fixedSize.height() * s));
    const QString corners = cornerRadiusStyle(m_cornerMode);
    const QString black = QColor(Qt::black).name();

    // Without text the button is just an icon that fills the whole fixed size.
    if (m_buttonText.isEmpty()) {
        if (!m_pressedIconPath.isEmpty()) {
            setCheckable(true);
            setStyleSheet(QStringLiteral("QToolButton{border:none;background-color:transparent;%2}"
                                         "QToolButton:checked{border:none;background-color:%1;}")
                              .arg(tint, corners));
        } else {
            setStyleSheet(QStringLiteral("QToolButton{border:none;background-color:transparent;%1}").arg(corners));
        }
        setIcon(QIcon(m_normalIconPath));
        setIconSize(m_fixedSize);
        setFixedSize(m_fixedSize);
    } else {
        QToolButton::setText(m_buttonText);
        setFont(boardFont(8));
        if (!m_normalIconPath.isEmpty()) {
            setIcon(QIcon(m_normalIconPath));
            // With the text under it, the icon takes six tenths of the height. Integer division
            // comes first, so a height of 55 gives (55/10)*6 = 30.
            setIconSize(QSize(m_fixedSize.width(), (m_fixedSize.height() / 10) * 6));
            setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            if (!m_pressedIconPath.isEmpty()) {
                setCheckable(true);
                // arg fills %1 to %4 in order: text colour, checked text colour, checked
                // background, then corners.
                setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;background-color:rgb(250,250,250);%4}"
                                             "QToolButton:checked{border:none;color:%2;background-color:%3;}")
                                  .arg(black, black, tint, corners));
            } else {
                setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;background-color:rgb(250,250,250);%2}")
                                  .arg(black, corners));
            }
            setFixedSize(m_fixedSize);
        } else {
            // Text-only buttons are not made checkable here; they are tinted on hover instead.
            setStyleSheet(QStringLiteral("QToolButton{border:none;color:%1;background-color:%2;%3}"
                                         "QToolButton::hover{background-color:%4;}")
                              .arg(black, QColor(250, 250, 250).name(), corners, tint));
            QSizePolicy policy = sizePolicy();
            // A zero width or height lets the button grow that way. Width 0 with height 30 fixes
            // the height at 30 (scaled) and expands horizontally.
            if (m_fixedSize.width() == 0) {
                setFixedHeight(m_fixedSize.height());
                policy.setHorizontalPolicy(QSizePolicy::Expanding);
            } else if (m_fixedSize.height() == 0) {
                setFixedWidth(m_fixedSize.width());
                policy.setVerticalPolicy(QSizePolicy::Expanding);
            } else {
                setFixedSize(m_fixedSize);
            }
            setSizePolicy(policy);
        }
    }
    connect(this, &QAbstractButton::clicked, this, &IToolButton::onClicked);
}

void IToolButton::onClicked(bool checked)
{
    // A click on a checked checkable button arrives with checked false. Checking it again leaves
    // the pressed icon in place, because this branch does not touch the icon.
    if (!m_pressedIconPath.isEmpty() && !checked) {
        // A click never unchecks a checkable button; only setButtonChecked does.
        setChecked(true);
        m_checked = true;
    } else {
        m_checked = checked;
        showIconFor(checked);
    }
    // Emitted on every click with the state left by this handler, so a checkable button always
    // reports true.
    Q_EMIT sgButtonClick(m_checked, m_id);
}

void IToolButton::showIconFor(bool checked)
{
    // Falls back to the normal icon when there is no pressed icon, so a button that is not
    // checkable keeps a single icon.
    setIcon(QIcon(checked && !m_pressedIconPath.isEmpty() ? m_pressedIconPath : m_normalIconPath));
}
