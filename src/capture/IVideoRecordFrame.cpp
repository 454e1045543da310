#include "capture/IVideoRecordFrame.h"

#include "app/IApplication.h"
#include "app/IConfigureService.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"
#include "capture/IFFmpegApi.h"
#include "capture/IMacosPermissionBox.h"
#include "capture/IVideoRecordMsgBox.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/ITimeMsgBox.h"
#include "ui/kit/UiMetrics.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>

namespace {

// The camera tool bar's Video-Recording button.
constexpr int recordingButton = 12;

enum ButtonId { QuitButton = 5, StartButton = 6, ResumeButton = 7, HaltButton = 8, StopButton = 9 };

enum RecorderStatus { RecordingStarted = 2, StartFailed = 3, ConnectionDropped = 4 };

constexpr int defaultPreset = 3;

const QSize presetSizes[] = { QSize(), QSize(1024, 768), QSize(1080, 720), QSize(800, 600), QSize(640, 480) };

const QString zeroClock = QStringLiteral("00 : 00 : 00");

// Where the program's notice centres itself, and how long it stays before it fades.
const QPoint screenCentre(-1000, -1000);
constexpr int noticeMs = 3000;

int scaled(int nominal)
{
    return static_cast<int>(nominal * uiScale);
}

} // namespace

IVideoRecordFrame::IVideoRecordFrame(IApplication* app, QWidget* parent)
    : IFreeZoneWidget(parent)
    , app(app)
    , presetBar(nullptr)
    , startButton(nullptr)
    , timeLabel(nullptr)
    , clock(nullptr)
    , elapsedSeconds(0)
    , lastRecolouredSecond(0)
    , resumeButton(nullptr)
    , haltButton(nullptr)
    , stopButton(nullptr)
    , controlBar(nullptr)
    , cornerColor(255, 0, 0, 200)
    , resultBox(nullptr)
    , permissionBox(nullptr)
{
    initUi();
    showPresetBar(false);
    showControlBar(false);
    checkPreset(defaultPreset);
}

