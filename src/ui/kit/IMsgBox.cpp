/*
 * Shows a modal box with a message and a row of buttons chosen by a ButtonType, and reports which
 * button ended it. The constructor stores the text and type, presets the result to Cancel and
 * builds the label and buttons in initUi. Each button is wired to one slot, which writes its
 * QMessageBox code into result before accepting or rejecting the dialog. message runs a box on the
 * stack with exec and returns that stored code; information and messageBox only pass their
 * arguments on to it.
 */
#include "ui/kit/IMsgBox.h"

#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/UiMetrics.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

IMsgBox::IMsgBox(const QString& text, int type, const QString& title, QWidget* parent)
    : ICustomWidget(title, true, parent)
    , text(text)
    , type(type)
    , result(QMessageBox::Cancel)
{
    setMovable(true);
    setRoundedBackground(true);
    initUi();
}

IMsgBox::~IMsgBox() = default;

int IMsgBox::information(const QString& text, QWidget* parent)
{
    return message(text, OkOnly, QCoreApplication::translate("QObject", "Lumidra"), parent);
}

int IMsgBox::message(const QString& text, int type, const QString& title, QWidget* parent)
{
    // exec blocks until a slot or the close box ends the dialog; result is read afterwards, not
    // exec's own return value.
    IMsgBox box(text, type, title, parent);
    box.exec();
    return box.result;
}

int IMsgBox::messageBox(const QString& text, const QString& title, int type, QWidget* parent)
{
    // Same as message, with the title and type taken in the other order.
    return message(text, type, title, parent);
}

void IMsgBox::onYes()
{
    result = QMessageBox::Yes;
    accept();
}

void IMsgBox::onOK()
{
    result = QMessageBox::Ok;
    accept();
}

void IMsgBox::onNo()
{
    result = QMessageBox::No;
    // No and Cancel reject while Yes, Ok and Save accept, but callers of message only see the
    // stored code.
    reject();
}

void IMsgBox::onCancel()
{
    result = QMessageBox::Cancel;
    reject();
}

void IMsgBox::onSave()
{
    result = QMessageBox::Save;
    accept();
}

void IMsgBox::initUi()
{
    const double s = uiScale;
    const double sx = uiScaleX;
    const double sy = uiScaleY;

    auto* layout = new QVBoxLayout(this);

    auto* label = new QLabel(text);
    // Messages name files and folders: "<" or "&" in a name must not turn the text into markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    const float fontFactor = static_cast<float>(desktopFontFactor());
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(QFont::Normal);
    // Example: a factor of 1 at 96 DPI and s = 1.5 give 18 points; the product is truncated.
    font.setPointSize(static_cast<int>(fontFactor * 12 * s));
    label->setFont(font);
    label->setWordWrap(true);
    label->setMinimumWidth(static_cast<int>(300 * sx));
    label->setMaximumWidth(static_cast<int>(400 * sx));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* textRow = new QHBoxLayout;
    textRow->addSpacing(static_cast<int>(10 * sx));
    textRow->addWidget(label);
    textRow->addSpacing(static_cast<int>(10 * sx));
    layout->addLayout(textRow);
    layout->addSpacing(static_cast<int>(20 * sx));

    // The top margin leaves room for the title band.
    const int margin = static_cast<int>(10 * s);
    layout->setContentsMargins(margin, static_cast<int>(10 * s + 30 * sy), margin, margin);

    struct ButtonSpec
    {
        // The untranslated word is both the button's data and, through tr, its shown label.
        const char* word;
        void (IMsgBox::*slot)();
    };
    const ButtonSpec yes { QT_TRANSLATE_NOOP("IMsgBox", "Yes"), &IMsgBox::onYes };
    const ButtonSpec no { QT_TRANSLATE_NOOP("IMsgBox", "No"), &IMsgBox::onNo };
    const ButtonSpec cancel { QT_TRANSLATE_NOOP("IMsgBox", "Cancel"), &IMsgBox::onCancel };
    const ButtonSpec ok { QT_TRANSLATE_NOOP("IMsgBox", "Ok"), &IMsgBox::onOK };
    const ButtonSpec save { QT_TRANSLATE_NOOP("IMsgBox", "Save"), &IMsgBox::onSave };

    QVector<ButtonSpec> specs;
    // Buttons appear left to right in list order after a stretch; OkOnly and any unknown type fall
    // to the default.
    switch (type) {
    case YesNo:
        specs = { yes, no };
        break;
    case YesNoCancel:
        specs = { yes, no, cancel };
        break;
    case OkCancel:
        specs = { ok, cancel };
        break;
    case CancelOnly:
        specs = { cancel };
        break;
    case YesNoSave:
        specs = { yes, no, save };
        break;
    default:
        specs = { ok };
        break;
    }

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (const ButtonSpec& spec : specs) {
        auto* button
            = new IIToolButton(QVariant(QString::fromLatin1(spec.word)), tr(spec.word), 80, 30, 1, false, nullptr);
        connect(button, &QToolButton::clicked, this, spec.slot);
        // Translations may need a wider Cancel than the other buttons.
        if (spec.slot == &IMsgBox::onCancel) {
            // Example at s = 1: a 70 px label needs 70 + 16 = 86, above 80, so the button is fixed
            // at 86; a 60 px label needs 76 and is left alone.
            const int needed
                = static_cast<int>(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * 8 * s);
            if (needed > 80)
                button->setFixedWidth(needed);
        }
        buttonRow->addWidget(button);
    }
    layout->addLayout(buttonRow);

    adjustSize();
}
