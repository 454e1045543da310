/*
 * Asks for the interval and the number of photos of a timed series, then runs it. A QTimer fires
 * every interval and asks the main window for a photo. Once confirmed, the pages field holds the
 * number of photos still to take. Each photo reported through countShot lowers that number and
 * advances the control bar, and at zero the next tick hides the bar and stops the timer. The
 * series counter tags each request, so photos that arrive after a stop or belong to an earlier
 * series are ignored.
 */
#include "capture/ITimerCaptureFrame.h"

#include "app/IApplication.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"
#include "capture/ITimerCaptureControlFrame.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/UiMetrics.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The plain image effect of a camera photo.
constexpr int colourEffect = 1;

int scaled(double nominal)
{
    return static_cast<int>(nominal * uiScale);
}

QFont dialogFont(int nominal, int weight)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(weight);
    font.setPointSize(scaledFontSize(nominal, uiScale));
    return font;
}

QLabel* whiteLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    label->setFont(dialogFont(12, 75));
    return label;
}

} // namespace

ITimerCaptureFrame::ITimerCaptureFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , app(app)
    , intervalEdit(nullptr)
    , pagesEdit(nullptr)
    , timer(nullptr)
    , controlFrame(nullptr)
{
    initUi();
    setRoundedBackground(true);
}

void ITimerCaptureFrame::initUi()
{
    // A first digit 1 to 9 and an optional second: 1 to 99.
    auto* validator = new QRegExpValidator(QRegExp(QStringLiteral("^[1-9]+[0-9]+$"), Qt::CaseSensitive), this);
    const auto field = [validator]() {
        auto* edit = new QLineEdit;
        edit->setFont(dialogFont(10, 50));
        edit->setStyleSheet(QStringLiteral("border:none;border-radius:%1px;").arg(6 * uiScale));
        // At most two characters, so no value above 99 can be typed.
        edit->setMaxLength(2);
        edit->setValidator(validator);
        edit->setFixedSize(scaled(230), scaled(35));
        edit->setPlaceholderText(tr("Please input integer greater than 0."));
        return edit;
    };
    intervalEdit = field();
    pagesEdit = field();

    QLabel* intervalLabel = whiteLabel(tr("Interval Time"));
    intervalLabel->setFixedWidth(scaled(150));
    QLabel* pagesLabel = whiteLabel(tr("Capture Pages"));
    pagesLabel->setFixedWidth(scaled(150));

    auto* confirmButton = new IIToolButton(2, tr("Confirm"), 100, 40, 1, false, nullptr);
    auto* cancelButton = new IIToolButton(1, tr("Cancel"), 100, 40, 1, false, nullptr);
    // The Cancel text needs its width plus 16 scaled pixels: text 60 pixels wide at scale 1.5
    // needs 84. The button is only ever widened to this, never narrowed.
    const int cancelText
        = static_cast<int>(QFontMetrics(cancelButton->font()).horizontalAdvance(cancelButton->text()) + 16 * uiScale);
    if (cancelButton->width() < cancelText)
        cancelButton->setFixedWidth(cancelText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(scaled(20), scaled(20), scaled(20), scaled(20));
    column->setSpacing(scaled(20));
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(intervalEdit);
    intervalRow->addWidget(whiteLabel(QStringLiteral("S")));
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(pagesLabel);
    pagesRow->addWidget(pagesEdit);
    pagesRow->addWidget(whiteLabel(QStringLiteral("P")));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(confirmButton);
    buttonRow->addWidget(cancelButton);
    buttonRow->addStretch();
    column->addLayout(intervalRow);
    column->addLayout(pagesRow);
    column->addSpacing(scaled(20));
    column->addLayout(buttonRow);
    adjustSize();

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ITimerCaptureFrame::slTimerout);
    connect(
        cancelButton, &QToolButton::clicked, this, [this] { showFrame(false); }, Qt::DirectConnection);
    connect(
        confirmButton, &QToolButton::clicked, this, [this] { confirm(); }, Qt::DirectConnection);

    // The control bar is created on the dialog's parent, not on the dialog, and stays hidden until
    // a series is confirmed.
    controlFrame = new ITimerCaptureControlFrame(app, this, parentWidget());
    controlFrame->hide();
}

void ITimerCaptureFrame::showFrame(const bool& show)
{
    if (!show) {
        // Cancel ends up here. Emptying the pages field also lets the running-series guard below
        // pass the next time the dialog opens.
        intervalEdit->clear();
        pagesEdit->clear();
        accept();
        return;
    }
    // A series under way, running or halted, is not interrupted.
    if (pagesEdit->text().toInt() > 0 || isVisible())
        return;
    intervalEdit->clear();
    pagesEdit->clear();
    // The dialog is centred in its parent before exec shows it.
    if (QWidget* owner = parentWidget())
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
    exec();
}

void ITimerCaptureFrame::confirm()
{
    // Nothing happens until both fields hold a number; the dialog stays open.
    if (intervalEdit->text().isEmpty() || pagesEdit->text().isEmpty())
        return;
    accept();
    // A new series number makes countShot ignore photos still due from an earlier series.
    ++series;
    // Seconds become milliseconds: "5" gives 5000.
    timer->setInterval(intervalEdit->text().toInt() * 1000);
    timer->start();
    controlFrame->showFrame(true, pagesEdit->text().toInt());
}

void ITimerCaptureFrame::startTimer()
{
    timer->start();
}

void ITimerCaptureFrame::stopTimer()
{
    timer->stop();
}

void ITimerCaptureFrame::resetTimer()
{
    timer->stop();
    // A photo of this series still on its way counts for none, not even for the pages already
    // typed for the next.
    ++series;
    // With 0 pages left, showFrame(true) opens the dialog again, and any later tick hides the bar
    // and stops the timer.
    pagesEdit->setText(QStringLiteral("0"));
    controlFrame->showFrame(false, 0);
}

void ITimerCaptureFrame::countShot(int shotSeries)
{
    const int remaining = pagesEdit->text().toInt();
    // A picture that comes after its series was stopped belongs to none.
    if (shotSeries != series || remaining <= 0)
        return;
    // For example, 3 left becomes 2; when the count reaches 0, the next tick ends the series.
    pagesEdit->setText(QString::number(remaining - 1));
    controlFrame->countPage();
}

void ITimerCaptureFrame::slTimerout()
{
    const int remaining = pagesEdit->text().toInt();
    // No pages left means the series is over.
    if (remaining <= 0) {
        controlFrame->showFrame(false, 0);
        timer->stop();
        return;
    }
    IMainWindow* window = app ? app->mainWindow() : nullptr;
    // The shot on its way may be the last one the series needs: the next tick asks again if not.
    if (window && !window->timedShotOnItsWay(series))
        window->takeTimedPhoto(colourEffect, series);
}