void IVideoRecordFrame::initUi()
{
    const QString presetTexts[] = { tr("Full screen"), QStringLiteral("1024*768"), QStringLiteral("1080*720"),
        QStringLiteral("800*600"), QStringLiteral("640*480") };
    for (int id = 0; id < 5; ++id)
        createPresetButton(id, presetTexts[id], id == 0 ? QSize(150, 35) : QSize(100, 35));
    IIToolButton* quit = createButton(QuitButton, tr("Quit"), QStringLiteral(":/title/title/tclosenormal.svg"),
        QStringLiteral(":/title/title/tcloseclick.svg"), 2, false, 35, 35, nullptr);

    startButton = createButton(StartButton, tr("Start"), QStringLiteral(":/root/root/rstartclick.svg"),
        QStringLiteral(":/root/root/rstartnormal.svg"), 40, false, 80, 80, this);

    presetBar = new QWidget(this);
    auto* presetRow = new QHBoxLayout(presetBar);
    presetRow->setContentsMargins(0, 0, 0, 0);
    presetRow->setSpacing(0);
    presetRow->addStretch();
    for (IIToolButton* preset : qAsConst(presetButtons))
        presetRow->addWidget(preset);
    presetRow->addWidget(quit);
    presetBar->adjustSize();
    presetBar->raise();

    timeLabel = new QLabel(zeroClock);
    timeLabel->setStyleSheet(QStringLiteral("color:red;background-color:transparent;"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(75);
    font.setPointSize(scaledFontSize(20, uiScale));
    timeLabel->setFont(font);
    timeLabel->setFixedSize(scaled(150), scaled(80));
    timeLabel->setAlignment(Qt::AlignCenter);

    resumeButton = createButton(ResumeButton, tr("Start"), QStringLiteral(":/root/root/rstartclick.svg"),
        QStringLiteral(":/root/root/rstartnormal.svg"), 30, false, 60, 60, this);
    haltButton = createButton(HaltButton, tr("Halt"), QStringLiteral(":/root/root/rpausenormal.svg"),
        QStringLiteral(":/root/root/rpauseclick.svg"), 30, false, 60, 60, this);
    stopButton = createButton(StopButton, tr("Stop"), QStringLiteral(":/root/root/rstopnormal.svg"),
        QStringLiteral(":/root/root/rstopclick.svg"), 30, false, 60, 60, this);
    resumeButton->hide();

    clock = new QTimer(this);
    clock->setInterval(1000);

    QWidget* window = parentWidget();
    // Without a main window the bar is a window of its own.
    controlBar = new QWidget(window);
    if (!window)
        controlBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    controlBar->setAttribute(Qt::WA_TranslucentBackground);
    auto* controlRow = new QHBoxLayout(controlBar);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->addWidget(resumeButton);
    controlRow->addWidget(haltButton);
    controlRow->addWidget(stopButton);
    controlRow->addWidget(timeLabel);
    controlBar->adjustSize();

    connect(clock, &QTimer::timeout, this, &IVideoRecordFrame::onTick, Qt::DirectConnection);

    // From the moment the main window's close begins (its close event, before any of the close's
    // steps, some of which handle events) nobody is left to read a box.
    if (window)
        window->installEventFilter(this);

    permissionBox = new IMacosPermissionBox(window);
    permissionBox->hide();
    resultBox = new IVideoRecordMsgBox(window);
    resultBox->hide();

    IFFmpegApi* facade = IFFmpegApi::instance();
    connect(
        facade, &IFFmpegApi::sgRecordVideo, this, [this](const QString& path) { tell(true, path); },
        Qt::DirectConnection);
    connect(facade, &IFFmpegApi::recordMessage, this, &IVideoRecordFrame::onRecordMessage, Qt::DirectConnection);
    // A recording that did not start (status 3 has hidden the panel), or one the recorder did not
    // finish.
    connect(
        facade, &IFFmpegApi::sgRecordError, this,
        [this](const QString& message) {
            qDebug().noquote() << "recording message:" << message;
            tell(false, message);
        },
        Qt::DirectConnection);
    connect(facade, &IFFmpegApi::sgClosing, this, &IVideoRecordFrame::onClosing, Qt::DirectConnection);
}

IIToolButton* IVideoRecordFrame::createPresetButton(const QVariant& id, const QString& text, const QSize& size)
{
    auto* button = new IIToolButton(id, text, size.width(), size.height(), 0, true, nullptr);
    button->setCursor(Qt::ArrowCursor);
    connect(button, &IIToolButton::sgButtonClick, this, &IVideoRecordFrame::onPresetClick, Qt::DirectConnection);
    presetButtons.append(button);
    return button;
}

IIToolButton* IVideoRecordFrame::createButton(const QVariant& id, const QString& tooltip, const QString& normalIcon,
    const QString& pressedIcon, int radius, bool checkable, int width, int height, QWidget* parent)
{
    auto* button = new IIToolButton(
        id, tooltip, normalIcon, pressedIcon, scaled(radius), checkable, width, height, scaled(8), parent);
    button->setCursor(Qt::ArrowCursor);
    connect(button, &IIToolButton::sgButtonClick, this, &IVideoRecordFrame::onButtonClick, Qt::DirectConnection);
    return button;
}

void IVideoRecordFrame::showFrame(const bool& show)
{
    // Choosing the area needs the whole overlay; only a running recording is cut to its marks.
    clearMask();
    QDialog::setVisible(show);
    showPresetBar(show);
    if (show)
        return;
    setSelectionSize(QSize(800, 600));
    checkPreset(defaultPreset);
    timeLabel->setText(zeroClock);
    if (IMainWindow* window = app ? app->mainWindow() : nullptr) {
        window->setCameraToolBarButtonEnabled(recordingButton, true);
        window->setCameraToolBarButtonChecked(recordingButton, false);
    }
}

void IVideoRecordFrame::showPresetBar(const bool& show)
{
    if (show) {
        setHandlesVisible(true);
        const QRect s = selectionRect();
        const int bw = presetBar->width();
        const int bh = presetBar->height();
        const int x = s.right() - bw <= 1 ? s.left() + 2 : s.right() - bw - 2;
        presetBar->move(x, s.bottom() - bh - 2);
        startButton->move((s.left() + s.right()) / 2 - startButton->width() / 2,
            (s.top() + s.bottom()) / 2 - startButton->height() / 2);
    }
    presetBar->setVisible(show);
    startButton->setVisible(show);
}

void IVideoRecordFrame::checkPreset(const QVariant& id)
{
    for (IIToolButton* preset : qAsConst(presetButtons))
        preset->setButtonChecked(preset->buttonId() == id);
}

void IVideoRecordFrame::showControlBar(const bool& show)
{
    if (show) {
        const int x = (width() - controlBar->width()) / 2;
        const int y = static_cast<int>(height() - controlBar->height() - 120 * uiScale);
        controlBar->move(x, y);
        controlBar->raise();
    }
    controlBar->setVisible(show);
}

bool IVideoRecordFrame::startRecording()
{
    return IFFmpegApi::instance()->startRecord(IConfigureService::instance()->videoPath(), globalSelectionRect());
}

void IVideoRecordFrame::enterRecording()
{
    setHandlesVisible(false);
    showPresetBar(false);
    showControlBar(true);
    // Without a compositing manager the overlay would show black (and be recorded so); cut to
    // its marks, the recording shows what lies under the selection and clicks reach the board.
    setMask(cornerMarks());
    clock->start(1000);
    elapsedSeconds = 0;
    lastRecolouredSecond = 0;
}

bool IVideoRecordFrame::isRecording() const
{
    return !controlBar->isHidden();
}

void IVideoRecordFrame::stopRecording()
{
    // The stop's moment is taken, and the stop sent, before the windows change: hiding and
    // repainting them takes time that is not the user's.
    IFFmpegApi::instance()->stopRecord();
    leaveRecording();
}

void IVideoRecordFrame::reject()
{
    // A key pressed by accident (a teacher mid-lesson) must neither end the recording nor take its
    // Stop away: the recording stays on show, Stop is a click away.
    if (isRecording()) {
        qDebug() << "recording panel: Escape ignored while recording";
        return;
    }
    showFrame(false);
}

void IVideoRecordFrame::closeEvent(QCloseEvent* event)
{
    // Closing the window is meant: the recording ends with its usual outcome, as by Stop. Hidden
    // by the panel's own steps only, never with its recording still going.
    event->ignore();
    if (isRecording()) {
        qDebug() << "recording panel closed by the window manager: the recording stops";
        stopRecording();
    } else if (isVisible()) {
        showFrame(false);
    }
}

void IVideoRecordFrame::leaveRecording()
{
    showControlBar(false);
    showFrame(false);
    clock->stop();
    resumeButton->hide();
    haltButton->show();
}

void IVideoRecordFrame::onButtonClick(bool checked, QVariant id)
{
    Q_UNUSED(checked)
    IFFmpegApi* facade = IFFmpegApi::instance();
    switch (id.toInt()) {
    case QuitButton:
        showFrame(false);
        break;
    case StartButton:
        if (facade->useExternalRecorder()) {
            // Back with the recorder's status; the recording button stays disabled meanwhile.
            QDialog::setVisible(false);
            startWaiting = true;
            startWaitingRecording();
            if (startWaiting) {
                ITimeMsgBox::instance()->showMessage(
                    tr("The last recording is still being finished. The next one starts once it is done."), noticeMs,
                    screenCentre);
            }
        } else if (!startRecording()) {
            showFrame(false);
        } else {
            enterRecording();
        }
        break;
    case ResumeButton:
        facade->pauseRecord(false);
        clock->start(1000);
        resumeButton->hide();
        haltButton->show();
        break;
    case HaltButton:
        facade->pauseRecord(true);
        clock->stop();
        resumeButton->show();
        haltButton->hide();
        break;
    case StopButton:
        stopRecording();
        break;
    default:
        break;
    }
}

void IVideoRecordFrame::onPresetClick(bool checked, QVariant id)
{
    Q_UNUSED(checked)
    const int preset = id.toInt();
    if (preset == 0) {
        resetSelection();
    } else if (preset > 0 && preset < 5) {
        const QSize size = presetSizes[preset];
        setSelectionSize(QSize(static_cast<int>(size.width() * uiScale), static_cast<int>(size.height() * uiScale)));
    }
    showPresetBar(true);
    checkPreset(id);
}

void IVideoRecordFrame::onRecordMessage(int code)
{
    switch (code) {
    case RecordingStarted:
        // Cut to the marks before showing: the recorder already records, and a whole black
        // overlay would be in its first pictures.
        enterRecording();
        QDialog::setVisible(true);
        break;
    case StartFailed:
        showFrame(false);
        break;
    case ConnectionDropped:
        // Only the recording on show can lose its link. A previous recorder leaving while the
        // next area is chosen, or while the next recorder starts, is no business of the panel.
        if (isVisible() && !controlBar->isHidden())
            leaveRecording();
        break;
    default:
        break;
    }
}

bool IVideoRecordFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Close)
        onClosing();
    return IFreeZoneWidget::eventFilter(watched, event);
}

