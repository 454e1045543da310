/*
 * Builds the buttons of the time-lapse bar and of its interval chooser. An icon button draws its
 * picture only through a style sheet whose image URL is the stored string, so a new command state
 * swaps the string and rebuilds the sheet. A text button lays out two child labels instead, the
 * number and a fixed "sec" caption, and keeps the number label equal to the string. Every click is
 * sent on as sgButtonClick with the id given at construction, so one slot can tell the buttons
 * apart.
 */
#include "capture/ITimelapseButton.h"

#include "app/SettingsVariables.h"
#include "ui/kit/Gradients.h"
#include "ui/kit/UiMetrics.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* buttonLabel(const QString& text, int nominalSize, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // The labels let the mouse through so a press on the text still clicks the button under it,
    // and they draw no background so the button's colours show.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(scaledFontSize(nominalSize, uiScale));
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:white;"));
    return label;
}

} // namespace

ITimelapseButton::ITimelapseButton(
    const QVariant& id, const QString& string, int kind, int width, int height, QWidget* parent)
    : QToolButton(parent)
    , kind(kind)
    , buttonSize(static_cast<int>(width * uiScale), static_cast<int>(height * uiScale))
    , string(string)
    , id(id)
    , textLabel(nullptr)
    , type(OPERATE_START)
{
    // Only a text button gets the rounded coloured background, the hover shade and the two stacked
    // labels; an icon button's sheet comes from updateStyle alone.
    if (kind == TextButton) {
        const double radius = 8 * uiScale;
        setStyleSheet(QStringLiteral("QToolButton{background-color:%1;border:none;border-radius:%3;padding:%4px;}"
                                     "QToolButton:hover{background-color:%2;}")
                          .arg(gradientA, gradientB)
                          .arg(radius)
                          .arg(radius));
        textLabel = buttonLabel(string, 14, QFont::Bold, this);
        QLabel* unit = buttonLabel(QStringLiteral("sec"), 10, QFont::Normal, this);
        auto* layout = new QVBoxLayout(this);
        layout->setSpacing(0);
        const int margin = static_cast<int>(5 * uiScale);
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->addWidget(textLabel);
        layout->addWidget(unit);
    }
    // For a text button this copies the string into the number label again; for an icon button it
    // sets the sheet that draws the icon.
    updateStyle();
    setFixedSize(buttonSize);
    connect(this, &QToolButton::clicked, this, [this](bool checked) { Q_EMIT sgButtonClick(checked, this->id); });
}

QString ITimelapseButton::iconFor(OperateType type)
{
    switch (type) {
    case OPERATE_START:
        return QStringLiteral(":/android/timelapse1.svg");
    case OPERATE_STOP:
        return QStringLiteral(":/android/timelapse2.svg");
    case OPERATE_PAUSE:
        return QStringLiteral(":/root/root/rpausenormal.svg");
    case OPERATE_RESUME:
        return QStringLiteral(":/root/root/rpausered.svg");
    default:
        return QString();
    }
}

void ITimelapseButton::setOperateType(OperateType operate)
{
    const QString icon = iconFor(operate);
    // An empty icon, as for OPERATE_CAPTURE or an unknown value, leaves the picture as it was, but
    // the type is still recorded below.
    if (!icon.isEmpty()) {
        string = icon;
        updateStyle();
    }
    type = operate;
}

OperateType ITimelapseButton::operateType() const
{
    return type;
}

void ITimelapseButton::setText(const QString& text)
{
    string = text;
    if (textLabel)
        textLabel->setText(text);
}

QString ITimelapseButton::text() const
{
    return string;
}

void ITimelapseButton::updateStyle()
{
    if (kind == IconButton) {
        const double padding = 8 * uiScale;
        // Each arg fills the lowest-numbered marker left: the two paddings go into %1 and %2, the
        // string into %3 as the image URL, and gradientA into %4.
        setStyleSheet(QStringLiteral("QToolButton{background-color:%4;border:none;border-radius:%1px;padding:%2px;"
                                     "image: url(%3);}")
                          .arg(padding)
                          .arg(padding)
                          .arg(string)
                          .arg(gradientA));
    } else if (kind == TextButton && textLabel) {
        textLabel->setText(string);
    }
}
