/*
 * Runs the time-lapse bar and its two pop-ups, the interval chooser and the countdown, which are
 * both created on the bar's parent rather than on the bar. Button presses become sgCaptureImage
 * commands. The receiver answers through startTimelapse, pauseTimelapse, resumeTimelapse or
 * stopTimelapse, which switch the buttons through setButtonState and drive the countdown. Each
 * countdown expiry asks for one frame with OPERATE_CAPTURE, and countShot or missShot must follow
 * before the countdown runs again.
 */
#include "capture/ITimelapseFrame.h"

#include "app/IApplication.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"
#include "capture/ITimelapseButton.h"
#include "capture/ITimelapseTimes.h"
#include "ui/kit/ICustomWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace {

constexpr int buttonSide = 45;

int scaled(int nominal)
{
    return static_cast<int>(nominal * uiScale);
}

// Top level windows take global positions; a child takes its parent's.
void moveToGlobal(QWidget* widget, const QPoint& global)
{
    if (widget->isWindow() || !widget->parentWidget())
        widget->move(global);
    else
        widget->move(widget->parentWidget()->mapFromGlobal(global));
}

// Centred above `anchor`, `gap` pixels between them.
QPoint centredAbove(const QWidget* anchor, const QWidget* above)
{
    const QPoint corner = anchor->mapToGlobal(QPoint(0, 0));
    return QPoint(corner.x() + anchor->width() / 2 - above->width() / 2,
        static_cast<int>(corner.y() - above->height() - 10 * uiScale));
}

} // namespace

ITimelapseFrame::ITimelapseFrame(IApplication* app, QWidget* parent)
    : QWidget(parent)
    , app(app)
    , startButton(nullptr)
    , intervalButton(nullptr)
    , pauseButton(nullptr)
    , intervalChooser(nullptr)
    , times(nullptr)
{
    initUi();
    setAttribute(Qt::WA_TranslucentBackground);
}

ITimelapseFrame::~ITimelapseFrame()
{
    // The chooser and the countdown are children of the bar's parent, so the bar's own destruction
    // would not remove them. A QPointer holds null if the parent already deleted its widget, and
    // deleting null does nothing.
    delete intervalChooser.data();
    delete times.data();
}

void ITimelapseFrame::initUi()
{
    // The icons given here are replaced at once by the setOperateType calls below, which set the
    // START and PAUSE icons.
    startButton
        = createButton(0, QStringLiteral(":/android/camera.svg"), ITimelapseButton::IconButton, buttonSide, buttonSide);
    intervalButton = createButton(1, QStringLiteral("3"), ITimelapseButton::TextButton, buttonSide, buttonSide);
    pauseButton = createButton(
        2, QStringLiteral(":/android/video_pause.svg"), ITimelapseButton::IconButton, buttonSide, buttonSide);
    startButton->setOperateType(OPERATE_START);
    pauseButton->setOperateType(OPERATE_PAUSE);

    auto* left = new QHBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(intervalButton);
    left->addStretch();
    left->addSpacing(scaled(8));
    auto* right = new QHBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addSpacing(scaled(8));
    right->addStretch();
    right->addWidget(pauseButton);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addLayout(left, 0, 0);
    grid->addWidget(startButton, 0, 1);
    grid->addLayout(right, 0, 2);
    adjustSize();
    // The pause button shows only while a time-lapse runs; otherwise the interval button takes its
    // place.
    pauseButton->hide();

    intervalChooser = new ICustomWidget(parentWidget());
    intervalChooser->setRoundedBackground(true);
    auto* choices = new QHBoxLayout(intervalChooser);
    choices->setContentsMargins(scaled(10), scaled(10), scaled(10), scaled(10));
    // Chooser ids start at 3, so the six values get ids 3 to 8, which slButtonClick and button()
    // map back to choiceButtons by subtracting 3.
    int id = 3;
    for (const char* seconds : { "1", "3", "5", "10", "30", "60" }) {
        ITimelapseButton* choice
            = createButton(id++, QString::fromLatin1(seconds), ITimelapseButton::TextButton, buttonSide, buttonSide);
        choices->addWidget(choice);
        choiceButtons << choice;
    }
    intervalChooser->adjustSize();
    intervalChooser->hide();

    times = new ITimelapseTimes(parentWidget());
    times->hide();
    // Each expiry of the countdown becomes a request for one frame.
    connect(times, &ITimelapseTimes::sgTimeout, this, [this] { Q_EMIT sgCaptureImage(OPERATE_CAPTURE); });
}