void IVideoRecordFrame::tell(bool file, const QString& text)
{
    if (closing) {
        qDebug().noquote() << "recording box not shown, the program closes:" << (file ? "file " + text : text);
        return;
    }
    untold.append({ file, text });
    // The outcome comes from inside the link's handlers. A modal box's event loop must not run
    // there: the recorder's link drops meanwhile, and its socket would be deleted under the
    // handler still reading from it.
    QTimer::singleShot(0, this, &IVideoRecordFrame::tellNext);
}

void IVideoRecordFrame::tellNext()
{
    if (telling)
        return;
    telling = true;
    while (!untold.isEmpty() && !closing) {
        const Untold next = untold.takeFirst();
        // The box says it all now.
        if (startWaiting)
            ITimeMsgBox::instance()->hide();
        if (next.file)
            resultBox->showFrame(true, next.text);
        else
            IMsgBox::information(next.text, parentWidget());
    }
    telling = false;
    startWaitingRecording();
}

void IVideoRecordFrame::startWaitingRecording()
{
    // Nothing may be recorded behind a box about the last recording, nor may its bar be held
    // under one.
    IFFmpegApi* facade = IFFmpegApi::instance();
    if (!startWaiting || telling || !untold.isEmpty() || facade->lastRecordingPending())
        return;
    startWaiting = false;
    startRecording();
}

