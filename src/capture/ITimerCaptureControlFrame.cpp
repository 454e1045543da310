/*
 * Shows the timed-capture control bar: a counter of photos taken against the total, and Start,
 * Halt and Stop buttons that forward to the ITimerCaptureFrame given at construction. Start and
 * Halt swap places, with one shown at a time, and resume or pause that dialog's timer. Stop ends
 * the series through the dialog, which hides this bar. showFrame resets the counter, and countPage
 * adds one for each photo taken.
 */
#include "capture/ITimerCaptureControlFrame.h"

#include "app/IApplication.h"
#include "app/SettingsVariables.h"
#include "capture/ITimerCaptureFrame.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/PanelPlacement.h"
#include "ui/kit/UiMetrics.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

enum ButtonId { StartButton = 0, HaltButton = 1, StopButton = 2 };

// The camera tool bar's Photo-mode button.
constexpr int photoModeButton = 11;

} // namespace

ITimerCaptureControlFrame::ITimerCaptureControlFrame(IApplication* app, ITimerCaptureFrame* dialog, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , total(0)
    , counter(0)
    , counterLabel(nullptr)
    , startButton(nullptr)
    , haltButton(nullptr)
    , stopButton(nullptr)
    , dialog(dialog)
{
    initUi();
    setRoundedBackground(true);
}

void ITimerCaptureControlFrame::initUi()
{
    setFixedWidth(static_cast<int>(280 * uiScale));
    startButton = createButton(StartButton, tr("Start"), QStringLiteral(":/root/root/rstartnormal.svg"),
        QStringLiteral(":/root/root/rstartclick.svg"), false, 60, 60, 8);
    haltButton = createButton(HaltButton, tr("Halt"), QStringLiteral(":/root/root/rpausenormal.svg"),
        QStringLiteral(":/root/root/rpauseclick.svg"), false, 60, 60, 8);
    stopButton = createButton(StopButton, tr("Stop"), QStringLiteral(":/root/root/rstopnormal.svg"),
        QStringLiteral(":/root/root/rstopclick.svg"), false, 60, 60, 8);

    // adjustSize below sizes the bar while the label holds this text; showFrame replaces the text
    // before the bar is shown.
    counterLabel = new QLabel(QStringLiteral(" 12 / 100 "));
    counterLabel->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(75);
    font.setPointSize(scaledFontSize(20, uiScale));
    counterLabel->setFont(font);
    counterLabel->setAlignment(Qt::AlignCenter);

    const int gap = static_cast<int>(10 * uiScale);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(gap, gap, gap, gap);
    row->addWidget(startButton);
    row->addWidget(haltButton);
    row->addWidget(stopButton);
    row->addSpacing(gap);
    row->addWidget(counterLabel);
    // A series is running when the bar appears, so Halt is the button offered first.
    startButton->hide();
    adjustSize();
}

IIToolButton* ITimerCaptureControlFrame::createButton(const QVariant& id, const QString& tooltip,
    const QString& normalIcon, const QString& pressedIcon, const bool& checkable, int w, int h, const int& innerSpacing)
{
    // The button is made without a parent; the row layout reparents it to the bar.
    auto* button = new IIToolButton(
        id, tooltip, normalIcon, pressedIcon, static_cast<int>(10 * uiScale), checkable, w, h, innerSpacing, nullptr);
    connect(
        button, &IIToolButton::sgButtonClick, this, &ITimerCaptureControlFrame::onButtonClick, Qt::DirectConnection);
    return button;
}

void ITimerCaptureControlFrame::showFrame(const bool& show, const int& pages)
{
    if (!show) {
        hide();
        return;
    }
    // The counter starts at -1 so that the countPage call below raises it to 0: for 20 pages the
    // label reads "0 / 20".
    counter = -1;
    total = pages;
    countPage();
    startButton->hide();
    haltButton->show();
    placeAtCameraToolBarButton(this, app, photoModeButton, 30);
    QWidget::show();
}

void ITimerCaptureControlFrame::countPage()
{
    ++counter;
    counterLabel->setText(QStringLiteral("%1 / %2").arg(counter).arg(total));
}

void ITimerCaptureControlFrame::onButtonClick(bool checked, QVariant id)
{
    Q_UNUSED(checked)
    if (!app || !app->mainWindow() || !dialog)
        return;
    switch (id.toInt()) {
    case StartButton:
        startButton->hide();
        haltButton->show();
        dialog->startTimer();
        break;
    case HaltButton:
        startButton->show();
        haltButton->hide();
        dialog->stopTimer();
        break;
    case StopButton:
        // The dialog stops its timer and hides this bar through showFrame(false, 0).
        dialog->resetTimer();
        break;
    default:
        break;
    }
}