ITimelapseButton* ITimelapseFrame::createButton(
    const QVariant& id, const QString& string, int kind, int width, int height)
{
    // The button is made without a parent. The layout it is added to then reparents it to the bar
    // or to the chooser.
    auto* button = new ITimelapseButton(id, string, kind, width, height);
    connect(button, &ITimelapseButton::sgButtonClick, this, &ITimelapseFrame::slButtonClick);
    return button;
}

ITimelapseTimes* ITimelapseFrame::countdown() const
{
    return times;
}

ICustomWidget* ITimelapseFrame::chooser() const
{
    return intervalChooser;
}

ITimelapseButton* ITimelapseFrame::button(int id) const
{
    switch (id) {
    case 0:
        return startButton;
    case 1:
        return intervalButton;
    case 2:
        return pauseButton;
    default:
        // For example, id 8 gives choiceButtons.at(5), the "60" button; id 9 or a negative id
        // gives null.
        return id >= 3 && id - 3 < choiceButtons.size() ? choiceButtons.at(id - 3) : nullptr;
    }
}

void ITimelapseFrame::slButtonClick(bool checked, QVariant id)
{
    Q_UNUSED(checked);
    // Ids 0 and 2 only report the command their button shows now. The buttons change state later,
    // when the receiver calls startTimelapse or one of the other methods.
    switch (id.toInt()) {
    case 1:
        setButtonState(1);
        break;
    case 0:
        Q_EMIT sgCaptureImage(startButton->operateType());
        break;
    case 2:
        Q_EMIT sgCaptureImage(pauseButton->operateType());
        break;
    default:
        // A chooser value becomes the interval button's text, which startTimelapse later reads as
        // the seconds.
        if (auto* choice = qobject_cast<ITimelapseButton*>(sender()))
            intervalButton->setText(choice->text());
        intervalChooser->hide();
        break;
    }
}

void ITimelapseFrame::setButtonState(const int& which)
{
    switch (which) {
    case 1:
        // The chooser is placed before each toggle, so it follows the interval button even if the
        // bar has moved since it last showed.
        moveToGlobal(intervalChooser, centredAbove(intervalButton, intervalChooser));
        intervalChooser->setVisible(intervalChooser->isHidden());
        break;
    case 2:
        pauseButton->setOperateType(pauseButton->operateType() == OPERATE_PAUSE ? OPERATE_RESUME : OPERATE_PAUSE);
        break;
    case 0:
        // Stopping also resets the pause button to PAUSE, so the next time-lapse begins unpaused.
        if (startButton->operateType() == OPERATE_STOP) {
            startButton->setOperateType(OPERATE_START);
            pauseButton->setOperateType(OPERATE_PAUSE);
            pauseButton->hide();
            intervalButton->show();
        } else {
            startButton->setOperateType(OPERATE_STOP);
            intervalChooser->hide();
            intervalButton->hide();
            pauseButton->show();
        }
        break;
    default:
        break;
    }
}

void ITimelapseFrame::showFrame(const bool& show)
{
    if (!show) {
        intervalChooser->hide();
        hide();
        return;
    }
    IMainWindow* window = app ? app->mainWindow() : nullptr;
    const std::optional<QPoint> snap = window ? window->cameraToolBarButtonPos(10) : std::nullopt;
    if (snap) {
        // The bar's centre goes 76 scaled pixels right of the returned point, and its bottom edge
        // 30 scaled pixels above it. Without a point the bar stays where it was.
        const QPoint global(static_cast<int>(snap->x() + 76 * uiScale - width() / 2),
            static_cast<int>(snap->y() - height() - 30 * uiScale));
        moveToGlobal(this, global);
    }
    QWidget::show();
}

void ITimelapseFrame::countShot()
{
    // A frame that comes after the stop must not start the countdown again.
    if (isRunning())
        times->restartCountdown();
}

void ITimelapseFrame::missShot()
{
    if (isRunning())
        times->retryCountdown();
}

void ITimelapseFrame::startTimelapse()
{
    setButtonState(0);
    moveToGlobal(times, centredAbove(startButton, times));
    // The interval text is a chooser value such as "3", so toInt gives the seconds to wait.
    times->startCountdown(intervalButton->text().toInt());
}

void ITimelapseFrame::pauseTimelapse()
{
    setButtonState(2);
    times->pauseCountdown();
}

void ITimelapseFrame::resumeTimelapse()
{
    setButtonState(2);
    times->resumeCountdown();
}

void ITimelapseFrame::stopTimelapse()
{
    setButtonState(0);
    times->stopCountdown();
}

bool ITimelapseFrame::isRunning()
{
    // startCountdown shows the countdown and stopCountdown hides it, so its visibility marks a
    // running time-lapse, paused or not.
    return times->isVisible();
}

int ITimelapseFrame::shotCount() const
{
    // The label holds only digits, so its number is the count of shots.
    return times->shotText().toInt();
}
