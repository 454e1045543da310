/*
 * Shows a modal notice with one message and one button. Both are taken from a pair of texts chosen
 * by kind. The texts are filled in initUi, and the button only accepts the dialog.
 */
#include "capture/IMacosPermissionBox.h"

#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/UiMetrics.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

IMacosPermissionBox::IMacosPermissionBox(QWidget* parent)
    : ICustomWidget(parent)
    , message(nullptr)
    , preferences(nullptr)
    , kind(0)
{
    initUi();
    setRoundedBackground(true);
}

void IMacosPermissionBox::setMessage(int kind)
{
    this->kind = kind;
    if (kind == 0 || kind == 1) {
        // Texts come in pairs of message and button: kind 1 shows texts 2 and 3.
        message->setText(texts.at(2 * kind));
        preferences->setButtonText(texts.at(2 * kind + 1));
    }
    message->adjustSize();
    // The button is as wide as its text plus 16 pixels at a scale of 1.
    preferences->setFixedWidth(
        static_cast<int>(QFontMetrics(preferences->font()).horizontalAdvance(preferences->text()) + 16 * uiScale));
    // This blocks until the button accepts the box.
    exec();
}

void IMacosPermissionBox::initUi()
{
    texts = QStringList { tr("The application requires microphone access to record the audio."),
        tr("Microphone Preferences..."), tr("The application requires Screen Recording access to record the video."),
        tr("Screen Recording Preferences...") };
    setMinimumSize(static_cast<int>(350 * uiScale), static_cast<int>(150 * uiScale));

    // The box starts with the microphone message until setMessage chooses.
    message = new QLabel(texts.at(0), this);
    message->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(75);
    font.setPointSize(scaledFontSize(12, uiScale));
    message->setFont(font);
    message->setWordWrap(true);
    message->adjustSize();

    preferences = new IIToolButton(0, texts.at(1), 30, 30, 1, false, this);

    auto* column = new QVBoxLayout(this);
    const int margin = static_cast<int>(20 * uiScale);
    column->setContentsMargins(margin, margin, margin, margin);
    column->addWidget(message, 0, Qt::AlignCenter);
    column->addWidget(preferences, 0, Qt::AlignCenter);
    adjustSize();

    // No system preferences page to open here, and the box has no close box: without this the
    // modal notice could never be dismissed.
    connect(preferences, &QToolButton::clicked, this, &QDialog::accept);
}