void IVideoRecordFrame::onClosing()
{
    if (closing)
        return;
    closing = true;
    for (const Untold& left : qAsConst(untold))
        qDebug().noquote() << "recording box not shown, the program closes:"
                           << (left.file ? "file " + left.text : left.text);
    untold.clear();
    if (startWaiting)
        ITimeMsgBox::instance()->hide();
    startWaiting = false;
}

void IVideoRecordFrame::onTick()
{
    ++elapsedSeconds;
    timeLabel->setText(QTime(0, 0).addSecs(elapsedSeconds).toString(QStringLiteral("hh : mm : ss")));
    update();
}

QVector<QLine> IVideoRecordFrame::cornerLines() const
{
    const QRect r = frameRect();
    const int d = scaled(12);
    const int leg = scaled(200) / 2;
    const int left = r.left() - d;
    const int right = r.right() + d;
    const int top = r.top() - d;
    const int bottom = r.bottom() + d;
    return { QLine(left, top, left + leg, top), QLine(left, top, left, top + leg), QLine(right, top, right - leg, top),
        QLine(right, top, right, top + leg), QLine(left, bottom, left + leg, bottom),
        QLine(left, bottom, left, bottom - leg), QLine(right, bottom, right - leg, bottom),
        QLine(right, bottom, right, bottom - leg) };
}

QRegion IVideoRecordFrame::cornerMarks() const
{
    // The square caps reach half the pen beyond each end; one pixel more for the antialiasing.
    const int reach = scaled(20) / 2 + 1;
    QRegion marks;
    for (const QLine& line : cornerLines()) {
        const QRect span = QRect(line.p1(), line.p2()).normalized();
        marks += span.adjusted(-reach, -reach, reach, reach);
    }
    return marks;
}

void IVideoRecordFrame::mousePressEvent(QMouseEvent* event)
{
    IFreeZoneWidget::mousePressEvent(event);
    if (isHandlesVisible() && event->button() == Qt::LeftButton && hitCode() != HitNone)
        showPresetBar(false);
}

void IVideoRecordFrame::mouseReleaseEvent(QMouseEvent* event)
{
    IFreeZoneWidget::mouseReleaseEvent(event);
    if (isHandlesVisible() && event->button() == Qt::LeftButton)
        showPresetBar(true);
}

void IVideoRecordFrame::paintEvent(QPaintEvent* event)
{
    if (!isHandlesVisible()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(cornerColor, scaled(20), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
        painter.drawLines(cornerLines());
        if (clock->isActive() && elapsedSeconds > lastRecolouredSecond) {
            lastRecolouredSecond = elapsedSeconds;
            cornerColor = QColor(cornerColor.green(), cornerColor.blue(), cornerColor.red(), cornerColor.alpha());
        }
    }
    IFreeZoneWidget::paintEvent(event);
}
