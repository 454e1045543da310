/*
 * Builds the capture-mode pop-up as a column of radio buttons, one per capture mode from
 * CAPTURE_MODE_DEFAULT through CAPTURE_MODE_GRAY. Each button carries its mode number in a "flag"
 * property. A click reads that number back, stores it as the current mode and emits it.
 * captureMode returns the stored mode, and showFrame places the panel at the camera toolbar before
 * showing it.
 */
#include "capture/ICaptureModeFrame.h"

#include "app/SettingsVariables.h"
#include "ui/kit/PanelPlacement.h"
#include "ui/kit/UiMetrics.h"

#include <QFont>
#include <QRadioButton>
#include <QVBoxLayout>

ICaptureModeFrame::ICaptureModeFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , mode(CAPTURE_MODE_DEFAULT)
{
    initUi();
    setRoundedBackground(true);
    mode = CAPTURE_MODE_DEFAULT;
}

void ICaptureModeFrame::initUi()
{
    // texts[value] is indexed by the mode's number, so this order must follow CaptureMode, with
    // one entry for each mode up to CAPTURE_MODE_GRAY.
    const QString texts[] = { tr("Default"), tr("Screen Capture"), tr("Partial screen capture"), tr("Timing capture"),
        tr("Time-lapse"), tr("Screen capture to clipboard"), tr("Black white capture"), tr("Gray capture") };
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(20 * uiScale);
    layout->setContentsMargins(margin, margin, margin, margin);
    QRadioButton* first = nullptr;
    for (int value = CAPTURE_MODE_DEFAULT; value <= CAPTURE_MODE_GRAY; ++value) {
        QRadioButton* button = createRadioButton(value, texts[value]);
        layout->addWidget(button);
        if (!first)
            first = button;
    }
    adjustSize();
    // Matches the default mode set in the constructor; setChecked does not emit clicked, so no
    // sgButtonClick is sent here.
    first->setChecked(true);
}

QRadioButton* ICaptureModeFrame::createRadioButton(const QVariant& flag, const QString& text)
{
    auto* button = new QRadioButton(text);
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(87);
    font.setPointSize(scaledFontSize(14, uiScale));
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QRadioButton { color:white; background-color:transparent; border:none;}"
                                         "QRadioButton::indicator {width:%1px;height:%1px;border-radius:%2px}"
                                         "QRadioButton::indicator:checked {background-color:rgb(51,133,255);}"
                                         "QRadioButton::indicator:unchecked {background-color:white;}")
                              .arg(16 * uiScale)
                              .arg(8 * uiScale));
    // slButtonClick reads this back to learn which mode the button stands for.
    button->setProperty("flag", flag);
    connect(button, &QRadioButton::clicked, this, &ICaptureModeFrame::slButtonClick);
    return button;
}

void ICaptureModeFrame::showFrame(const bool& show)
{
    if (show)
        placeAtCameraToolBarButton(this, app, 11);
    setVisible(show);
}

CaptureMode ICaptureModeFrame::captureMode() const
{
    return mode;
}

void ICaptureModeFrame::slButtonClick()
{
    // sender() is null when the slot is called directly rather than through a click; the mode then
    // stays unchanged.
    auto* button = qobject_cast<QRadioButton*>(sender());
    if (!button)
        return;
    mode = static_cast<CaptureMode>(button->property("flag").toInt());
    Q_EMIT sgButtonClick(mode);
}
